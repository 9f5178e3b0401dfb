// The window's last guards around a writer's text, through its real widgets:
// Copy Text to all Other Languages asks before it replaces translations, a
// name typed with its ".sch" is the schema without it, and a name that would
// reach out of its folder is refused at Save and at Load.

#include "FakeServices.h"
#include "schema/RecoveryCopy.h"
#include "schema/RecoverySlot.h"
#include "schema/SchemaFile.h"
#include "ui/EditingBox.h"
#include "ui/RecoveryKeeper.h"
#include "ui/TabControl.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives a real frmMain through its boxes and buttons, with FakeServices standing in for the
// dialogs, then compares the files on disk, the boxes, and the questions and messages the services
// recorded. Answers are set on the services before the click that asks for them. The tests share
// one temporary folder, which cleanup() empties, while init() gives each row a new window and new
// services. One test builds its window without services, to meet the real message box.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The third line of a schema file: the schema name it holds.
QByteArray nameLineOf(const QString &path)
{
    // Splitting at the line feed leaves the carriage return on the line, and chopped(1) takes it
    // off. The file must have a third line, as chopped(1) needs at least one byte to drop.
    return contentsOf(path).split('\n').value(2).chopped(1);
}

// Every file under folder, as paths relative to it.
QStringList filesUnder(const QString &folder)
{
    // Hidden files are listed too, so a comparison with the whole list also catches a leftover
    // temporary file or a name that starts with a dot.
    QStringList files;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        files.append(QDir(folder).relativeFilePath(walk.next()));
    // The iterator promises no order; sorting lets the lists be compared as they are.
    files.sort();
    return files;
}

// The position is the language's number in the control names and the tab's index: 2 is German, as
// in rtbText_2, txtTitle_2 and cmdCopy_2.
const QStringList LanguageNames = {u"English"_s, u"French"_s, u"German"_s, u"Italian"_s};

} // namespace

class TestCopyAndNames : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, and init() and cleanup() around each row of
    // each test.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a function with the one of the same name that ends in _data, and runs it once
    // for each row found there.
    void copyAsksBeforeReplacing_data();
    void copyAsksBeforeReplacing();
    void copyUndoesPerBox();
    void copyWithTheRealQuestion();

    void nameWithItsExtension_data();
    void nameWithItsExtension();
    void nameWithItsExtensionInTheRecoveryCopy();
    void chosenFileWithTwoExtensions();
    void nameReachingOutOfItsFolder_data();
    void nameReachingOutOfItsFolder();
    void failuresShowCleanPaths_data();
    void failuresShowCleanPaths();

private:
    template <typename T> T *control(const QString &name) const
    {
        // Gives null when no child has this name and type; click() and type() check for that
        // before they use the result.
        return m_window->findChild<T *>(name);
    }
    EditingBox *body(int language) const
    {
        return control<EditingBox>(u"rtbText_%1"_s.arg(language));
    }
    QLineEdit *line(const QString &name) const { return control<QLineEdit>(name); }
    void click(const QString &name);
    // Replaces a line box's text as the writer types it.
    void type(const QString &name, const QString &text);

    QTemporaryDir m_home;
    QTemporaryDir m_dir;
    // Declared before the window, which holds a pointer to it, so that the window is destroyed
    // first.
    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<frmMain> m_window;
};

void TestCopyAndNames::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The window's recovery copies go to the temporary folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"data"_s)));
}

