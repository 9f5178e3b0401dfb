// The marks of the entry's problems in the window, through its real widgets:
// the warning mark on a language's page tab while the checks find a problem
// in that language, and the list of every problem that F8 opens, whose rows
// go to their places.

#include "FakeServices.h"
#include "ui/EditingBox.h"
#include "ui/PreviewBox.h"
#include "ui/TabControl.h"
#include "ui/frmMain.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

using namespace Qt::StringLiterals;

class TestEntryMarks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabMarkFollowsTheProblems();
    void tabMarkIsDrawnInsideTheTab();
    void tabMarkIsTold();
    void problemsListGoesToAPlace();
    void problemsListDoubleClick();
    void problemsListFollowsChanges();
    void problemsListGroupsARepeatedProblem();
    void problemsListShowsWholeMessages();
    void problemsListOpensBesideTheWindow();
    void fontAndTextChecksShowInTheList();

private:
    QComboBox *fontBox() const { return m_window->findChild<QComboBox *>(u"cboFont"_s); }
    EditingBox *body(int language) const
    {
        return m_window->findChild<EditingBox *>(u"rtbText_%1"_s.arg(language));
    }
    TabControl *tabMain() const { return m_window->findChild<TabControl *>(u"tabMain"_s); }
    QDialog *problems() const { return m_window->findChild<QDialog *>(u"ProblemsDialog"_s); }
    QTreeWidget *problemList() const
    {
        return problems() ? problems()->findChild<QTreeWidget *>(u"lstProblems"_s) : nullptr;
    }
    // The warning marks of the four language pages, "EFGI" with "-" for
    // an unmarked page, once the window has handled its changes.
    QString marks() const;
    // F8 from the English editing box, as the writer presses it.
    void openProblems();

    QTemporaryDir m_home;
    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<frmMain> m_window;
};

void TestEntryMarks::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The window's recovery copies go to the temporary folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"data"_s)));
    // Small dictionaries that hold every word of the bodies typed here.
    qputenv("SCRIVANT_DICTIONARY_PATH", SCRIVANT_TEST_DATA "/window-dictionaries");
}

void TestEntryMarks::init()
{
    m_services = std::make_unique<FakeServices>();
    m_window = std::make_unique<frmMain>(m_services.get());
    // A font of the list: the font box as the window starts is a problem of
    // its own (see fontAndTextChecksShowInTheList).
    fontBox()->setCurrentIndex(2);
    m_window->show();
    m_window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
}

void TestEntryMarks::cleanup()
{
    if (m_services)
        QCOMPARE(m_services->messageTexts() + m_services->asked, QStringList());
    m_window.reset();
    m_services.reset();
}

QString TestEntryMarks::marks() const
{
    // The checks run once typing pauses.
    auto *checks = m_window->findChild<QTimer *>(u"entryChecks"_s);
    if (!checks || !QTest::qWaitFor([checks] { return !checks->isActive(); }, 5000))
        return u"no checks ran"_s;
    QCoreApplication::processEvents();
    QString shown;
    for (int i = 0; i < 4; ++i)
        shown.append(tabMain()->tabWarning(i) ? u"EFGI"_s.at(i) : u'-');
    return shown;
}

void TestEntryMarks::openProblems()
{
    body(0)->setFocus();
    QTest::keyClick(body(0), Qt::Key_F8);
    QVERIFY(problems());
    QTRY_VERIFY(problems()->isVisible());
}

void TestEntryMarks::tabMarkFollowsTheProblems()
{
    QCOMPARE(marks(), u"----"_s);

    // English typed, the translations still empty: each of them is a problem.
    body(0)->setFocus();
    QTest::keyClicks(body(0), u"ab cd"_s);
    QCOMPARE(marks(), u"-FGI"_s);

    for (int i = 1; i < 4; ++i)
        body(i)->setText(u"ef gh"_s);
    QCOMPARE(marks(), u"----"_s);

    // A marker in capitals is a fault of the French body alone.
    body(1)->setText(u"ef \\n<JL>\\ngh"_s);
    QCOMPARE(marks(), u"-F--"_s);

    // A page break in English that the translations lack.
    body(1)->setText(u"ef gh"_s);
    body(0)->setText(u"ab\\n<pb>\\ncd"_s);
    QCOMPARE(marks(), u"-FGI"_s);
    body(0)->setText(u"ab cd"_s);
    QCOMPARE(marks(), u"----"_s);
}

