// The project view through its real widgets beside the real window: opened
// with Ctrl+Shift+O, sorted by a click on a column header, filtered by typing
// and by its choices, a schema opened with Enter (and the question before
// unsaved work is dropped), the row of the window's entry marked, a finding
// chosen, and a save in the window followed by its row.

#include "FakeServices.h"
#include "projectview/ProjectFilter.h"
#include "projectview/ProjectModel.h"
#include "schema/SchemaFile.h"
#include "schema/Windows1252.h"
#include "ui/EditingBox.h"
#include "ui/ProjectWindow.h"
#include "ui/TabControl.h"
#include "ui/frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// In milliseconds. It bounds the two waits that depend on files being read: the whole project in
// init, and the saved row in the last test. The other waits keep Qt Test's default.
constexpr int Timeout = 20000;

// Writes one schema file. Only the title, the English and the French vary; German and Italian are
// fixed real translations, so differences between rows come from the arguments. A failed QVERIFY
// here records the failure but returns from this function only, not from init.
void writeEntry(const QString &path, const QString &title, const QString &english,
                const QString &french)
{
    SchemaDocument document;
    document.schemaName = u"entry"_s;
    document.fontName = u"SmallFont10"_s;
    document.entry(Language::English) = {title, english};
    document.entry(Language::French) = {u"La Porte"_s, french};
    document.entry(Language::German) = {u"Das Tor"_s, u"Willkommen am alten Tor der Stadt."_s};
    document.entry(Language::Italian) = {u"La Porta"_s,
                                         u"Benvenuti alla vecchia porta della città."_s};
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text holds letters such as à, which Windows-1252 stores as one byte. The fixed time
    // keeps the written bytes the same on every run.
    file.write(Windows1252::encode(
        schemaFileText(document, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)))));
}

// A proper pair of translations. Entries that should have nothing wrong with their French use
// both; beta instead passes its English twice.
const QString English = u"Welcome to the old gate of the city."_s;
const QString French = u"Bienvenue à la vieille porte de la ville."_s;

} // namespace

// Qt Test calls init before and cleanup after each test slot, so every test starts with the same
// three schemas, a new window and a project view that has finished reading. No test may rely on
// what another one opened, sorted or saved.
class TestProjectView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensBesideWithEveryRow();
    void sortsByAClickOnAHeader();
    void filtersAsTyped();
    void entersOpensTheSchemaAndMarksItsRow();
    void asksBeforeUnsavedWorkIsDropped();
    void findingOpensItsPlace();
    void saveInTheWindowUpdatesTheRow();

private:
    QStringList shownPaths() const;
    // Gives -1 for a schema that is filtered out or absent. A row number holds only until the next
    // sort or filter, so callers look it up again for each use.
    int viewRow(const QString &relative) const;
    void openRow(const QString &relative);
    QLineEdit *title(int language) const
    {
        return m_window->findChild<QLineEdit *>(u"txtTitle_%1"_s.arg(language));
    }

    QTemporaryDir m_data;
    // One directory object serves all tests: cleanup empties it and makes it again under the same
    // path.
    QTemporaryDir m_folder;
    std::unique_ptr<FakeServices> m_services;
    // Given a raw pointer to the services, so it is declared after them and destroyed before them.
    std::unique_ptr<frmMain> m_window;
    // Borrowed from m_window, and valid only from init until cleanup resets the window.
    ProjectWindow *m_view = nullptr;
};

void TestProjectView::initTestCase()
{
    QVERIFY(m_data.isValid());
    // Set before the first window is made, so that data looked up under XDG_DATA_HOME lands in the
    // temporary directory and not in the user's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
}

