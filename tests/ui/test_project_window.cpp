// The window with the schema's project, through its real widgets: it spells
// with the project's dictionary and word list while the folder box names a
// folder of the project, and as usual outside it; the editing box's context
// menu adds a word to the project's list; and the problems list and the page
// tabs show what the project's glossary asks.

#include "FakeServices.h"
#include "SpellingUnderline.h"
#include "ui/EditingBox.h"
#include "ui/MarkupHighlighter.h"
#include "ui/TabControl.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString Dictionaries = QStringLiteral(SCRIVANT_TEST_DATA "/window-dictionaries");

void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

class TestProjectWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void spellsWithTheProjectsDictionaryAndWords();
    void addToProjectWordList();
    void addToAProjectWithoutAWordList();
    void problemsListShowsTermFindings();
    void projectsSwitchedOffChecksStayOff();
    void switchedOffChecksAreNotUnderlined();

private:
    EditingBox *body(int language) const
    {
        return m_window->findChild<EditingBox *>(u"rtbText_%1"_s.arg(language));
    }
    QLineEdit *folderBox() const { return m_window->findChild<QLineEdit *>(u"txtLoc"_s); }
    MarkupHighlighter *highlighter(int language) const
    {
        return body(language)->document()->findChild<MarkupHighlighter *>();
    }
    // The project folder's path with its folder of scenes, made.
    QString scenes() const { return m_project.filePath(u"scenes"_s); }
    void showAndSpell();
    void showKeepWithoutItsTerm(const QByteArray &projectFile);
    // The actions of the context menu over position, by text; the one named
    // choose is chosen.
    QStringList contextMenu(int language, int position, const QString &choose = {});

    QTemporaryDir m_home;
    QTemporaryDir m_project;
    QTemporaryDir m_loose;
    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<frmMain> m_window;
};

void TestProjectWindow::initTestCase()
{
    QVERIFY(m_home.isValid());
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"data"_s)));
    qputenv("SCRIVANT_DICTIONARY_PATH", QFile::encodeName(Dictionaries));
}

void TestProjectWindow::init()
{
    QVERIFY(m_project.isValid());
    QVERIFY(m_loose.isValid());
    QDir(m_project.path()).removeRecursively();
    QVERIFY(QDir().mkpath(scenes()));
    m_services = std::make_unique<FakeServices>();
    m_window = std::make_unique<frmMain>(m_services.get());
    // A font of the list, so that only what a test types is a problem.
    m_window->findChild<QComboBox *>(u"cboFont"_s)->setCurrentIndex(2);
}

void TestProjectWindow::cleanup()
{
    if (m_services)
        QCOMPARE(m_services->messageTexts() + m_services->asked, QStringList());
    m_window.reset();
    m_services.reset();
}

void TestProjectWindow::showAndSpell()
{
    m_window->show();
    m_window->activateWindow();
    for (int language = 0; language < 4; ++language)
        QTRY_VERIFY(highlighter(language)->dictionary());
}

QStringList TestProjectWindow::contextMenu(int language, int position, const QString &choose)
{
    QStringList shown;
    EditingBox *box = body(language);
    bool acted = false;
    QTimer::singleShot(0, box, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        acted = true;
        QAction *chosen = nullptr;
        for (QAction *item : menu->actions()) {
            shown.append(item->isSeparator() ? u"|"_s : item->text());
            if (item->text() == choose)
                chosen = item;
        }
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    QTextCursor cursor(box->document());
    cursor.setPosition(position);
    const QPoint at = box->cursorRect(cursor).center() + QPoint(1, 0);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->viewport()->mapToGlobal(at));
    QApplication::sendEvent(box->viewport(), &event);
    if (!acted)
        qWarning("no context menu opened");
    return shown;
}