void TestEntryMarks::tabMarkIsDrawnInsideTheTab()
{
    TabControl *tabs = tabMain();
    QList<QRect> before;
    for (int i = 0; i < tabs->count(); ++i)
        before.append(tabs->tabRect(i));
    const int strip = tabs->stripHeight();
    const QRect french = tabs->tabRect(1);
    const QImage plain = tabs->grab().toImage();

    body(1)->setText(u"ef \\n<JL>\\ngh"_s);
    QCOMPARE(marks(), u"-F--"_s);
    const QImage marked = tabs->grab().toImage();

    // The strip keeps its geometry; only the French tab looks otherwise.
    QCOMPARE(tabs->stripHeight(), strip);
    for (int i = 0; i < tabs->count(); ++i)
        QCOMPARE(tabs->tabRect(i), before.at(i));
    QVERIFY(plain.copy(french) != marked.copy(french));
    QImage outsidePlain = plain;
    QImage outsideMarked = marked;
    for (QImage *image : {&outsidePlain, &outsideMarked}) {
        for (int y = french.top(); y <= french.bottom(); ++y) {
            for (int x = french.left(); x <= french.right(); ++x)
                image->setPixel(x, y, 0);
        }
    }
    QCOMPARE(outsideMarked, outsidePlain);
}

void TestEntryMarks::tabMarkIsTold()
{
    QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(tabMain());
    QVERIFY(strip);
    QCOMPARE(strip->child(1)->text(QAccessible::Name), u"French"_s);
    QCOMPARE(strip->child(1)->text(QAccessible::Description), QString());

    body(1)->setText(u"ef \\n<JL>\\ngh"_s);
    QCOMPARE(marks(), u"-F--"_s);
    QCOMPARE(strip->child(1)->text(QAccessible::Description), u"Has problems"_s);
    QCOMPARE(strip->child(0)->text(QAccessible::Description), QString());
    QCOMPARE(strip->child(5)->text(QAccessible::Description), QString());
}

void TestEntryMarks::problemsListGoesToAPlace()
{
    body(0)->setText(u"ab cd"_s);
    body(1)->setText(u"ef \\n<JL>\\ngh"_s);
    body(2)->setText(u"ij kl"_s);
    body(3)->setText(u"mn op"_s);
    openProblems();

    QTreeWidget *list = problemList();
    QVERIFY(list);
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), u"French"_s);
    QVERIFY(!list->topLevelItem(0)->text(1).isEmpty());
    QCOMPARE(tabMain()->currentIndex(), 0);

    // Enter on the row: the French page comes to the front with the marker
    // in capitals selected in its editing box.
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(tabMain()->currentIndex(), 1);
    QCOMPARE(body(1)->SelStart(), 3);
    QCOMPARE(body(1)->textCursor().selectedText(), u"\\n<JL>\\n"_s);
    // The list stays open beside the window.
    QVERIFY(problems()->isVisible());
}

void TestEntryMarks::problemsListDoubleClick()
{
    body(0)->setText(u"ab cd\\n<pb>\\n"_s);
    for (int i = 1; i < 4; ++i)
        body(i)->setText(u"ef gh\\n<pb>\\n"_s);
    body(2)->setText(u"ij \\n<font=Papyrus14>\\nkl\\n<pb>\\n"_s);
    openProblems();

    QTreeWidget *list = problemList();
    QVERIFY(list);
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), u"German"_s);
    const QRect row = list->visualItemRect(list->topLevelItem(0));
    // A double click, as a mouse gives it: a click, then the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(tabMain()->currentIndex(), 0);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(tabMain()->currentIndex(), 2);
    QCOMPARE(body(2)->SelStart(), 3);
    QCOMPARE(body(2)->textCursor().selectedText(), u"\\n<font=Papyrus14>\\n"_s);
}