void TestCopyAndNames::init()
{
    // A copy left by an earlier test would otherwise be counted with this one's. The folder lies
    // under m_home because initTestCase has already moved the data folder there.
    QVERIFY(QDir(recoveryFolder()).removeRecursively());
    m_services = std::make_unique<FakeServices>();
    m_window = std::make_unique<frmMain>(m_services.get());
    m_window->show();
    m_window->activateWindow();
    // setFocus() gives a box the keyboard focus only in an active window, so the tests wait for
    // that before they type.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestCopyAndNames::cleanup()
{
    // The window goes before the services it points to.
    m_window.reset();
    m_services.reset();
    // This removes the folder itself as well as what it holds, so it is made again under the same
    // path for the next row.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
}

void TestCopyAndNames::click(const QString &name)
{
    auto *button = control<QPushButton>(name);
    // A failure here returns from click() alone: the test is marked as failed, but its next lines
    // still run.
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestCopyAndNames::type(const QString &name, const QString &text)
{
    QLineEdit *box = line(name);
    QVERIFY2(box, qPrintable(name));
    box->setFocus();
    // The old text is selected and deleted with real key presses, so that the box sees edits by
    // the writer rather than a setText() from the program.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void TestCopyAndNames::copyAsksBeforeReplacing_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QStringList>("bodies");
    QTest::addColumn<bool>("replace");
    // The question, or nothing when none is asked.
    QTest::addColumn<QString>("question");

    // The text holds a backslash and an n as two characters, not a line break; the rows below
    // write the markers around a tag in the same way.
    const QString hello = u"Hello\\n<br>\\nWorld"_s;
    QTest::newRow("every translation, Replace")
        << 0 << QStringList{hello, u"Bonjour"_s, u"Hallo"_s, u"Ciao"_s} << true
        << u"Replace the text of French, German and Italian with the English text?"_s;
    QTest::newRow("every translation, Cancel")
        << 0 << QStringList{hello, u"Bonjour"_s, u"Hallo"_s, u"Ciao"_s} << false
        << u"Replace the text of French, German and Italian with the English text?"_s;
    // French is empty and so has nothing to lose: the question names English and German only,
    // though the copy fills French too.
    QTest::newRow("two, from Italian")
        << 3 << QStringList{u"Hello"_s, {}, u"Hallo"_s, u"Ciao"_s} << true
        << u"Replace the text of English and German with the Italian text?"_s;
    // English is empty and German holds nothing but a marker, which leaves Italian as the one
    // translation to ask about.
    QTest::newRow("one, from French, Cancel")
        << 1 << QStringList{{}, u"Bonjour"_s, u"\\n<jc>\\n"_s, u"Ciao"_s} << false
        << u"Replace the text of Italian with the French text?"_s;
    // With no question the copy goes ahead, so the false in this row is an answer that is never
    // used.
    QTest::newRow("empty translations")
        << 0 << QStringList{hello, {}, {}, {}} << false << QString();
    // Blanks and formatting markers do not count as a translation, so they are replaced without a
    // question.
    QTest::newRow("blanks and markers")
        << 0 << QStringList{hello, u"  "_s, u"\\n<jr>\\n\\n<br>\\n"_s, u"\\n<dc=255,0,0>\\n"_s}
        << false << QString();
    // Two of the other boxes already hold the source's text and French is empty, so nothing would
    // be lost and nothing is asked.
    QTest::newRow("the same text already")
        << 2 << QStringList{u"Ja"_s, {}, u"Ja"_s, u"Ja"_s} << false << QString();
}

void TestCopyAndNames::copyAsksBeforeReplacing()
{
    QFETCH(int, source);
    QFETCH(QStringList, bodies);
    QFETCH(bool, replace);
    QFETCH(QString, question);

    for (int i = 0; i < 4; ++i) {
        body(i)->setText(bodies.at(i));
        // Each title is different, so the check at the end shows that the copy moves bodies and
        // leaves titles alone.
        line(u"txtTitle_%1"_s.arg(i))->setText(u"Title "_s + LanguageNames.at(i));
    }
    m_services->copy = replace;
    // The source's page is brought forward before the copy button that belongs to it is clicked.
    control<TabControl>(u"tabMain"_s)->setCurrentIndex(source);
    click(u"cmdCopy_%1"_s.arg(source));

    QCOMPARE(m_services->asked, question.isEmpty() ? QStringList() : QStringList{question});
    QVERIFY(m_services->messages.isEmpty());
    // The copy happens when nothing had to be asked or when the answer was Replace. For "empty
    // translations" the question is empty, so this is true although replace is false; for "one,
    // from French, Cancel" it is false and each box must keep its own text.
    const bool copied = question.isEmpty() || replace;
    for (int i = 0; i < 4; ++i) {
        const QString expected = copied ? bodies.at(source) : bodies.at(i);
        QCOMPARE(body(i)->Text(), expected);
        QCOMPARE(line(u"txtTitle_%1"_s.arg(i))->text(), u"Title "_s + LanguageNames.at(i));
    }
}

void TestCopyAndNames::copyUndoesPerBox()
{
    for (int i = 0; i < 4; ++i) {
        body(i)->setFocus();
        // The texts are typed, not set, so that each box has edits of its own to undo before the
        // copy arrives.
        QTest::keyClicks(body(i), LanguageNames.at(i) + u" text"_s);
    }
    m_services->copy = true;
    click(u"cmdCopy_0"_s);
    QCOMPARE(m_services->asked.size(), 1);
    for (int i = 1; i < 4; ++i)
        QCOMPARE(body(i)->Text(), u"English text"_s);

    // Undo in the German box takes back the German text alone.
    control<TabControl>(u"tabMain"_s)->setCurrentIndex(2);
    body(2)->setFocus();
    // One undo must bring back the whole of "German text": the copy counts as a single step in
    // each box it changed.
    QTest::keyClick(body(2), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(body(2)->Text(), u"German text"_s);
    QCOMPARE(body(1)->Text(), u"English text"_s);
    QCOMPARE(body(3)->Text(), u"English text"_s);
    QCOMPARE(body(0)->Text(), u"English text"_s);
}

void TestCopyAndNames::copyWithTheRealQuestion()
{
    // Built without services, so the question comes up as a real QMessageBox.
    frmMain window;
    window.show();
    auto *english = window.findChild<EditingBox *>(u"rtbText_0"_s);
    auto *french = window.findChild<EditingBox *>(u"rtbText_1"_s);
    english->setText(u"Hello"_s);
    french->setText(u"Bonjour"_s);
    auto *copy = window.findChild<QPushButton *>(u"cmdCopy_0"_s);

    // Cancel is the default: Enter keeps the French text.
    QStringList seen;
    // Must be called before the click. The modal box holds up mouseClick() until it is closed, and
    // the timer fires inside the box's own event loop to answer it. The value of replace is
    // copied, because answer() has returned by then; seen is a reference and outlives both calls.
    const auto answer = [&seen](bool replace) {
        QTimer::singleShot(0, [&seen, replace] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                seen.append(u"no question"_s);
                return;
            }
            QStringList buttons;
            // The ampersands that mark keyboard shortcuts are taken out, and the labels are sorted
            // because the order of the buttons depends on the platform's style.
            for (QAbstractButton *button : box->buttons())
                buttons.append(button->text().remove(u'&'));
            buttons.sort();
            seen.append(box->windowTitle() + u'|' + box->text() + u'|' + buttons.join(u',') + u'|' +
                        box->defaultButton()->text().remove(u'&'));
            if (replace) {
                for (QAbstractButton *button : box->buttons()) {
                    // The button is found by its role, so pressing it does not depend on its
                    // label.
                    if (box->buttonRole(button) == QMessageBox::AcceptRole)
                        button->click();
                }
            } else {
                // Return presses the default button, which is what shows that Cancel is the
                // default.
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
    };
    answer(false);
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(french->Text(), u"Bonjour"_s);
    answer(true);
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(french->Text(), u"Hello"_s);
    const QString asked =
        u"The Scrivant|Replace the text of French with the English text?|Cancel,Replace|Cancel"_s;
    QCOMPARE(seen, QStringList({asked, asked}));
}

void TestCopyAndNames::nameWithItsExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("schemaName");

    QTest::newRow("without") << u"intro"_s << u"intro.sch"_s << u"intro"_s;
    QTest::newRow("with") << u"intro.sch"_s << u"intro.sch"_s << u"intro"_s;
    // The extension is recognised in either case, and the file written still ends in small
    // letters.
    QTest::newRow("in capitals") << u"intro.SCH"_s << u"intro.sch"_s << u"intro"_s;
    // Only one extension is dropped: "intro.sch.sch" is the schema "intro.sch", whose file is
    // intro.sch.sch.
    QTest::newRow("twice") << u"intro.sch.sch"_s << u"intro.sch.sch"_s << u"intro.sch"_s;
}

void TestCopyAndNames::nameWithItsExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QFETCH(QString, schemaName);

    type(u"txtLoc"_s, m_dir.path());
    type(u"txtName"_s, typed);
    body(0)->setFocus();
    QTest::keyClicks(body(0), u"First"_s);
    click(u"cmdSave"_s);
    QVERIFY(m_services->silent());
    // The list must match exactly, so a second file, such as one with the extension doubled, fails
    // the test.
    QCOMPARE(filesUnder(m_dir.path()), QStringList{file});
    const QString path = m_dir.filePath(file);
    QCOMPARE(nameLineOf(path), schemaName.toLatin1());
    // Saving leaves the box as the writer typed it; the extension is dropped only for the schema's
    // name.
    QCOMPARE(line(u"txtName"_s)->text(), typed);

    // Saved again, it is the window's own file: nothing is asked.
    QTest::keyClicks(body(0), u" again"_s);
    click(u"cmdSave"_s);
    QVERIFY(m_services->silent());
    QVERIFY(contentsOf(path).contains("First again"));

    // The questions name the schema file once.
    QTest::keyClicks(body(0), u" and more"_s);
    click(u"cmdLoad"_s);
    QCOMPARE(m_services->asked,
             QStringList{u"Discard the unsaved changes and load "_s + schemaName + u".sch?"_s});
    // No yes has been given yet, so the load stops at the question and the unsaved words stay.
    QCOMPARE(body(0)->Text(), u"First again and more"_s);
    // Cleared so that the count below covers the second question alone.
    m_services->asked.clear();
    m_services->discardAndLoad = true;
    click(u"cmdLoad"_s);
    QCOMPARE(m_services->asked.size(), 1);
    QVERIFY(m_services->messages.isEmpty());
    // The words "and more" were never saved, so loading the file brings back the text of the
    // second save.
    QCOMPARE(body(0)->Text(), u"First again"_s);
    QCOMPARE(line(u"txtName"_s)->text(), typed);

    // Another window's file of that name is replaced only when the writer
    // says so.
    frmMain other(m_services.get());
    // This window shares the services but has neither loaded nor saved the file, so its save must
    // ask first.
    other.show();
    other.findChild<QLineEdit *>(u"txtLoc"_s)->setText(m_dir.path());
    other.findChild<QLineEdit *>(u"txtName"_s)->setText(typed);
    m_services->asked.clear();
    QTest::mouseClick(other.findChild<QPushButton *>(u"cmdSave"_s), Qt::LeftButton);
    QCOMPARE(m_services->asked, QStringList{m_dir.path() + u'/' + schemaName +
                                            u".sch already exists. Do you want to replace it?"_s});
    // The question was not answered with a yes, so the first window's text is still in the file.
    QVERIFY(contentsOf(path).contains("First again"));
}

void TestCopyAndNames::nameWithItsExtensionInTheRecoveryCopy()
{
    type(u"txtLoc"_s, m_dir.path());
    type(u"txtName"_s, u"intro.sch.sch"_s);
    body(0)->setFocus();
    QTest::keyClicks(body(0), u"Unsaved"_s);
    // Asks for the copy at once, so the test does not have to wait for one to be written.
    QVERIFY(control<RecoveryKeeper>(u"recoveryKeeper"_s)->writeNow());
    const QStringList copies = QDir(recoveryFolder()).entryList({u"*.recovery"_s}, QDir::Files);
    // init() emptied the folder, so the single copy is the one this window wrote.
    QCOMPARE(copies.size(), 1);
    const auto kept =
        decodeRecoveryCopy(contentsOf(QDir(recoveryFolder()).filePath(copies.first())));
    QVERIFY(kept);
    // The copy holds the schema's name, with one extension dropped, not the text of the name box.
    QCOMPARE(kept->document.schemaName, u"intro.sch"_s);
    QCOMPARE(kept->document.entry(Language::English).body, u"Unsaved"_s);

    // Restored in a later run, the copy names its file once, and the name
    // box gives that schema again.
    m_window->keepForNextStart();
    m_window.reset();
    // Declared before the window that points to it, so that it is destroyed after it.
    FakeServices services;
    services.restore = RestoreAnswer::Restore;
    frmMain next(&services);
    next.show();
    QVERIFY(next.offerRecovery());
    QCOMPARE(services.asked.size(), 1);
    QVERIFY2(services.asked.first().contains(u" of intro.sch.sch, written"_s),
             qPrintable(services.asked.first()));
    // The box must not show the bare schema name: "intro.sch" typed there means the schema
    // "intro", and the save below would then go to intro.sch.
    QCOMPARE(next.findChild<QLineEdit *>(u"txtName"_s)->text(), u"intro.sch.sch"_s);
    QTest::mouseClick(next.findChild<QPushButton *>(u"cmdSave"_s), Qt::LeftButton);
    QCOMPARE(services.messages, QList<FakeServices::Message>());
    QCOMPARE(filesUnder(m_dir.path()), QStringList{u"intro.sch.sch"_s});
    QCOMPARE(nameLineOf(m_dir.filePath(u"intro.sch.sch"_s)), QByteArray("intro.sch"));
}

void TestCopyAndNames::chosenFileWithTwoExtensions()
{
    // The chooser's name, its last four characters dropped, still ends in
    // ".sch": the box keeps the file's whole name, so that Save and Load
    // reach the file that was chosen.
    m_services->chosen = QDir::toNativeSeparators(m_dir.filePath(u"intro.sch.sch"_s));
    // The chooser's answer is the path set just above; the click puts its folder, with the closing
    // separator, and its name into the two boxes.
    click(u"cmdLoc"_s);
    QCOMPARE(line(u"txtLoc"_s)->text(), QDir::toNativeSeparators(m_dir.path() + u'/'));
    QCOMPARE(line(u"txtName"_s)->text(), u"intro.sch.sch"_s);
    click(u"cmdSave"_s);
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
    QCOMPARE(filesUnder(m_dir.path()), QStringList{u"intro.sch.sch"_s});

    m_services->chosen = QDir::toNativeSeparators(m_dir.filePath(u"intro.sch"_s));
    click(u"cmdLoc"_s);
    // Here the last four characters can go: "intro" does not end in the extension, so it leads
    // back to the same file.
    QCOMPARE(line(u"txtName"_s)->text(), u"intro"_s);

    // Opened as a file named on the command line or dropped, alike: it
    // loads, and a save goes back to it.
    m_window->openSchemaFile(m_dir.filePath(u"intro.sch.sch"_s));
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
    QCOMPARE(line(u"txtName"_s)->text(), u"intro.sch.sch"_s);
    body(0)->setFocus();
    QTest::keyClicks(body(0), u"Opened"_s);
    click(u"cmdSave"_s);
    // The window opened this file itself, so saving over it needs no question.
    QCOMPARE(m_services->asked, QStringList());
    QCOMPARE(filesUnder(m_dir.path()), QStringList{u"intro.sch.sch"_s});
    QVERIFY(contentsOf(m_dir.filePath(u"intro.sch.sch"_s)).contains("Opened"));
}

void TestCopyAndNames::nameReachingOutOfItsFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("loaded");

    const QString slash = u"The schema name holds a \"/\", which would "_s;
    const QString intoAnother = slash + u"save into another folder. Nothing was saved."_s;
    const QString fromAnother = slash + u"load from another folder. Nothing was loaded."_s;
    QTest::newRow("a subfolder") << u"sub/inner"_s << intoAnother << fromAnother;
    QTest::newRow("the parent") << u"../escaped"_s << intoAnother << fromAnother;
    // The extension does not hide the separator: the name is refused just as "sub/inner" is.
    QTest::newRow("with its extension") << u"sub/inner.sch"_s << intoAnother << fromAnother;
    const QString folderName = u"The schema name \"%1\" names a folder, not a schema file. "_s;
    QTest::newRow("dot") << u"."_s << folderName.arg(u"."_s) + u"Nothing was saved."_s
                         << folderName.arg(u"."_s) + u"Nothing was loaded."_s;
    QTest::newRow("dot dot") << u".."_s << folderName.arg(u".."_s) + u"Nothing was saved."_s
                             << folderName.arg(u".."_s) + u"Nothing was loaded."_s;
    // Taking ".sch" from "...sch" leaves "..", so the message names the parent folder and not what
    // was typed.
    QTest::newRow("dot dot with its extension")
        << u"...sch"_s << folderName.arg(u".."_s) + u"Nothing was saved."_s
        << folderName.arg(u".."_s) + u"Nothing was loaded."_s;
    // With the extension dropped nothing is left, so this counts as a missing name and gets that
    // message.
    QTest::newRow("the extension alone")
        << u".sch"_s << u"You must enter a schema file folder and schema name"_s
        << u"You must enter a schema file folder and schema name"_s;
}

void TestCopyAndNames::nameReachingOutOfItsFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, saved);
    QFETCH(QString, loaded);

    // The folder holds what such a name would reach: a subfolder, and files
    // beside it in its parent.
    const QString folder = m_dir.filePath(u"schemas"_s);
    // The subfolder exists, so a save to "sub/inner" could succeed there; only a check of the name
    // itself can stop it.
    QVERIFY(QDir().mkpath(folder + u"/sub"_s));
    // The schemas folder lies beside this file, so "../escaped" typed as a name would lead to it.
    QFile beside(m_dir.filePath(u"escaped.sch"_s));
    QVERIFY(beside.open(QIODevice::WriteOnly));
    beside.close();
    const QStringList before = filesUnder(m_dir.path());

    type(u"txtLoc"_s, folder);
    type(u"txtName"_s, name);
    body(0)->setFocus();
    QTest::keyClicks(body(0), u"Work"_s);
    click(u"cmdSave"_s);
    QCOMPARE(m_services->messages, QList<FakeServices::Message>({{u"The Scrivant"_s, saved}}));
    // The refusal is one message with no detail, unlike a failure to read or write, which names
    // the path.
    QCOMPARE(m_services->details, QStringList{QString()});
    QCOMPARE(m_services->asked, QStringList());
    QCOMPARE(filesUnder(m_dir.path()), before);
    // A refused save must not mark the work as saved.
    QVERIFY(m_window->isWindowModified());

    // At Load the refusal comes before the question about the unsaved work.
    m_services->messages.clear();
    m_services->details.clear();
    // The answer is set to yes so that a load that got past the name check would run and show in
    // the body below.
    m_services->discardAndLoad = true;
    click(u"cmdLoad"_s);
    QCOMPARE(m_services->messages, QList<FakeServices::Message>({{u"The Scrivant"_s, loaded}}));
    QCOMPARE(m_services->asked, QStringList());
    QCOMPARE(body(0)->Text(), u"Work"_s);
    QCOMPARE(line(u"txtName"_s)->text(), name);
    QCOMPARE(line(u"txtLoc"_s)->text(), folder);
}

void TestCopyAndNames::failuresShowCleanPaths_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("detail");

    // The %1 stands for the path, which the test fills in because the temporary folder has another
    // name in each run.
    QTest::newRow("Save") << u"cmdSave"_s << u"Could not write %1: No such file or directory."_s;
    QTest::newRow("Load") << u"cmdLoad"_s << u"Could not read %1: No such file or directory."_s;
}

void TestCopyAndNames::failuresShowCleanPaths()
{
    QFETCH(QString, command);
    QFETCH(QString, detail);

    // A folder that ends in its separator, as the chooser gives it, meets
    // the name's separator in the path; the message shows one.
    const QString missing = m_dir.filePath(u"missing"_s);
    type(u"txtLoc"_s, QDir::toNativeSeparators(missing + u'/'));
    type(u"txtName"_s, u"intro.sch"_s);
    // Nothing was typed into a body, so Load has no unsaved text to ask about and goes straight to
    // the failure.
    click(command);
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->details,
             QStringList{detail.arg(QDir::toNativeSeparators(missing + u"/intro.sch"_s))});
}

// Widgets need a full QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestCopyAndNames)
#include "test_copy_and_names.moc"