void TestProjectWindow::spellsWithTheProjectsDictionaryAndWords()
{
    writeFile(m_project.filePath(u".scrivant.ini"_s), "[spelling]\nenglish=en_GB\nwords=words\n");
    writeFile(m_project.filePath(u"words/en.txt"_s), "# names\nZorblax\n");
    //                       0123456789012345678901234
    body(0)->setText(u"the colour Zorblax color"_s);
    const QString toolTip = folderBox()->toolTip();
    folderBox()->setText(scenes());
    QCOMPARE(folderBox()->toolTip(),
             toolTip + u"\nProject: "_s + QDir::cleanPath(m_project.filePath(u".scrivant.ini"_s)));
    showAndSpell();
    const QTextDocument &document = *body(0)->document();
    QTRY_VERIFY(isUnderlined(document, 20));
    QVERIFY(!isUnderlined(document, 5));  // colour: British
    QVERIFY(!isUnderlined(document, 12)); // Zorblax: the project's
    QVERIFY(!isUnderlined(document, 1));

    // Outside the project: the usual American dictionary, no project words.
    folderBox()->setText(m_loose.path());
    QCOMPARE(folderBox()->toolTip(), toolTip);
    QTRY_VERIFY(isUnderlined(document, 5));
    QVERIFY(isUnderlined(document, 12));
    QVERIFY(!isUnderlined(document, 1));

    // Back in it, as a file is opened there; then the project file changes and
    // the schema is saved: it is read again.
    QVERIFY(m_window->Save(u"intro"_s, m_loose.path()));
    QVERIFY(QFile::copy(m_loose.filePath(u"intro.sch"_s), scenes() + u"/intro.sch"_s));
    m_window->openSchemaFile(scenes() + u"/intro.sch"_s);
    QCOMPARE(QDir::cleanPath(folderBox()->text()), QDir::cleanPath(scenes()));
    QCOMPARE(body(0)->Text(), u"the colour Zorblax color"_s);
    QTRY_VERIFY(!isUnderlined(*body(0)->document(), 5));
    QVERIFY(!isUnderlined(*body(0)->document(), 12));
    writeFile(m_project.filePath(u".scrivant.ini"_s), "[spelling]\nwords=words\n");
    QVERIFY(m_window->Save(u"intro"_s, scenes()));
    QTRY_VERIFY(isUnderlined(*body(0)->document(), 5));
    QVERIFY(!isUnderlined(*body(0)->document(), 12));
}

void TestProjectWindow::addToProjectWordList()
{
    writeFile(m_project.filePath(u".scrivant.ini"_s), "[spelling]\nwords=words\n");
    const QByteArray before = "# names, in the order the team met them\nZorblax\n\n# places";
    writeFile(m_project.filePath(u"words/en.txt"_s), before);
    //                 0123456789012345
    body(0)->setText(u"the Quillon hill"_s);
    folderBox()->setText(scenes());
    showAndSpell();
    QTRY_VERIFY(highlighter(0)->misspeltWordAt(6));

    const QStringList shown = contextMenu(0, 6, u"Add to Project Word List"_s);
    const qsizetype add = shown.indexOf(u"Add to Dictionary"_s);
    QVERIFY2(add >= 0, qPrintable(shown.join(u", ")));
    QCOMPARE(shown.value(add + 1), u"Add to Project Word List"_s);
    QCOMPARE(shown.value(add + 2), u"|"_s);
    QCOMPARE(readFile(m_project.filePath(u"words/en.txt"_s)), before + "\nQuillon\n");
    // Spelt right at once, and not in the writer's own list.
    QVERIFY(!highlighter(0)->misspeltWordAt(6));
    QVERIFY(!isUnderlined(*body(0)->document(), 6));
    QVERIFY(!QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                               u"/dictionaries/en_US.txt"_s));
    // French has no list yet: adding makes one.
    body(1)->setText(u"la Quillonne"_s);
    QTRY_VERIFY(highlighter(1)->misspeltWordAt(5));
    contextMenu(1, 5, u"Add to Project Word List"_s);
    QCOMPARE(readFile(m_project.filePath(u"words/fr.txt"_s)), QByteArray("Quillonne\n"));
    QVERIFY(!highlighter(1)->misspeltWordAt(5));

    // Outside a project there is no project list to offer.
    folderBox()->setText(m_loose.path());
    body(0)->setText(u"the Varnish hill"_s);
    QTRY_VERIFY(highlighter(0)->misspeltWordAt(6));
    const QStringList loose = contextMenu(0, 6);
    QVERIFY2(loose.contains(u"Add to Dictionary"_s), qPrintable(loose.join(u", ")));
    QVERIFY(!loose.contains(u"Add to Project Word List"_s));
}

void TestProjectWindow::addToAProjectWithoutAWordList()
{
    writeFile(m_project.filePath(u".scrivant.ini"_s), "[checks]\nignore=untranslated\n");
    body(0)->setText(u"the Quillon hill"_s);
    folderBox()->setText(scenes());
    showAndSpell();
    QTRY_VERIFY(highlighter(0)->misspeltWordAt(6));
    contextMenu(0, 6, u"Add to Project Word List"_s);
    QCOMPARE(m_services->messageTexts(),
             QStringList{u"The word \"Quillon\" could not be added to the dictionary."_s});
    QVERIFY2(m_services->details.value(0).contains(u"names no words folder"_s),
             qPrintable(m_services->details.value(0)));
    QCOMPARE(m_services->messages.value(0).title, u"Add to Project Word List"_s);
    // Nothing was added anywhere.
    QVERIFY(highlighter(0)->misspeltWordAt(6));
    m_services->messages.clear();
}