void TestProjectView::init()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(QDir(m_folder.path()).mkpath(u"sub"_s));
    // The titles run against the paths: by path the order is alpha, beta, gamma, by title it is
    // gamma, beta, alpha. A sort by the wrong column therefore shows up.
    writeEntry(m_folder.filePath(u"alpha.sch"_s), u"Zebra Gate"_s, English, French);
    // French equal to English is what makes this row "untranslated".
    writeEntry(m_folder.filePath(u"beta.sch"_s), u"The Lantern"_s,
               u"Light the lantern by the road."_s, u"Light the lantern by the road."_s);
    // The doubled backslashes put a literal \n on both sides of the marker, eight characters in
    // all. The marker <jx> is unknown, which gives this schema its French problem.
    writeEntry(m_folder.filePath(u"sub/gamma.sch"_s), u"Apple Tower"_s, English,
               French + u"\\n<jx>\\n"_s);
    m_services = std::make_unique<FakeServices>();
    m_window = std::make_unique<frmMain>(m_services.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Ctrl+Shift+O asks for the folder.
    m_services->chosenFolder = m_folder.path();
    // The folder is set beforehand because the question is answered while this key press is being
    // handled; the view is expected on the next line.
    QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    m_view = m_window->projectView();
    QVERIFY(m_view);
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    // The tests compare whole lists of rows, so none may start while schemas are still being read.
    QTRY_VERIFY_WITH_TIMEOUT(m_view->model()->isComplete(), Timeout);
}

void TestProjectView::cleanup()
{
    // The window goes first, while the services it was given still exist.
    m_window.reset();
    m_services.reset();
    m_view = nullptr;
    QDir(m_folder.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_folder.path()));
}

// Reads the table's own model, so the paths come in displayed order and without the rows a filter
// hides.
QStringList TestProjectView::shownPaths() const
{
    QStringList paths;
    const QAbstractItemModel *model = m_view->table()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        paths.append(model->index(row, ProjectModel::PathColumn).data().toString());
    return paths;
}

int TestProjectView::viewRow(const QString &relative) const
{
    return int(shownPaths().indexOf(relative));
}

// Puts the table's current row on the schema and presses Enter there.
void TestProjectView::openRow(const QString &relative)
{
    QTableView *table = m_view->table();
    const int row = viewRow(relative);
    QVERIFY(row >= 0);
    table->setFocus();
    table->setCurrentIndex(table->model()->index(row, 0));
    QTest::keyClick(table, Qt::Key_Return);
}

void TestProjectView::opensBesideWithEveryRow()
{
    // The one folder question is the one that init's shortcut raised.
    QCOMPARE(m_services->choiceStarts.size(), 1);
    QCOMPARE(shownPaths(), (QStringList{u"alpha.sch"_s, u"beta.sch"_s, u"sub/gamma.sch"_s}));
    QTableView *table = m_view->table();
    QStringList headers;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        headers.append(table->model()->headerData(column, Qt::Horizontal).toString());
    QCOMPARE(headers, (QStringList{u"Schema"_s, u"English title"_s, u"French"_s, u"German"_s,
                                   u"Italian"_s, u"Errors"_s, u"Warnings"_s}));
    const QAbstractItemModel *model = table->model();
    // The French cell sums up that language's state: beta's copy of the English against gamma's
    // unknown marker.
    QCOMPARE(model->index(viewRow(u"beta.sch"_s), ProjectModel::FrenchColumn).data().toString(),
             u"untranslated"_s);
    QCOMPARE(
        model->index(viewRow(u"sub/gamma.sch"_s), ProjectModel::FrenchColumn).data().toString(),
        u"problems"_s);
    // The controls say what they are.
    for (QWidget *control :
         {static_cast<QWidget *>(m_view->findChild<QLineEdit *>()),
          static_cast<QWidget *>(m_view->findChild<QCheckBox *>()),
          static_cast<QWidget *>(m_view->findChild<QComboBox *>()), static_cast<QWidget *>(table),
          static_cast<QWidget *>(m_view->findings())})
        QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
}

