// Spelling in the window, through its real widgets: the dictionaries arrive
// after the window is shown, a missing one is told in its box's tool tip,
// the editing box's context menu suggests and adds words, and the problems
// list holds the misspelt words while the page tabs stay unmarked.

#include "FakeServices.h"
#include "SpellingUnderline.h"
#include "TinyFileSystem.h"
#include "ui/EditingBox.h"
#include "ui/MarkupHighlighter.h"
#include "ui/PreviewBox.h"
#include "ui/TabControl.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString Dictionaries = QStringLiteral(SCRIVANT_TEST_DATA "/window-dictionaries");

} // namespace

class TestSpellingWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void spellingArrivesAfterTheWindowShows();
    void missingDictionaryIsToldInTheToolTip();
    void contextMenuOfAMisspeltWord_data();
    void contextMenuOfAMisspeltWord();
    void contextMenuOfAWordSpeltRight();
    void misspeltWordsAreListedButMarkNoTab();
    void addOnAFullDisk();
    void wordListNotReadIsToldInTheToolTip_data();
    void wordListNotReadIsToldInTheToolTip();

private:
    EditingBox *body(int language) const
    {
        return m_window->findChild<EditingBox *>(u"rtbText_%1"_s.arg(language));
    }
    // The window, shown, its English body holding text, once its English
    // dictionary has arrived.
    void showWithEnglish(const QString &text);
    // The windows of a process share their dictionaries, each personal word
    // list read once; this makes the next window shown load them anew.
    void loadDictionariesAnew()
    {
        static int loads = 0;
        qputenv("SCRIVANT_DICTIONARY_PATH",
                QFile::encodeName(Dictionaries + u"/."_s.repeated(++loads)));
    }
    // Chooses Add to Dictionary in the context menu over position.
    void addWordAt(EditingBox *box, int position);
    QString personalFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
               u"/dictionaries"_s;
    }
    // Opens the editing box's context menu over the document position, as a
    // right click does, and gives the open menu to act, which closes it.
    void withContextMenu(EditingBox *box, int position, const std::function<void(QMenu &)> &act);

    QTemporaryDir m_home;
    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<frmMain> m_window;
};

void TestSpellingWindow::initTestCase()
{
    QVERIFY(m_home.isValid());
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"data"_s)));
    qputenv("SCRIVANT_DICTIONARY_PATH", QFile::encodeName(Dictionaries));
}

void TestSpellingWindow::init()
{
    // No personal word is left from an earlier test; a link left in the
    // folder's place goes, not what it points to.
    if (!QFile::remove(personalFolder()))
        QDir(personalFolder()).removeRecursively();
    m_services = std::make_unique<FakeServices>();
    m_window = std::make_unique<frmMain>(m_services.get());
    // A font of the list, so that only what a test types is a problem.
    m_window->findChild<QComboBox *>(u"cboFont"_s)->setCurrentIndex(2);
}

void TestSpellingWindow::cleanup()
{
    if (m_services)
        QCOMPARE(m_services->messageTexts() + m_services->asked, QStringList());
    m_window.reset();
    m_services.reset();
    qputenv("SCRIVANT_DICTIONARY_PATH", QFile::encodeName(Dictionaries));
}

void TestSpellingWindow::showWithEnglish(const QString &text)
{
    body(0)->setText(text);
    m_window->show();
    m_window->activateWindow();
    auto *highlighter = body(0)->document()->findChild<MarkupHighlighter *>();
    QVERIFY(highlighter);
    QTRY_VERIFY(highlighter->dictionary());
}

void TestSpellingWindow::withContextMenu(EditingBox *box, int position,
                                         const std::function<void(QMenu &)> &act)
{
    bool acted = false;
    QTimer::singleShot(0, box, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        acted = true;
        act(*menu);
        menu->close();
    });
    QTextCursor cursor(box->document());
    cursor.setPosition(position);
    const QPoint at = box->cursorRect(cursor).center() + QPoint(1, 0);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->viewport()->mapToGlobal(at));
    QApplication::sendEvent(box->viewport(), &event);
    QVERIFY(acted);
}