void TestEntryMarks::problemsListFollowsChanges()
{
    openProblems();
    QTreeWidget *list = problemList();
    QVERIFY(list);
    QCOMPARE(list->topLevelItemCount(), 0);

    // English alone: the three empty translations.
    body(0)->setText(u"ab cd"_s);
    QTRY_COMPARE(list->topLevelItemCount(), 3);
    QStringList languages;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        languages.append(list->topLevelItem(i)->text(0));
    QCOMPARE(languages, (QStringList{u"French"_s, u"German"_s, u"Italian"_s}));

    // Pressed again, F8 shows the same dialog.
    QDialog *first = problems();
    m_window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
    openProblems();
    QCOMPARE(problems(), first);
    QCOMPARE(m_window->findChildren<QDialog *>(u"ProblemsDialog"_s).size(), 1);
}

// The row of the list whose problem begins with text, or nothing.
static QTreeWidgetItem *rowStartingWith(QTreeWidget *list, const QString &text)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(1).startsWith(text))
            return list->topLevelItem(i);
    }
    return nullptr;
}

void TestEntryMarks::problemsListGroupsARepeatedProblem()
{
    body(0)->setText(u"the zzqx hill zzqx dark\\n<JL>\\n zzqx"_s);
    m_window->findChild<QLineEdit *>(u"txtTitle_0"_s)->setText(u"zzqx"_s);
    openProblems();
    QTreeWidget *list = problemList();
    QVERIFY(list);
    // Spelling is listed once every dictionary has loaded.
    QTRY_VERIFY(rowStartingWith(list, u"\"zzqx\""_s));
    QTreeWidgetItem *row = rowStartingWith(list, u"\"zzqx\""_s);
    QCOMPARE(row->text(0), u"English"_s);
    QCOMPARE(row->text(1), u"\"zzqx\" is not in the English dictionary. (4 times)"_s);
    int rows = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows += list->topLevelItem(i)->text(1).contains(u"zzqx\" is not"_s) ? 1 : 0;
    QCOMPARE(rows, 1);
    // A problem found once has a row of its own and no count.
    QTreeWidgetItem *once = rowStartingWith(list, u"French has no text"_s);
    QVERIFY(once);
    QCOMPARE(once->text(1), u"French has no text where English has 6 words."_s);

    // Enter on the row goes to its places one after the other, title first,
    // and round again.
    list->setFocus();
    QStringList visited;
    for (int i = 0; i < 5; ++i) {
        list->setCurrentItem(row);
        QTest::keyClick(list, Qt::Key_Return);
        auto *title = m_window->findChild<QLineEdit *>(u"txtTitle_0"_s);
        if (m_window->focusWidget() == title) {
            visited
                << u"title %1+%2"_s.arg(title->selectionStart()).arg(title->selectedText().size());
        } else {
            QCOMPARE(m_window->focusWidget(), body(0));
            visited << u"body %1+%2"_s.arg(body(0)->SelStart()).arg(body(0)->SelLength());
        }
        list->setFocus();
    }
    QCOMPARE(visited, (QStringList{u"title 0+4"_s, u"body 4+4"_s, u"body 14+4"_s, u"body 32+4"_s,
                                   u"title 0+4"_s}));

    // A double click goes on from where Enter left the row.
    const QRect place = list->visualItemRect(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
    QCOMPARE(body(0)->SelStart(), 4);
    QCOMPARE(body(0)->textCursor().selectedText(), u"zzqx"_s);
}

void TestEntryMarks::problemsListShowsWholeMessages()
{
    body(0)->setText(u"ab cd\\n<pb>\\n"_s);
    openProblems();
    QTreeWidget *list = problemList();
    QVERIFY(list);
    QTRY_VERIFY(list->topLevelItemCount() > 0);
    problems()->resize(300, 400);
    QTRY_COMPARE(problems()->width(), 300);
    QCoreApplication::processEvents();

    // Each message stands whole in its row, wrapped onto as many lines as
    // its column's width needs.
    const QFontMetrics metrics(list->font());
    const int column = list->columnWidth(1);
    bool wrapped = false;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        QVERIFY(!item->text(1).isEmpty());
        const QRect row = list->visualItemRect(item);
        if (metrics.horizontalAdvance(item->text(1)) > column) {
            QVERIFY2(row.height() >= 2 * metrics.lineSpacing(), qPrintable(item->text(1)));
            wrapped = true;
        }
    }
    QVERIFY2(wrapped, "no message was longer than its column");

    // Wider, the rows take one line again.
    problems()->resize(1000, 400);
    QTRY_COMPARE(problems()->width(), 1000);
    QTRY_VERIFY(list->visualItemRect(list->topLevelItem(0)).height() < 2 * metrics.lineSpacing());
}