void TestProjectView::sortsByAClickOnAHeader()
{
    QHeaderView *header = m_view->table()->horizontalHeader();
    // Clicks the middle of a column's header. The position is in the coordinates of the header's
    // viewport, the widget that receives the mouse events; a section starting at 200 and 100 wide
    // is clicked at 250.
    const auto click = [&](int column) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    click(ProjectModel::TitleColumn);
    // Apple Tower, The Lantern, Zebra Gate: the first click sorts ascending, the second one
    // reverses it.
    QCOMPARE(shownPaths(), (QStringList{u"sub/gamma.sch"_s, u"beta.sch"_s, u"alpha.sch"_s}));
    click(ProjectModel::TitleColumn);
    QCOMPARE(shownPaths(), (QStringList{u"alpha.sch"_s, u"beta.sch"_s, u"sub/gamma.sch"_s}));
    click(ProjectModel::ErrorsColumn);
    // Only gamma's place is checked, last when ascending and first when descending. The order of
    // the other two is left open.
    QCOMPARE(shownPaths().last(), u"sub/gamma.sch"_s);
    click(ProjectModel::ErrorsColumn);
    QCOMPARE(shownPaths().first(), u"sub/gamma.sch"_s);
}

void TestProjectView::filtersAsTyped()
{
    auto *find = m_view->findChild<QLineEdit *>(u"projectFind"_s);
    // Capitals find "The Lantern", so case does not count. The comparison follows without a wait:
    // the filter has to act with the key press itself.
    QTest::keyClicks(find, u"LANTERN"_s);
    QCOMPARE(shownPaths(), QStringList{u"beta.sch"_s});
    // An English title.
    find->clear();
    QTest::keyClicks(find, u"apple"_s);
    QCOMPARE(shownPaths(), QStringList{u"sub/gamma.sch"_s});
    find->clear();
    QCOMPARE(shownPaths().size(), 3);
    // The choices, by keyboard: the check box takes Space, the box a key.
    auto *onlyProblems = m_view->findChild<QCheckBox *>(u"projectOnlyProblems"_s);
    onlyProblems->setFocus();
    QTest::keyClick(onlyProblems, Qt::Key_Space);
    // Untranslated French counts as a problem too, so beta stays and only alpha goes.
    QCOMPARE(shownPaths(), (QStringList{u"beta.sch"_s, u"sub/gamma.sch"_s}));
    // Unchecks the box again, so that the next choice filters on its own.
    QTest::keyClick(onlyProblems, Qt::Key_Space);
    auto *show = m_view->findChild<QComboBox *>(u"projectShow"_s);
    show->setFocus();
    QTest::keyClick(show, Qt::Key_Down);
    QCOMPARE(show->currentText(), u"Untranslated in French"_s);
    QCOMPARE(shownPaths(), QStringList{u"beta.sch"_s});
}

void TestProjectView::entersOpensTheSchemaAndMarksItsRow()
{
    openRow(u"sub/gamma.sch"_s);
    QTRY_COMPARE(title(0)->text(), u"Apple Tower"_s);
    // Nothing had been edited in the window, so opening must not ask.
    QVERIFY(m_services->asked.isEmpty());
    const QAbstractItemModel *model = m_view->table()->model();
    QTRY_VERIFY(model->index(viewRow(u"sub/gamma.sch"_s), 0).data(ProjectModel::OpenRole).toBool());
    QVERIFY(!model->index(viewRow(u"alpha.sch"_s), 0).data(ProjectModel::OpenRole).toBool());
    // A double click opens another, and the mark moves with the entry.
    QTableView *table = m_view->table();
    const QModelIndex alpha = model->index(viewRow(u"alpha.sch"_s), ProjectModel::TitleColumn);
    const QPoint at = table->visualRect(alpha).center();
    // An item view takes a double click only on the item pressed just before, so a single click
    // goes to the same point first.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(title(0)->text(), u"Zebra Gate"_s);
    QTRY_VERIFY(model->index(viewRow(u"alpha.sch"_s), 0).data(ProjectModel::OpenRole).toBool());
    QVERIFY(!model->index(viewRow(u"sub/gamma.sch"_s), 0).data(ProjectModel::OpenRole).toBool());
}