// A project of the given file whose glossary says French "donjon" for
// "keep", and an entry whose French lacks it, shown with its checks done.
void TestProjectWindow::showKeepWithoutItsTerm(const QByteArray &projectFile)
{
    writeFile(m_project.filePath(u".scrivant.ini"_s), projectFile);
    writeFile(m_project.filePath(u"glossary.tsv"_s),
              "# English\tFrench\tGerman\tItalian\nkeep\tdonjon\t\t\n");
    body(0)->setText(u"the keep"_s);
    body(1)->setText(u"le château"_s);
    body(2)->setText(u"the keep"_s);
    body(3)->setText(u"the keep"_s);
    folderBox()->setText(scenes());
    showAndSpell();
    auto *checks = m_window->findChild<QTimer *>(u"entryChecks"_s);
    QVERIFY(checks);
    QVERIFY(QTest::qWaitFor([checks] { return !checks->isActive(); }, 5000));
}

void TestProjectWindow::problemsListShowsTermFindings()
{
    showKeepWithoutItsTerm("[terms]\nfile=glossary.tsv\n");
    auto *tabs = m_window->findChild<TabControl *>(u"tabMain"_s);
    // French alone lacks its term; German and Italian have no rule for it.
    QVERIFY(tabs->tabWarning(1));
    QVERIFY(!tabs->tabWarning(0));
    QVERIFY(!tabs->tabWarning(2));
    QVERIFY(!tabs->tabWarning(3));

    body(0)->setFocus();
    QTest::keyClick(body(0), Qt::Key_F8);
    auto *list = m_window->findChild<QTreeWidget *>(u"lstProblems"_s);
    QVERIFY(list);
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows.append(list->topLevelItem(i)->text(0) + u": "_s + list->topLevelItem(i)->text(1));
    QVERIFY2(rows.contains(u"French: French has no 'donjon' where English has 'keep', as the "
                           u"glossary asks."_s),
             qPrintable(rows.join(u'\n')));

    // Kept, the term is no problem any more.
    body(1)->setText(u"le donjon"_s);
    QTRY_VERIFY(!tabs->tabWarning(1));
    // Outside the project there is no glossary.
    body(1)->setText(u"le château"_s);
    QTRY_VERIFY(tabs->tabWarning(1));
    folderBox()->setText(m_loose.path());
    QTRY_VERIFY(!tabs->tabWarning(1));
}

void TestProjectWindow::projectsSwitchedOffChecksStayOff()
{
    showKeepWithoutItsTerm("[terms]\nfile=glossary.tsv\n[checks]\nignore=term\n");
    auto *tabs = m_window->findChild<TabControl *>(u"tabMain"_s);
    QVERIFY(!tabs->tabWarning(1));
    body(0)->setFocus();
    QTest::keyClick(body(0), Qt::Key_F8);
    auto *list = m_window->findChild<QTreeWidget *>(u"lstProblems"_s);
    QVERIFY(list);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        QVERIFY2(!list->topLevelItem(i)->text(1).contains(u"glossary"_s),
                 qPrintable(list->topLevelItem(i)->text(1)));

    // The same project with the check on again shows the term.
    writeFile(m_project.filePath(u".scrivant.ini"_s), "[terms]\nfile=glossary.tsv\n");
    folderBox()->setText(m_loose.path());
    folderBox()->setText(scenes());
    QTRY_VERIFY(tabs->tabWarning(1));
}

void TestProjectWindow::switchedOffChecksAreNotUnderlined()
{
    // A colour number the game rounds and a word no dictionary knows.
    writeFile(m_project.filePath(u".scrivant.ini"_s),
              "[checks]\nignore=colour-component,spelling\n");
    body(0)->setText(u"\\n<dc=12.7,0,0>\\nzzxqv"_s);
    folderBox()->setText(scenes());
    showAndSpell();
    QCOMPARE(highlighter(0)->faults(), QStringList());
    QCOMPARE(highlighter(0)->toolTipAt(body(0)->documentPosition(8)), QString());
    QVERIFY(!highlighter(0)->misspeltWordAt(body(0)->documentPosition(17)));

    // Outside the project both are underlined again.
    folderBox()->setText(m_loose.path());
    QTRY_COMPARE(highlighter(0)->faults().size(), 2);
    QVERIFY(highlighter(0)->toolTipAt(body(0)->documentPosition(8)).contains(u"12.7"_s));
    QVERIFY(highlighter(0)->misspeltWordAt(body(0)->documentPosition(17)));
}

QTEST_MAIN(TestProjectWindow)
#include "test_project_window.moc"