void TestSpellingWindow::spellingArrivesAfterTheWindowShows()
{
    body(0)->setText(u"the kep"_s);
    m_window->show();
    // Shown, before the dictionaries are handed over: nothing is spelt.
    QVERIFY(!isUnderlined(*body(0)->document(), 5));
    QTRY_VERIFY(isUnderlined(*body(0)->document(), 5));
    QVERIFY(!isUnderlined(*body(0)->document(), 1));
    // Typing after that spells as it goes.
    QTextCursor cursor(body(0)->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(u" hil"_s);
    QVERIFY(isUnderlined(*body(0)->document(), 9));
}

void TestSpellingWindow::missingDictionaryIsToldInTheToolTip()
{
    // A folder with the English dictionary alone.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const QString &file : {u"en_US.aff"_s, u"en_US.dic"_s})
        QVERIFY(QFile::copy(Dictionaries + u'/' + file, folder.filePath(file)));
    qputenv("SCRIVANT_DICTIONARY_PATH", QFile::encodeName(folder.path()));
    m_window = std::make_unique<frmMain>(m_services.get());
    // A font of the list, so that only what a test types is a problem.
    m_window->findChild<QComboBox *>(u"cboFont"_s)->setCurrentIndex(2);
    const QString toolTip = body(0)->toolTip();
    body(1)->setText(u"kep zork"_s);

    showWithEnglish(u"the kep"_s);
    for (int language = 1; language < 4; ++language)
        QTRY_VERIFY(body(language)->toolTip() != toolTip);
    QCOMPARE(body(0)->toolTip(), toolTip);
    QCOMPARE(body(1)->toolTip(),
             toolTip + u"\nNo French dictionary (fr_FR) was found in "_s + folder.path() + u'.');
    QVERIFY(body(2)->toolTip().endsWith(u"No German dictionary (de_DE) was found in "_s +
                                        folder.path() + u'.'));
    // English is spelt, French is not.
    QVERIFY(isUnderlined(*body(0)->document(), 5));
    QVERIFY(!isUnderlined(*body(1)->document(), 1));
    QVERIFY(m_window->isVisible());
}

void TestSpellingWindow::contextMenuOfAMisspeltWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("action"); // what is chosen in the menu
    QTest::addColumn<QString>("after");

    QTest::newRow("suggestion") << u"the kep hill"_s << 5 << u"keep"_s << u"the keep hill"_s;
    QTest::newRow("suggestion just behind the word")
        << u"the kep hill"_s << 7 << u"keep"_s << u"the keep hill"_s;
    QTest::newRow("suggestion between markers")
        << u"\\n<jl>\\nkep\\n<br>\\n"_s << 9 << u"keep"_s << u"\\n<jl>\\nkeep\\n<br>\\n"_s;
    QTest::newRow("added") << u"the zorkle hill"_s << 6 << u"Add to Dictionary"_s
                           << u"the zorkle hill"_s;
}

void TestSpellingWindow::contextMenuOfAMisspeltWord()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, action);
    QFETCH(QString, after);

    showWithEnglish(text);
    EditingBox *box = body(0);
    auto *highlighter = box->document()->findChild<MarkupHighlighter *>();
    QVERIFY(highlighter->misspeltWordAt(position));
    QSignalSpy changes(box, &EditingBox::Change);

    QStringList shown;
    withContextMenu(box, position, [&](QMenu &menu) {
        for (QAction *item : menu.actions())
            shown.append(item->isSeparator() ? u"|"_s : item->text());
        for (QAction *item : menu.actions()) {
            if (item->text() == action) {
                item->trigger();
                break;
            }
        }
    });
    // The suggestions, then Add to Dictionary, then the box's usual menu.
    const qsizetype add = shown.indexOf(u"Add to Dictionary"_s);
    QVERIFY2(add >= 0, qPrintable(shown.join(u", ")));
    if (action != u"Add to Dictionary"_s)
        QVERIFY(shown.indexOf(action) >= 0 && shown.indexOf(action) < add);
    QCOMPARE(shown.value(add + 1), u"|"_s);
    QVERIFY(shown.sliced(add + 1).filter(u"Select All"_s).size() == 1);

    QCOMPARE(box->Text(), after);
    if (text != after) {
        // One edit through the box: one Change, taken back by one undo.
        QCOMPARE(changes.size(), 1);
        QVERIFY(!highlighter->misspeltWordAt(position));
        box->undoStep();
        QCOMPARE(box->Text(), text);
        box->redoStep();
        QCOMPARE(box->Text(), after);
        return;
    }
    // Added: spelt right from now on, here and for a dictionary loaded again.
    QCOMPARE(changes.size(), 0);
    QVERIFY(!highlighter->misspeltWordAt(position));
    QFile personal(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                   u"/dictionaries/en_US.txt"_s);
    QVERIFY(personal.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(personal.readAll()).split(u'\n').contains(u"zorkle"_s));
    box->setText(u"zorkle, zorkle"_s);
    QVERIFY(!isUnderlined(*box->document(), 1));
}

void TestSpellingWindow::contextMenuOfAWordSpeltRight()
{
    showWithEnglish(u"the kep hill"_s);
    QStringList shown;
    withContextMenu(body(0), 10, [&](QMenu &menu) {
        for (QAction *item : menu.actions())
            shown.append(item->text());
    });
    QVERIFY(!shown.contains(u"Add to Dictionary"_s));
    QVERIFY(!shown.contains(u"keep"_s));
    QCOMPARE(shown.filter(u"Select All"_s).size(), 1);
}