void TestProjectView::asksBeforeUnsavedWorkIsDropped()
{
    openRow(u"alpha.sch"_s);
    // The load must be finished before typing, or it could replace the typed text.
    QTRY_COMPARE(title(0)->text(), u"Zebra Gate"_s);
    title(0)->setFocus();
    QTest::keyClicks(title(0), u" Changed"_s);
    // Cancel keeps the work.
    m_services->discardAndLoad = false;
    openRow(u"beta.sch"_s);
    // The question names the schema about to be opened, without its extension. Comparing the whole
    // list also shows that opening alpha asked nothing.
    QCOMPARE(m_services->asked, QStringList{discardAndLoadQuestion(u"beta"_s)});
    QCOMPARE(title(0)->text(), u"Zebra Gate Changed"_s);
    const QAbstractItemModel *model = m_view->table()->model();
    QVERIFY(model->index(viewRow(u"alpha.sch"_s), 0).data(ProjectModel::OpenRole).toBool());
    // Discard loads the schema chosen.
    m_services->discardAndLoad = true;
    openRow(u"beta.sch"_s);
    // The list keeps the first question, so two means that exactly one more was asked.
    QCOMPARE(m_services->asked.size(), 2);
    QTRY_COMPARE(title(0)->text(), u"The Lantern"_s);
    QTRY_VERIFY(model->index(viewRow(u"beta.sch"_s), 0).data(ProjectModel::OpenRole).toBool());
}

void TestProjectView::findingOpensItsPlace()
{
    QTableView *table = m_view->table();
    table->setFocus();
    // Making the row current is enough to fill the findings list, which is read straight
    // afterwards.
    table->setCurrentIndex(table->model()->index(viewRow(u"sub/gamma.sch"_s), 0));
    QTreeWidget *findings = m_view->findings();
    int unknown = -1;
    for (int i = 0; i < findings->topLevelItemCount(); ++i) {
        // Column 3 carries the rule's name in brackets, column 1 the language. The index stays -1
        // if nothing matches.
        if (findings->topLevelItem(i)->text(3).contains(u"[unknown-marker]"_s))
            unknown = i;
    }
    QVERIFY2(unknown >= 0, "the unknown marker is listed");
    QCOMPARE(findings->topLevelItem(unknown)->text(1), u"French"_s);
    findings->setFocus();
    findings->setCurrentItem(findings->topLevelItem(unknown));
    QTest::keyClick(findings, Qt::Key_Return);
    QTRY_COMPARE(title(0)->text(), u"Apple Tower"_s);
    auto *tabs = m_window->findChild<TabControl *>(u"tabMain"_s);
    // Tabs follow the language order from 0, so 1 is French, the language of the finding and not
    // the tab of the title checked above.
    QCOMPARE(tabs->currentIndex(), 1);
    auto *box = m_window->findChild<EditingBox *>(u"rtbText_1"_s);
    // The selection takes in the literal \n on either side as well as <jx>.
    QCOMPARE(box->textCursor().selectedText(), u"\\n<jx>\\n"_s);
}

void TestProjectView::saveInTheWindowUpdatesTheRow()
{
    openRow(u"beta.sch"_s);
    QTRY_COMPARE(title(0)->text(), u"The Lantern"_s);
    title(0)->setFocus();
    // Typing then replaces the old title instead of adding to it.
    title(0)->selectAll();
    QTest::keyClicks(title(0), u"A Lamp"_s);
    m_window->findChild<QPushButton *>(u"cmdSave"_s)->click();
    QVERIFY2(m_services->messages.isEmpty(), qPrintable(m_services->messageTexts().join(u'\n')));
    const QAbstractItemModel *model = m_view->table()->model();
    // The row is updated some time after the save returns, so the test polls, looking up beta's
    // row again each time.
    QTRY_COMPARE_WITH_TIMEOUT(
        model->index(viewRow(u"beta.sch"_s), ProjectModel::TitleColumn).data().toString(),
        u"A Lamp"_s, Timeout);
    // The refreshed row must still be marked as the window's entry.
    QVERIFY(model->index(viewRow(u"beta.sch"_s), 0).data(ProjectModel::OpenRole).toBool());
}

// The Q_OBJECT class is declared in a .cpp file, so its moc output has to be included here for the
// test to link.
QTEST_MAIN(TestProjectView)
#include "test_project_view.moc"