void TestEntryMarks::problemsListOpensBesideTheWindow()
{
    const QRect room = m_window->screen()->availableGeometry();
    m_window->move(room.topLeft());
    QTRY_COMPARE(m_window->frameGeometry().topLeft(), room.topLeft());
    body(0)->setText(u"ab cd"_s);
    openProblems();

    // To the right of the window, where the screen has room, covering none
    // of its boxes.
    const QRect window = m_window->frameGeometry();
    const QRect list = problems()->frameGeometry();
    QVERIFY2(!list.intersects(window),
             qPrintable(u"window %1,%2 %3x%4, list %5,%6 %7x%8"_s.arg(window.x())
                            .arg(window.y())
                            .arg(window.width())
                            .arg(window.height())
                            .arg(list.x())
                            .arg(list.y())
                            .arg(list.width())
                            .arg(list.height())));
    QVERIFY(list.left() > window.right());
    QVERIFY(room.contains(list));

    // Once moved by the writer, it opens where the writer left it.
    const QPoint moved = list.topLeft() + QPoint(0, 20);
    problems()->move(moved);
    problems()->close();
    openProblems();
    QCOMPARE(problems()->frameGeometry().topLeft(), moved);
}

QTEST_MAIN(TestEntryMarks)
void TestEntryMarks::fontAndTextChecksShowInTheList()
{
    body(0)->setText(u"Take the 3 keys."_s);
    body(1)->setText(u"Prenez les 3 cl\u00e9s."_s);
    body(2)->setText(u"Nimm die 3 Schl\u00fcssel."_s);
    body(3)->setText(u"Prendi le 3 chiavi."_s);
    QCOMPARE(marks(), u"----"_s);

    // The font left at the box's first text, a number lost, another end and
    // a word written twice: each marks its page, as the other checks do.
    fontBox()->setCurrentIndex(-1);
    fontBox()->setEditText(u"Font"_s);
    body(1)->setText(u"Prenez les cl\u00e9s !"_s);
    body(2)->setText(u"Nimm die die 3 Schl\u00fcssel."_s);
    QCOMPARE(marks(), u"EFG-"_s);

    openProblems();
    QTreeWidget *list = problemList();
    QVERIFY(list);
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows.append(list->topLevelItem(i)->text(0) + u": "_s + list->topLevelItem(i)->text(1));
    for (const QString &expected :
         {u"English: The font 'Font' is not one of the window's fonts (Papyrus14, Papyrus20, "
          u"SmallFont10, MediumFont14, MediumFont16)."_s,
          u"French: French lacks the number 3 that English has."_s,
          u"French: French ends in an exclamation mark where English ends in a full stop."_s,
          u"German: German has 'die' twice in a row."_s})
        QVERIFY2(rows.contains(expected), qPrintable(rows.join(u'\n')));

    // A font of the list, typed in another letter case, is the list's.
    fontBox()->setEditText(u"papyrus14"_s);
    QCOMPARE(marks(), u"-FG-"_s);
}

#include "test_entry_marks.moc"