void TestSpellingWindow::misspeltWordsAreListedButMarkNoTab()
{
    for (int language = 1; language < 4; ++language)
        body(language)->setText(u"the hill"_s);
    showWithEnglish(u"the kep hill"_s);
    auto *checks = m_window->findChild<QTimer *>(u"entryChecks"_s);
    QVERIFY(checks);
    QVERIFY(QTest::qWaitFor([checks] { return !checks->isActive(); }, 5000));
    auto *tabs = m_window->findChild<TabControl *>(u"tabMain"_s);
    for (int i = 0; i < 4; ++i)
        QVERIFY(!tabs->tabWarning(i));

    body(0)->setFocus();
    QTest::keyClick(body(0), Qt::Key_F8);
    auto *list = m_window->findChild<QTreeWidget *>(u"lstProblems"_s);
    QVERIFY(list);
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), u"English"_s);
    QVERIFY2(list->topLevelItem(0)->text(1).contains(u"kep"_s),
             qPrintable(list->topLevelItem(0)->text(1)));
}

void TestSpellingWindow::addWordAt(EditingBox *box, int position)
{
    withContextMenu(box, position, [](QMenu &menu) {
        for (QAction *item : menu.actions()) {
            if (item->text() == u"Add to Dictionary"_s)
                item->trigger();
        }
    });
}

void TestSpellingWindow::addOnAFullDisk()
{
    // The personal folder on a disk that is full.
    TinyFileSystem disk("size=64k");
    REQUIRE_TINY_FILE_SYSTEM(disk);
    QVERIFY(QDir().mkpath(QFileInfo(personalFolder()).path()));
    QVERIFY(QFile::link(disk.path(), personalFolder()));
    const QByteArray before("alpha\nbeta\ngamma\n");
    {
        QFile list(disk.filePath(u"en_US.txt"_s));
        QVERIFY(list.open(QIODevice::WriteOnly));
        QCOMPARE(list.write(before), before.size());
    }
    QVERIFY(disk.fillUntil(4096));

    loadDictionariesAnew();
    showWithEnglish(u"the zorkle hill"_s);
    auto *highlighter = body(0)->document()->findChild<MarkupHighlighter *>();
    QVERIFY(highlighter->misspeltWordAt(6));
    addWordAt(body(0), 6);
    QCOMPARE(m_services->messageTexts(),
             QStringList{u"The word \"zorkle\" could not be added to the dictionary."_s});
    QVERIFY2(m_services->details.value(0).contains(u"No space left on device"_s),
             qPrintable(m_services->details.value(0)));
    QFile list(disk.filePath(u"en_US.txt"_s));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll(), before);
    // What was not added is still misspelt.
    QVERIFY(highlighter->misspeltWordAt(6));
    QVERIFY(isUnderlined(*body(0)->document(), 6));
    m_services->messages.clear();

    // Room again: the next add is kept.
    QVERIFY(QFile::remove(disk.filePath(u"filler"_s)));
    addWordAt(body(0), 6);
    QCOMPARE(m_services->messageTexts(), QStringList());
    QVERIFY(!highlighter->misspeltWordAt(6));
    list.close();
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll(), before + "zorkle\n");
    m_window.reset();
    QVERIFY(QFile::remove(personalFolder()));
}

void TestSpellingWindow::wordListNotReadIsToldInTheToolTip_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("note");
    QTest::newRow("FIFO") << u"fifo"_s << u"was not read: Not a regular file."_s;
    QTest::newRow("link to /dev/zero") << u"zero"_s << u"was not read: Not a regular file."_s;
    QTest::newRow("sparse 40 GB") << u"sparse"_s << u"was not read: Larger than 16 MiB."_s;
    QTest::newRow("a Latin-1 line") << u"latin1"_s << u"is not UTF-8 and is ignored."_s;
}

void TestSpellingWindow::wordListNotReadIsToldInTheToolTip()
{
    QFETCH(QString, kind);
    QFETCH(QString, note);
    QVERIFY(QDir().mkpath(personalFolder()));
    const QString path = personalFolder() + u"/en_US.txt"_s;
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == u"zero") {
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
    } else {
        QFile list(path);
        QVERIFY(list.open(QIODevice::WriteOnly));
        if (kind == u"sparse")
            QVERIFY(list.resize(40LL << 30));
        else
            QVERIFY(list.write("alpha\ncaf\xE9\n") > 0);
    }
    const QString toolTip = body(0)->toolTip();
    loadDictionariesAnew();
    showWithEnglish(u"the kep"_s);
    QTRY_VERIFY(body(0)->toolTip() != toolTip);
    QVERIFY2(body(0)->toolTip().startsWith(toolTip + u"\nYour word list "_s) ||
                 body(0)->toolTip().startsWith(toolTip + u"\nLine 2 of your word list "_s),
             qPrintable(body(0)->toolTip()));
    QVERIFY2(body(0)->toolTip().endsWith(note), qPrintable(body(0)->toolTip()));
    // Spelling goes on all the same.
    QVERIFY(isUnderlined(*body(0)->document(), 5));
    QVERIFY(m_window->isVisible());
}

QTEST_MAIN(TestSpellingWindow)
#include "test_spelling_window.moc"
