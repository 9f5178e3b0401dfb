// The main window driven through its widgets: its controls as they stand at
// start, a writer's whole session from typing to saving and loading, the
// messages of failed commands, the schema location chooser, the question
// before closing a changed window, undo, and the tab strip.

#include "ControlText.h"
#include "FakeServices.h"
#include "TinyFileSystem.h"
#include "document/SchemaEntry.h"
#include "schema/SchemaFile.h"
#include "ui/CommandLine.h"
#include "ui/EditingBox.h"
#include "ui/PreviewBox.h"
#include "ui/TabControl.h"
#include "ui/WindowServices.h"
#include "ui/frmMain.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Answers the real modal dialogs as they open, in the order given; any other
// dialog that opens is rejected and remembered, so that a test never hangs.
class DialogAnswerer : public QObject
{
public:
    using Answer = std::function<void(QWidget *dialog)>;

    // A modal dialog runs its own event loop inside the click that opened it, so the test is held
    // up until the dialog closes. The timer goes on firing in that loop and does the answering.
    // The clock starts here and is not restarted, which gives the whole life of the object ten
    // seconds.
    DialogAnswerer()
    {
        m_clock.start();
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
        m_timer.start();
    }

    // Has to be called before the action that opens the dialog, because that action does not
    // return until the dialog is closed. Several answers may wait at once; they are used first in,
    // first out.
    void expect(Answer answer) { m_answers.append(std::move(answer)); }
    // Tells that each expected dialog has opened. An answer leaves the list just before it runs,
    // so its outcome has to be checked separately.
    bool allAnswered() const { return m_answers.isEmpty(); }

    // The window titles of dialogs that had no answer waiting or were still open after the time
    // was up. Tests compare it with an empty list.
    QStringList unexpected;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // An answer may wait for the dialog, and the dialog may take a moment
        // to close after it.
        if (m_answering || !modal || !modal->isVisible())
            return;
        // Past the limit even a dialog that was already answered is rejected. This covers an
        // answer that did not close its dialog, which would otherwise keep the test waiting.
        const bool expired = m_clock.hasExpired(10000);
        // The dialog answered last may still be visible for some polls. Leaving it alone keeps the
        // next answer for the next dialog.
        if (modal == m_answered && !expired)
            return;
        if (m_answers.isEmpty() || expired) {
            unexpected.append(modal->windowTitle());
            // Only a QDialog can be rejected; another modal widget is merely noted by its title.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        // An answer may itself run events, as the file dialog's answer does while it waits for the
        // Save button. The timer then calls poll() again, and this flag makes the inner call
        // return at once.
        m_answering = true;
        m_answered = modal;
        m_answers.takeFirst()(modal);
        m_answering = false;
    }

    QList<Answer> m_answers;
    bool m_answering = false;
    // A QPointer turns null when the dialog is deleted, so a later dialog that happens to get the
    // same address is not mistaken for the one already answered.
    QPointer<QWidget> m_answered;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// Asks through Qt's accessibility interface, so the result is the name that assistive software
// gets, and it may come from a caption or a property. It is empty when the control has no such
// interface.
QString accessibleNameOf(QWidget *control)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// There are 1440 twips to an inch. At 96 dots per inch a pixel is 15 twips, so 120 twips become 8
// pixels and 255 become 17.
int pixels(int twips, int dpi)
{
    return qRound(twips * dpi / 1440.0);
}

// A place in twips, left, top, width, height, as pixels on the window's
// screen: each edge on its own.
QRect pixelRect(const QWidget *window, const QRect &twips)
{
    // Width and height come from the rounded far edge minus the rounded near edge, so controls
    // that share an edge in twips share it in pixels too. At 96 dots per inch a width of 10 twips
    // from 10 gives edges of 0.67 and 1.33, both rounded to 1, and so a width of 0, where rounding
    // the width alone would give 1.
    const int dpiX = window->logicalDpiX();
    const int dpiY = window->logicalDpiY();
    const int left = pixels(twips.x(), dpiX);
    const int top = pixels(twips.y(), dpiY);
    return {left, top, pixels(twips.x() + twips.width(), dpiX) - left,
            pixels(twips.y() + twips.height(), dpiY) - top};
}

QString schemaFile(const QTemporaryDir &dir, const QString &name)
{
    // Builds the path only; the file need not exist. Tests use it for files to be written, to be
    // missed and to be refused.
    return dir.filePath(name + u".sch"_s);
}

// The folder as txtLoc takes it for a file inside it: native separators,
// ending in one.
QString nativeFolder(const QTemporaryDir &dir)
{
    // The form the window puts into txtLoc after the chooser, a drop or a file given at start.
    // Tests that type the folder use dir.path(), which has no separator at the end, so the two
    // must not be mixed up in a comparison.
    return QDir::toNativeSeparators(dir.path() + u'/');
}

void replaceText(QWidget *box, const QString &text)
{
    // Goes through key events, so the box reacts as it does to a user. Typing over the selection
    // replaces it, but an empty text types nothing and would leave the old text in place, hence
    // the Delete key for that case.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

// Writes a schema file through the file writer, as another window would.
void writeSchema(const QString &folder, const QString &name, const SchemaDocument &content)
{
    // The fixed date and time make the written file the same in each run. A failed save ends only
    // this helper, and the calling test goes on with the failure recorded.
    SchemaDocument document = content;
    document.folder = folder;
    document.schemaName = name;
    const SaveResult saved = saveSchema(document, QDateTime(QDate(2005, 9, 1), QTime(14, 5, 9)));
    QVERIFY2(saved.saved, qPrintable(saved.message));
}

// A file that cannot be opened reads as empty. In replaceQuestion() this lets the state before
// saving be taken in the same way for a file that does not exist yet.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fills English only; the titles and bodies of the other three languages stay empty. Loading such
// a document must therefore empty whatever those boxes held before.
SchemaDocument schemaWith(const QString &font, const QString &englishTitle,
                          const QString &englishBody)
{
    SchemaDocument document;
    document.fontName = font;
    document.entry(Language::English) = {englishTitle, englishBody};
    return document;
}

// The [*] is Qt's place for the mark of a changed window. windowTitle() returns it unreplaced, so
// the expected text has to contain it.
const QString Caption = u"The Scrivant by Tallowmark[*]"_s;
const QString PreviewToolTip = u"This is what your text will look like in-game"_s;
// These messages are compared letter by letter with what the window passes to its services or
// shows in a real box, so a change to the wording in the window has to be made here as well.
const QString MissingLocation = u"You must enter a schema file folder and schema name"_s;
const QString SaveFailed = u"An error occured"_s;
const QString LoadFailed = u"An error occured - the file probably didn't exist"_s;
const QString ColourCheck = u"You must enter values between 0 and 255 for the RGB boxes."_s;
const QStringList LanguageNames = {u"English"_s, u"French"_s, u"German"_s, u"Italian"_s};

} // namespace

// Most tests drive the window of init(), whose FakeServices records messages and questions and
// gives the answers set beforehand. Two tests build a window without services and answer its real
// dialogs through DialogAnswerer. Pages 0 to 3 hold the editing controls and 4 to 7 the previews;
// the number in a control's name ties it to its language. QTest delivers events to the named
// widget directly, so controls on pages that are not in front can be used too.
class TestFrmMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void window();
    void initialControls_data();
    void initialControls();
    void fontList();
    void focusOrder();
    void tabWalksTheEnglishPage();
    void previewToolTips();
    void faultyMarkerToolTip();

    void writersSession();
    void failedCommands_data();
    void failedCommands();
    void colourCheck_data();
    void colourCheck();
    void loadStopsAtTheFirstFaultySection();

    void chooser_data();
    void chooser();
    void chooserWithTheRealFileDialog();
    void realMessageBoxes();

    void closeQuestion_data();
    void closeQuestion();
    void closeWithoutChanges();

    void loadQuestion_data();
    void loadQuestion();
    void replaceQuestion_data();
    void replaceQuestion();
    void fontOutsideTheList();
    void sectionWithoutTitleEmptiesTheTitle();
    void longTexts();
    void colourBoxSelectsOnFocus_data();
    void colourBoxSelectsOnFocus();
    void refusedSaves_data();
    void refusedSaves();
    void saveOnAFullDisk();
    void loadRefusesWhatIsNoFile_data();
    void loadRefusesWhatIsNoFile();

    void fileAtStart_data();
    void fileAtStart();
    void dropSchemaFile_data();
    void dropSchemaFile();
    void dropOtherThings_data();
    void dropOtherThings();
    void failedOpenChangesNothing_data();
    void failedOpenChangesNothing();
    void entryIsWhatTheControlsShow();
    void markerButtonsShowTheirFlags();
    void zoom();

    void undoMarkerInsertion();
    void undoEnter();
    void caretAfterUndoAndRedo_data();
    void caretAfterUndoAndRedo();
    void tabSwitching();

private:
    template <typename T> T *control(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }
    EditingBox *box(int index) const { return control<EditingBox>(u"rtbText_%1"_s.arg(index)); }
    // Any box of the rtbText array, editing or preview.
    RichTextBox *anyBox(int index) const
    {
        // Editing and preview boxes are different widget types. The box is found as a plain
        // QWidget and RichTextBox::of() gives the interface they share, which lets loops run over
        // the numbers 0 to 7.
        return RichTextBox::of(control<QWidget>(u"rtbText_%1"_s.arg(index)));
    }
    PreviewBox *previewBox(int index) const
    {
        return control<PreviewBox>(u"rtbText_%1"_s.arg(index));
    }
    QPushButton *button(const QString &name) const { return control<QPushButton>(name); }
    QLineEdit *line(const QString &name) const { return control<QLineEdit>(name); }
    void showWindow(frmMain &window);

    // Declared before m_window so that it is destroyed after it: the window was given a raw
    // pointer to these services.
    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<frmMain> m_window;
    // The data folder of every window here: recovery copies stay out of the
    // user's own.
    QTemporaryDir m_data;
};

// Runs once, before init() builds the first window, so the variable is in place when that window
// is made.
void TestFrmMain::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
}

void TestFrmMain::init()
{
    m_services = std::make_unique<FakeServices>();
    // A new window for each row of data, so text, undo history and the file a window belongs to do
    // not carry over from one row to the next.
    m_window = std::make_unique<frmMain>(m_services.get());
    showWindow(*m_window);
}

// The window goes before the services it points to. Messages are not checked here, since many
// tests cause them on purpose; each of those compares them itself.
void TestFrmMain::cleanup()
{
    m_window.reset();
    m_services.reset();
}

void TestFrmMain::showWindow(frmMain &window)
{
    window.show();
    window.activateWindow();
    // Checks on the focus and on shortcuts need an active window, and activation arrives some time
    // after the request.
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

void TestFrmMain::window()
{
    QCOMPARE(m_window->windowTitle(), Caption);
    QVERIFY(!m_window->isWindowModified());
    // The minimum and the maximum equal the size, so the window cannot be resized. At 96 dots per
    // inch 6315 by 7065 twips are 421 by 471 pixels.
    const QSize client = pixelRect(m_window.get(), QRect(0, 0, 6315, 7065)).size();
    QCOMPARE(m_window->size(), client);
    QCOMPARE(m_window->minimumSize(), client);
    QCOMPARE(m_window->maximumSize(), client);

    auto *tabMain = control<TabControl>(u"tabMain"_s);
    QVERIFY(tabMain);
    QCOMPARE(tabMain->currentIndex(), 0);
    QCOMPARE(tabMain->count(), 8);
    const QStringList captions = {u"English"_s,       u"French"_s,         u"German"_s,
                                  u"Italian"_s,       u"English Parsed"_s, u"French Parsed"_s,
                                  u"German Parsed"_s, u"Italian Parsed"_s};
    const int rowHeight = pixels(360, m_window->logicalDpiY());
    for (int index = 0; index < 8; ++index) {
        QCOMPARE(tabMain->tabText(index), captions.at(index));
        // Two rows of four, each tab a quarter of the width.
        const QRect tab = tabMain->tabRect(index);
        // The whole-number division comes first: tabs 0 to 3 give 0 and lie in the top row, tabs 4
        // to 7 give 1 and lie one row height lower.
        QCOMPARE(tab.top(), index / 4 * rowHeight);
        QCOMPARE(tab.height(), rowHeight);
        // A width that four does not divide leaves pixels over, so a tab may be one pixel off a
        // quarter. The left edges are exact: for 409 pixels they are 0, 102, 204 and 306.
        QVERIFY(qAbs(tab.width() - tabMain->width() / 4) <= 1);
        QCOMPARE(tab.left(), tabMain->width() * (index % 4) / 4);
    }
    QVERIFY(!tabMain->page(0)->isHidden());
    QCOMPARE(QApplication::focusWidget(), line(u"txtLoc"_s));
}

void TestFrmMain::initialControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("accessibleName");

    // The object name doubles as the name of the row, so a failure tells which control is wrong.
    // The position is relative to the named container, and frmMain stands for the window itself.
    const auto row = [](const QString &name, const QString &container, QRect twips,
                        const QString &caption, const QString &toolTip, bool enabled,
                        const QString &accessibleName) {
        QTest::newRow(qPrintable(name))
            << name << container << twips << caption << toolTip << enabled << accessibleName;
    };
    const QString window = u"frmMain"_s;
    const QString frame = u"Frame1"_s;
    const QString tab = u"tabMain"_s;

    row(u"Frame1"_s, window, {120, 0, 6135, 1455}, u"Schema"_s, {}, true, u"Schema"_s);
    row(u"Label1"_s, frame, {120, 240, 5895, 255}, u"Schema File Folder:"_s, {}, true,
        u"Schema File Folder:"_s);
    row(u"txtLoc"_s, frame, {120, 480, 5535, 285}, {},
        u"Folder where the schema file will be saved to"_s, true, u"Schema File Folder"_s);
    row(u"cmdLoc"_s, frame, {5640, 480, 375, 255}, u"..."_s, {}, true,
        u"Choose a schema location and name"_s);
    row(u"Label2"_s, frame, {120, 840, 5895, 255}, u"Schema Name: (Do not include extension)"_s, {},
        true, u"Schema Name: (Do not include extension)"_s);
    row(u"txtName"_s, frame, {120, 1080, 5895, 285}, {},
        u"The name of the schema file. No file extension is needed as it is added "
        u"automatically."_s,
        true, u"Schema Name"_s);
    row(u"Label4"_s, window, {120, 1560, 495, 255}, u"Font:"_s, {}, true, u"Font:"_s);
    // "Font" is the text the box shows at start and not an entry of its list; fontList() checks
    // that the current index is -1.
    row(u"cboFont"_s, window, {720, 1560, 1575, 315}, u"Font"_s, u"Fonts compatible with D:OR"_s,
        true, u"Font"_s);
    row(u"cmdSave"_s, window, {2400, 1560, 1215, 255}, u"Save Schema"_s,
        u"Save the Current Schema File"_s, true, u"Save Schema"_s);
    row(u"cmdLoad"_s, window, {3720, 1560, 1215, 255}, u"Load Schema"_s, u"Load a Schema File"_s,
        true, u"Load Schema"_s);
    // The expected accessible name of the tab control is the caption of the tab in front, English
    // at start.
    row(u"tabMain"_s, window, {120, 1920, 6135, 5055}, {}, PreviewToolTip, true, u"English"_s);

    const QStringList copyToolTips = {
        u"This copies the text currently in English to the French, German and Italian "
        u"sections."_s,
        u"This copies the text currently in French to the English, German and Italian "
        u"sections."_s,
        u"This copies the text currently in German to the French, English and Italian "
        u"sections."_s,
        u"This copies the text currently in Italian to the French, German and English "
        u"sections."_s,
    };
    const QStringList letters = {u"R"_s, u"G"_s, u"B"_s};
    const QStringList components = {u"Red"_s, u"Green"_s, u"Blue"_s};
    // One set of controls for each language. Most carry the language number, but the three colour
    // boxes are numbered through, 3 * i + c, so the French green box is txtColor_4.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i);
        row(u"cmdLeftJus_"_s + n, tab, {120, 720, 975, 255}, u"Left Justify"_s,
            u"Adds Left Justified Markers"_s, true, u"Left Justify"_s);
        row(u"cmdRightJus_"_s + n, tab, {1080, 720, 975, 255}, u"Right Justify"_s,
            u"Adds Right Justified Markers"_s, true, u"Right Justify"_s);
        row(u"cmdCent_"_s + n, tab, {120, 960, 975, 255}, u"Center"_s, u"Adds Centered Markers"_s,
            true, u"Center"_s);
        // The English tool tip spells "colour" and the other three "color", so the expected text
        // depends on the language.
        row(u"cmdColor_"_s + n, tab, {1080, 960, 975, 255}, u"Colour"_s,
            i == 0 ? u"Unlocks RGB Boxes for colour choice"_s
                   : u"Unlocks RGB Boxes for color choice"_s,
            true, u"Colour"_s);
        for (int c = 0; c < 3; ++c) {
            const QString k = QString::number(3 * i + c);
            row(u"Label5_"_s + k, tab, {2160 + 720 * c, 720, 255, 255}, letters.at(c), {}, true,
                letters.at(c));
            // The colour boxes and their OK button start disabled and holding 0. The Colour button
            // of the same page enables them.
            row(u"txtColor_"_s + k, tab, {2280 + 720 * c, 720, 495, 285}, u"0"_s, {}, false,
                components.at(c));
        }
        row(u"cmdOK_"_s + n, tab, {2280, 960, 1935, 255}, u"OK"_s, u"Adds Colour Markers"_s, false,
            u"OK"_s);
        row(u"cmdCopy_"_s + n, tab, {4320, 720, 1455, 495}, u"Copy Text to all Other Languages"_s,
            copyToolTips.at(i), true, u"Copy Text to all Other Languages"_s);
        row(u"Label3_"_s + n, tab, {120, 1320, 495, 255}, u"Title:"_s, {}, true, u"Title:"_s);
        row(u"txtTitle_"_s + n, tab, {600, 1320, 5175, 285}, {},
            u"Title to appear at the top of your text."_s, true, u"Title"_s);
        row(u"rtbText_"_s + n, tab, {120, 1680, 5655, 3255}, {},
            u"Type your text here. This text will be modified and saved to the schema file. You "
            u"may add special syntax here manually."_s,
            true, LanguageNames.at(i) + u" text"_s);
        // Previews have the numbers 4 to 7 and start at the top of the page, where the editing
        // pages have their buttons. Only the English and French ones have a tool tip.
        row(u"rtbText_"_s + QString::number(i + 4), tab, {120, 720, 5655, 4215}, {},
            i < 2 ? PreviewToolTip : QString(), true, LanguageNames.at(i) + u" preview"_s);
    }
}

void TestFrmMain::initialControls()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    QFETCH(bool, enabled);
    QFETCH(QString, accessibleName);

    auto *widget = control<QWidget>(name);
    QVERIFY2(widget, qPrintable(name));
    // findChild() looks below the window and does not find the window itself, so its own name is
    // handled apart.
    QWidget *parent = container == u"frmMain" ? m_window.get() : control<QWidget>(container);
    // The controls of the tab pages sit deeper than directly in tabMain, so the check is for an
    // ancestor and not for the direct parent. mapTo() further down needs this too: its target has
    // to be an ancestor of the widget.
    QVERIFY(parent && parent->isAncestorOf(widget));

    QCOMPARE(captionOf(widget), caption);
    QCOMPARE(widget->toolTip(), toolTip);
    QCOMPARE(widget->isEnabled(), enabled);
    QCOMPARE(accessibleNameOf(widget), accessibleName);
    QCOMPARE(QRect(widget->mapTo(parent, QPoint(0, 0)), widget->size()),
             pixelRect(m_window.get(), twips));
}

void TestFrmMain::fontList()
{
    auto *cboFont = control<QComboBox>(u"cboFont"_s);
    QVERIFY(cboFont->isEditable());
    QStringList items;
    for (int item = 0; item < cboFont->count(); ++item)
        items.append(cboFont->itemText(item));
    // The order counts beyond this test: others pick an entry by number, such as 2 for SmallFont10
    // and 3 for MediumFont14.
    QCOMPARE(items, QStringList({u"Papyrus14"_s, u"Papyrus20"_s, u"SmallFont10"_s,
                                 u"MediumFont14"_s, u"MediumFont16"_s}));
    QCOMPARE(cboFont->currentIndex(), -1);

    // Typed text stays as typed: neither completed from the list nor added.
    cboFont->setFocus();
    // "Papyrus" is the beginning of two entries, so completion or a snap to a near entry would
    // show as a longer text. The unchanged count shows that Return adds nothing to the list.
    replaceText(cboFont, u"Papyrus"_s);
    QTest::keyClick(cboFont, Qt::Key_Return);
    QCOMPARE(cboFont->currentText(), u"Papyrus"_s);
    QCOMPARE(cboFont->count(), 5);
}

// The order is spread over the pages: the tab control and the eight text boxes come directly after
// the folder box, and the buttons, titles and colour boxes follow much later. Hidden pages and
// disabled controls count here, because the chain is read straight from the widgets and not walked
// with the Tab key.
void TestFrmMain::focusOrder()
{
    // The places that take the focus, in order; labels and the frame hold
    // the places between them.
    QStringList expected = {u"txtLoc"_s};
    expected << u"tabMain"_s;
    for (int index = 0; index < 8; ++index)
        expected << u"rtbText_%1"_s.arg(index);
    expected << u"txtName"_s << u"cmdLeftJus_0"_s << u"txtTitle_0"_s << u"cmdCent_0"_s
             << u"cmdRightJus_0"_s << u"cmdColor_0"_s << u"txtTitle_1"_s << u"txtTitle_2"_s
             << u"txtTitle_3"_s;
    for (int i = 1; i < 4; ++i)
        expected << u"cmdColor_%1"_s.arg(i) << u"cmdRightJus_%1"_s.arg(i) << u"cmdCent_%1"_s.arg(i)
                 << u"cmdLeftJus_%1"_s.arg(i);
    expected << u"cboFont"_s << u"cmdLoad"_s << u"cmdSave"_s;
    for (int k = 0; k < 12; ++k)
        expected << u"txtColor_%1"_s.arg(k);
    expected << u"cmdOK_3"_s << u"cmdOK_2"_s << u"cmdOK_0"_s << u"cmdOK_1"_s;
    for (int i = 0; i < 4; ++i)
        expected << u"cmdCopy_%1"_s.arg(i);
    expected << u"cmdLoc"_s;

    QStringList chain;
    QWidget *start = line(u"txtLoc"_s);
    QWidget *widget = start;
    // The focus chain is a ring, so the walk ends when it is back at txtLoc; testing at the end of
    // the loop lets the first widget be taken. The ring also holds labels, frames and inner parts
    // of controls, which the filter on the expected names passes over.
    do {
        if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != start);
    QCOMPARE(chain, expected);

    QStringList labels = {u"Frame1"_s, u"Label1"_s, u"Label2"_s, u"Label4"_s};
    for (int i = 0; i < 4; ++i)
        labels << u"Label3_%1"_s.arg(i);
    for (int k = 0; k < 12; ++k)
        labels << u"Label5_%1"_s.arg(k);
    // Labels and the frame are part of the ring but must not stop the Tab key.
    for (const QString &name : labels)
        QVERIFY2(control<QWidget>(name)->focusPolicy() == Qt::NoFocus, qPrintable(name));
}

void TestFrmMain::tabWalksTheEnglishPage()
{
    // On the English page at start the Tab key skips the hidden pages and the
    // disabled colour entry, and comes round to the folder again.
    const QStringList expected = {
        u"tabMain"_s,   u"rtbText_0"_s,     u"txtName"_s,    u"cmdLeftJus_0"_s, u"txtTitle_0"_s,
        u"cmdCent_0"_s, u"cmdRightJus_0"_s, u"cmdColor_0"_s, u"cboFont"_s,      u"cmdLoad"_s,
        u"cmdSave"_s,   u"cmdCopy_0"_s,     u"cmdLoc"_s,     u"txtLoc"_s,
    };
    QStringList walked;
    for (qsizetype step = 0; step < expected.size(); ++step) {
        // Each key goes to the control that has the focus at that moment, so one wrong step shows
        // in the rest of the list as well. The fourteen steps go once round and end at txtLoc,
        // where the window starts.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // An editable combo box hands its focus to its text field.
        if (qobject_cast<QComboBox *>(focus->parentWidget()))
            focus = focus->parentWidget();
        walked << focus->objectName();
    }
    QCOMPARE(walked, expected);
    // Tab in an editing box moves on; it types nothing.
    QVERIFY(box(0)->Text().isEmpty());

    // Going back from the folder box reaches cmdLoc, the last stop before it, which shows that the
    // ring closes in both directions.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"cmdLoc"_s);
}

void TestFrmMain::previewToolTips()
{
    auto *tabMain = control<TabControl>(u"tabMain"_s);
    // What shows when the mouse rests on a preview box: only the English and
    // French ones have a tool tip, and the others do not borrow the tab
    // control's.
    for (int i = 0; i < 4; ++i) {
        tabMain->setCurrentIndex(4 + i);
        QWidget *viewport = previewBox(4 + i)->viewport();
        const QPoint middle = viewport->rect().center();
        // A tool tip hides with a delay. Without the wait, the one from the page before could
        // still be showing and be read as the answer of this box.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        // The event is sent by hand, so the test need not wait for the pointer to rest. Qt offers
        // a tool tip event that a widget leaves unhandled to its parents, which is how a preview
        // could show the tab control's text.
        QHelpEvent help(QEvent::ToolTip, middle, viewport->mapToGlobal(middle));
        QApplication::sendEvent(viewport, &help);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QCOMPARE(shown, i < 2 ? PreviewToolTip : QString());
    }
    QToolTip::hideText();
}

void TestFrmMain::faultyMarkerToolTip()
{
    EditingBox *english = box(0);
    QTest::keyClicks(english, u"Hi \\n<dc=300,0,0>\\n"_s);
    // Position 10 falls inside the number 300: "Hi " takes 0 to 2 and the marker begins at 3, with
    // its first digit at 9. One pixel to the right of the caret's place puts the point on the
    // character that follows it.
    const auto toolTipAt = [english](int position) {
        QTextCursor cursor(english->document());
        cursor.setPosition(position);
        const QPoint point = english->cursorRect(cursor).center() + QPoint(1, 0);
        QToolTip::hideText();
        // The waiting macros leave the function without a value, which a lambda returning a text
        // cannot do. A marker text is returned instead, and the comparison for position 1 would
        // fail on it.
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
            return u"<still showing>"_s;
        QWidget *viewport = english->viewport();
        QHelpEvent help(QEvent::ToolTip, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Over a colour marker's number that the game cannot take, the box says
    // what is wrong; elsewhere it shows its own tool tip.
    const QString overMarker = toolTipAt(10);
    QVERIFY(!overMarker.isEmpty());
    QVERIFY(overMarker != english->toolTip());
    QCOMPARE(toolTipAt(1), english->toolTip());
    QToolTip::hideText();
}

void TestFrmMain::writersSession()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    QTest::keyClicks(line(u"txtLoc"_s), dir.path());
    QTest::keyClicks(line(u"txtName"_s), u"intro"_s);
    auto *cboFont = control<QComboBox>(u"cboFont"_s);
    cboFont->setFocus();
    replaceText(cboFont, u"smallfont10"_s);
    QVERIFY(m_window->isWindowModified());

    QTest::keyClicks(line(u"txtTitle_0"_s), u"Welcome"_s);
    EditingBox *english = box(0);
    english->setFocus();
    QTest::keyClicks(english, u"Hello"_s);
    // The button inserts the centring marker at the caret and hands the focus back to the box, so
    // that typing can go on. "Hello" is 5 characters and the marker 8, which puts the caret at 13.
    QTest::mouseClick(button(u"cmdCent_0"_s), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), english);
    QCOMPARE(english->SelStart(), 13);
    QTest::keyClicks(english, u"there"_s);
    QTest::keyClick(english, Qt::Key_Return);
    QCOMPARE(english->Text(), u"Hello\\n<jc>\\nthere\\n<br>\\n"_s);

    QTest::mouseClick(button(u"cmdColor_0"_s), Qt::LeftButton);
    for (int k = 0; k < 3; ++k)
        QVERIFY(line(u"txtColor_%1"_s.arg(k))->isEnabled());
    QVERIFY(button(u"cmdOK_0"_s)->isEnabled());
    // The middle box is left at its 0, which ends up as the green part of 255,0,128. After OK the
    // three boxes are back at 0 and disabled again, ready for the next colour.
    replaceText(line(u"txtColor_0"_s), u"255"_s);
    replaceText(line(u"txtColor_2"_s), u"128"_s);
    QTest::mouseClick(button(u"cmdOK_0"_s), Qt::LeftButton);
    for (int k = 0; k < 3; ++k) {
        QVERIFY(!line(u"txtColor_%1"_s.arg(k))->isEnabled());
        QCOMPARE(line(u"txtColor_%1"_s.arg(k))->text(), u"0"_s);
    }
    QVERIFY(!button(u"cmdOK_0"_s)->isEnabled());
    QCOMPARE(QApplication::focusWidget(), english);
    QTest::keyClicks(english, u"red"_s);
    // The second click on Colour takes no entry. It ends the colour by inserting the marker with
    // 0,0,0, the last one in the expected markup.
    QTest::mouseClick(button(u"cmdColor_0"_s), Qt::LeftButton);

    const QString markup =
        u"Hello\\n<jc>\\nthere\\n<br>\\n\\n<dc=255,0,128>\\nred\\n<dc=0,0,0>\\n"_s;
    QCOMPARE(english->Text(), markup);

    // The preview follows every change, with the markers rendered.
    PreviewBox *preview = previewBox(4);
    // In the preview the centring marker leaves no text, the br marker is a carriage return and a
    // colour marker is spelled out with its three numbers. The carriage return makes two
    // paragraphs, and both are centred: the alignment outlasts the line break.
    QCOMPARE(preview->Text(), u"Hellothere\r(R:255,G:0,B:128) red(R:0,G:0,B:0) "_s);
    QTextDocument *rendered = preview->document();
    QCOMPARE(rendered->blockCount(), 2);
    QVERIFY(rendered->firstBlock().blockFormat().alignment() & Qt::AlignHCenter);
    QVERIFY(rendered->lastBlock().blockFormat().alignment() & Qt::AlignHCenter);
    QTextCursor cursor(rendered);
    const int red = int(preview->Text().indexOf(u"red"_s));
    // charFormat() describes the character before the cursor, so one position past the start of
    // "red" reads the format of its first letter.
    cursor.setPosition(red + 1);
    QCOMPARE(cursor.charFormat().foreground().color(), QColor(255, 0, 128));

    // Copying fills the other three languages; their titles stay.
    QTest::keyClicks(line(u"txtTitle_3"_s), u"Benvenuto"_s);
    QTest::mouseClick(button(u"cmdCopy_0"_s), Qt::LeftButton);
    for (int i = 1; i < 4; ++i) {
        QCOMPARE(box(i)->Text(), markup);
        QCOMPARE(anyBox(4 + i)->Text(), preview->Text());
    }
    QCOMPARE(line(u"txtTitle_1"_s)->text(), QString());
    QCOMPARE(line(u"txtTitle_3"_s)->text(), u"Benvenuto"_s);
    // Makes the French body differ from the other copies, so that a language saved or loaded in
    // the wrong place would show in the comparison at the end.
    QTest::keyClicks(box(1), u" fin"_s);

    english->setFocus();
    // The shortcut is pressed in the editing box and must reach the window's save command from
    // there instead of being taken by the box.
    QTest::keyClick(english, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
    QVERIFY(QFile::exists(schemaFile(dir, u"intro"_s)));
    QVERIFY(!m_window->isWindowModified());

    // A fresh window reads the schema back.
    FakeServices services;
    frmMain fresh(&services);
    showWindow(fresh);
    const auto in = [&fresh](const QString &name) { return fresh.findChild<QWidget *>(name); };
    QTest::keyClicks(in(u"txtLoc"_s), dir.path());
    QTest::keyClicks(in(u"txtName"_s), u"intro"_s);
    QTest::keyClick(in(u"txtName"_s), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(services.messages, QList<FakeServices::Message>());
    QVERIFY(!fresh.isWindowModified());

    // The font comes back as the list spells it.
    QCOMPARE(qobject_cast<QComboBox *>(in(u"cboFont"_s))->currentText(), u"SmallFont10"_s);
    QCOMPARE(qobject_cast<QComboBox *>(in(u"cboFont"_s))->currentIndex(), 2);
    QCOMPARE(qobject_cast<QLineEdit *>(in(u"txtLoc"_s))->text(), dir.path());
    QCOMPARE(qobject_cast<QLineEdit *>(in(u"txtName"_s))->text(), u"intro"_s);
    for (int i = 0; i < 4; ++i) {
        const QString title = u"txtTitle_%1"_s.arg(i);
        QCOMPARE(qobject_cast<QLineEdit *>(in(title))->text(), line(title)->text());
        // The preview is compared together with the body: loading has to render it too, not just
        // fill the editing box.
        for (int index : {i, i + 4}) {
            const QString name = u"rtbText_%1"_s.arg(index);
            QCOMPARE(RichTextBox::of(in(name))->Text(), anyBox(index)->Text());
        }
    }
}

void TestFrmMain::failedCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("folder"); // "<temp>" is a temporary folder
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    const QString save = u"cmdSave"_s;
    const QString load = u"cmdLoad"_s;
    const QString temp = u"<temp>"_s;
    const QString title = u"The Scrivant"_s;
    QTest::newRow("save without folder")
        << save << QString() << u"intro"_s << title << MissingLocation;
    QTest::newRow("save without name") << save << temp << QString() << title << MissingLocation;
    QTest::newRow("load without folder")
        << load << QString() << u"intro"_s << title << MissingLocation;
    QTest::newRow("load without name") << load << temp << QString() << title << MissingLocation;
    // The folder below the temporary one is not created, so the path is complete but writing to it
    // must fail. The two messages differ: a command without a folder or name stops before it
    // touches the disk.
    QTest::newRow("save into a missing folder")
        << save << u"<temp>/missing"_s << u"intro"_s << title << SaveFailed;
    QTest::newRow("load a missing file") << load << temp << u"absent"_s << title << LoadFailed;
}

void TestFrmMain::failedCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    folder.replace(u"<temp>"_s, dir.path());
    QTest::keyClicks(line(u"txtLoc"_s), folder);
    QTest::keyClicks(line(u"txtName"_s), name);
    QTest::keyClicks(line(u"txtTitle_0"_s), u"Welcome"_s);
    QTest::keyClicks(box(0), u"Hello"_s);
    // The title and body typed above count as unsaved work. Agreeing to discard them beforehand
    // lets the load go on to the failure that the row is about.
    m_services->discardAndLoad = true;

    QTest::mouseClick(button(command), Qt::LeftButton);
    QCOMPARE(m_services->messages, QList<FakeServices::Message>({{title, message}}));

    // Nothing was written, and the window is as it was.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QCOMPARE(line(u"txtLoc"_s)->text(), folder);
    QCOMPARE(line(u"txtName"_s)->text(), name);
    QCOMPARE(line(u"txtTitle_0"_s)->text(), u"Welcome"_s);
    QCOMPARE(box(0)->Text(), u"Hello"_s);
    QVERIFY(m_window->isWindowModified());
}

void TestFrmMain::colourCheck_data()
{
    QTest::addColumn<QString>("red");
    QTest::addColumn<bool>("passes");

    // The entry is rounded before the limits are checked: 255.5 becomes 256 and is refused, 255.4
    // becomes 255 and passes. The passing rows come to 255 in different spellings, so one expected
    // marker serves them all.
    QTest::newRow("above 255") << u"256"_s << false;
    QTest::newRow("rounds up past 255") << u"255.5"_s << false;
    QTest::newRow("letters") << u"abc"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("rounds down to 255") << u"255.4"_s << true;
    QTest::newRow("blanks around") << u" 255 "_s << true;
    QTest::newRow("leading zeros") << u"00255"_s << true;
    QTest::newRow("a zero fraction") << u"255.0"_s << true;
}

void TestFrmMain::colourCheck()
{
    QFETCH(QString, red);
    QFETCH(bool, passes);

    QTest::keyClicks(box(1), u"Salut"_s);
    QTest::mouseClick(button(u"cmdColor_1"_s), Qt::LeftButton);
    // Colour boxes are numbered through, three to a language, so French red is 3 * 1 + 0.
    QLineEdit *redBox = line(u"txtColor_3"_s);
    replaceText(redBox, red);
    QTest::mouseClick(button(u"cmdOK_1"_s), Qt::LeftButton);

    // A refused entry stays in its box, and the boxes and OK stay enabled, so the user can correct
    // it. The body gets no marker.
    if (!passes) {
        QCOMPARE(m_services->messages, QList<FakeServices::Message>({{u"Error."_s, ColourCheck}}));
        QCOMPARE(box(1)->Text(), u"Salut"_s);
        QCOMPARE(redBox->text(), red);
        QVERIFY(redBox->isEnabled());
        QVERIFY(button(u"cmdOK_1"_s)->isEnabled());
        return;
    }
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
    // The marker holds the number the check read, in plain digits.
    QCOMPARE(box(1)->Text(), u"Salut\\n<dc=255,0,0>\\n"_s);
    QCOMPARE(redBox->text(), u"0"_s);
    QVERIFY(!redBox->isEnabled());
    QVERIFY(!button(u"cmdOK_1"_s)->isEnabled());
    // The other languages' colour entries are untouched.
    QVERIFY(!line(u"txtColor_0"_s)->isEnabled());
    QVERIFY(box(0)->Text().isEmpty());
}

// The file is written by hand, because the case needs a file that ends before its Italian section.
// In the sections the backslash and n are two characters of the file itself, and the real line
// ends are the CR LF pairs.
void TestFrmMain::loadStopsAtTheFirstFaultySection()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(schemaFile(dir, u"short"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "VERSION 2.0\r\nTextEntry\r\nshort\r\n"
        "lang_english 2005-09-01 14:05:09 \"\\n<font=Papyrus20>\\n\\n<title=One>\\nEins\\n\"\r\n"
        "lang_french 2005-09-01 14:05:09 \"\\n<font=Papyrus20>\\nZwei\\n\"\r\n"
        "lang_german 2005-09-01 14:05:09 \"\\n<font=Papyrus20>\\nDrei\\n\"\r\n");
    file.close();

    // Italian is filled before the load so that the checks can tell a text that was kept from one
    // that was emptied.
    QTest::keyClicks(line(u"txtTitle_3"_s), u"Kept"_s);
    QTest::keyClicks(box(3), u"Vier"_s);
    QTest::keyClicks(line(u"txtLoc"_s), dir.path());
    QTest::keyClicks(line(u"txtName"_s), u"short"_s);
    m_services->discardAndLoad = true;
    QTest::mouseClick(button(u"cmdLoad"_s), Qt::LeftButton);

    QCOMPARE(m_services->messages, QList<FakeServices::Message>({{u"The Scrivant"_s, LoadFailed}}));
    // Under the message: where the load stopped, and what it changed.
    QCOMPARE(m_services->details,
             QStringList{u"The Italian section is missing. English, French and German were "
                         u"loaded. Italian kept its former text."_s});
    // The sections read before the stop have already reached the boxes and the preview. A failed
    // load is not taken back, and the font goes with them.
    QCOMPARE(control<QComboBox>(u"cboFont"_s)->currentText(), u"Papyrus20"_s);
    QCOMPARE(line(u"txtTitle_0"_s)->text(), u"One"_s);
    QCOMPARE(box(0)->Text(), u"Eins"_s);
    QCOMPARE(box(1)->Text(), u"Zwei"_s);
    QCOMPARE(box(2)->Text(), u"Drei"_s);
    QCOMPARE(previewBox(6)->Text(), u"Drei"_s);
    QCOMPARE(line(u"txtTitle_3"_s)->text(), u"Kept"_s);
    QCOMPARE(box(3)->Text(), u"Vier"_s);
    // A load that failed leaves the window counted as changed.
    QVERIFY(m_window->isWindowModified());
}

void TestFrmMain::chooser_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");

    const auto native = [](const QString &path) { return QDir::toNativeSeparators(path); };
    QTest::newRow("a schema") << native(u"/schemas/intro.sch"_s) << native(u"/schemas/"_s)
                              << u"intro"_s;
    QTest::newRow("in the root") << native(u"/intro.sch"_s) << native(u"/"_s) << u"intro"_s;
    QTest::newRow("another extension")
        << native(u"/schemas/notes.txt"_s) << native(u"/schemas/"_s) << u"notes"_s;
    // The name loses its last four characters, the length of ".sch", whatever they are.
    // "intro.html" therefore becomes "intro.", while "abc" is too short to lose any and stays
    // whole.
    QTest::newRow("a longer extension")
        << native(u"/schemas/intro.html"_s) << native(u"/schemas/"_s) << u"intro."_s;
    QTest::newRow("a name shorter than an extension")
        << native(u"/schemas/abc"_s) << native(u"/schemas/"_s) << u"abc"_s;
    // An empty choice means that the user cancelled, and the typed texts are expected back
    // unchanged.
    QTest::newRow("cancelled") << QString() << u"typed folder"_s << u"typed name"_s;
}

void TestFrmMain::chooser()
{
    QFETCH(QString, chosen);
    QFETCH(QString, folder);
    QFETCH(QString, name);

    QTest::keyClicks(line(u"txtLoc"_s), u"typed folder"_s);
    QTest::keyClicks(line(u"txtName"_s), u"typed name"_s);
    m_services->chosen = chosen;
    QTest::mouseClick(button(u"cmdLoc"_s), Qt::LeftButton);

    QCOMPARE(m_services->choices, 1);
    // The fake notes the folder and name it was asked to start from, joined by a bar. This shows
    // that the chooser is handed what the boxes hold.
    QCOMPARE(m_services->choiceStarts, QStringList{u"typed folder|typed name"_s});
    QCOMPARE(line(u"txtLoc"_s)->text(), folder);
    QCOMPARE(line(u"txtName"_s)->text(), name);
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
}

void TestFrmMain::chooserWithTheRealFileDialog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Built without services, so the window opens real dialogs, and the tests have to answer them
    // through DialogAnswerer.
    frmMain window;
    showWindow(window);
    auto *cmdLoc = window.findChild<QPushButton *>(u"cmdLoc"_s);
    auto *txtLoc = window.findChild<QLineEdit *>(u"txtLoc"_s);
    auto *txtName = window.findChild<QLineEdit *>(u"txtName"_s);

    // Goes to the folder, types a name and saves, as a user does.
    const auto choose = [&dir](const QString &typed) {
        // The answer runs later, when choose() has long returned, so the typed text is captured as
        // a copy. The folder may be held by reference because it lives until the end of the test.
        return [&dir, typed](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), u"Choose a schema location and name"_s);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog->defaultSuffix(), u"sch"_s);
            QCOMPARE(dialog->nameFilters(), QStringList({u"Schemas (*.sch)"_s}));
            dialog->setDirectory(dir.path());
            // fileNameEdit is the name of the text field in Qt's own file dialog. A dialog drawn
            // by the desktop has no such child, and the check after it would fail.
            auto *fileName = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            QVERIFY(fileName);
            fileName->setFocus();
            replaceText(fileName, typed);
            auto *save = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save);
            // The button may become usable only after the typed name has been handled. This wait
            // runs events, and so the answerer's timer too.
            QTRY_VERIFY(save->isEnabled());
            QTest::mouseClick(save, Qt::LeftButton);
        };
    };

    // A name typed without its extension gets the default one, which the
    // chooser then drops again.
    DialogAnswerer answerer;
    answerer.expect(choose(u"fresh"_s));
    // The click returns once the dialog has closed, so the results can be checked directly
    // afterwards.
    QTest::mouseClick(cmdLoc, Qt::LeftButton);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.unexpected, QStringList());
    QCOMPARE(txtLoc->text(), nativeFolder(dir));
    QCOMPARE(txtName->text(), u"fresh"_s);

    // Saving joins the folder, which ends in a separator, and the name with
    // one more: the file still lands in the chosen folder.
    QTest::mouseClick(window.findChild<QPushButton *>(u"cmdSave"_s), Qt::LeftButton);
    QCOMPARE(answerer.unexpected, QStringList());
    QVERIFY(QFile::exists(schemaFile(dir, u"fresh"_s)));

    // An existing schema is chosen without a question about replacing it.
    txtName->clear();
    answerer.expect(choose(u"fresh.sch"_s));
    QTest::mouseClick(cmdLoc, Qt::LeftButton);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.unexpected, QStringList());
    QCOMPARE(txtName->text(), u"fresh"_s);

    // Cancelling the dialog keeps what the boxes held.
    txtLoc->setText(u"typed folder"_s);
    answerer.expect([](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(cmdLoc, Qt::LeftButton);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.unexpected, QStringList());
    QCOMPARE(txtLoc->text(), u"typed folder"_s);
    QCOMPARE(txtName->text(), u"fresh"_s);

    // The dialog opens in the typed folder, with the typed name filled in.
    QTemporaryDir other;
    QVERIFY(other.isValid());
    txtLoc->setText(QDir::toNativeSeparators(other.path()));
    txtName->setText(u"draft"_s);
    answerer.expect([&other](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        // Resolved paths are compared, because the temporary folder may be reached through a
        // symbolic link and the dialog may spell it differently.
        QCOMPARE(QFileInfo(dialog->directory().absolutePath()).canonicalFilePath(),
                 QFileInfo(other.path()).canonicalFilePath());
        auto *fileName = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        QVERIFY(fileName);
        QCOMPARE(fileName->text(), u"draft.sch"_s);
        auto *save = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save);
        QTRY_VERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
    });
    QTest::mouseClick(cmdLoc, Qt::LeftButton);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.unexpected, QStringList());
    QCOMPARE(txtLoc->text(), QDir::toNativeSeparators(other.path() + u'/'));
    QCOMPARE(txtName->text(), u"draft"_s);
}

// Goes through one window's life in order, and each step leaves the state the next one needs: a
// save without a place, a changed title, the questions on loading and saving, a failed load and
// the question on closing. The answers must be queued before the clicks, and in the order the
// boxes open.
void TestFrmMain::realMessageBoxes()
{
    frmMain window;
    showWindow(window);
    DialogAnswerer answerer;
    answerer.expect([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), u"The Scrivant"_s);
        QCOMPARE(box->text(), MissingLocation);
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(window.findChild<QPushButton *>(u"cmdSave"_s), Qt::LeftButton);
    QVERIFY(answerer.allAnswered());

    auto *title = window.findChild<QLineEdit *>(u"txtTitle_0"_s);
    QTest::keyClicks(title, u"Changed"_s);

    // The questions before losing work or replacing a file default to the
    // answer that keeps everything; a failure says why under its message.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeSchema(dir.path(), u"other"_s, schemaWith(u"Papyrus14"_s, u"Other"_s, u"Body"_s));
    QTest::keyClicks(window.findChild<QLineEdit *>(u"txtLoc"_s), dir.path());
    QTest::keyClicks(window.findChild<QLineEdit *>(u"txtName"_s), u"other"_s);
    answerer.expect([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->text(), u"Discard the unsaved changes and load other.sch?"_s);
        QCOMPARE(box->standardButtons(), QMessageBox::Discard | QMessageBox::Cancel);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
        // Return is pressed without choosing a button, so it acts on the default one. The title
        // still reading "Changed" shows that this was Cancel.
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(window.findChild<QPushButton *>(u"cmdLoad"_s), Qt::LeftButton);
    QCOMPARE(title->text(), u"Changed"_s);
    answerer.expect([&dir](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->text(),
                 dir.path() + u"/other.sch already exists. Do you want to replace it?"_s);
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(window.findChild<QPushButton *>(u"cmdSave"_s), Qt::LeftButton);
    // The title in the file begins with a capital, unlike the schema's name, so finding it shows
    // that the former content is still there. The window's title "Changed" was not written over
    // it.
    QVERIFY(contentsOf(schemaFile(dir, u"other"_s)).contains("Other"));
    replaceText(window.findChild<QLineEdit *>(u"txtName"_s), u"absent"_s);
    // Escape answers the question as Cancel.
    answerer.expect([](QWidget *modal) {
        QTest::keyClick(qobject_cast<QMessageBox *>(modal), Qt::Key_Escape);
    });
    QTest::mouseClick(window.findChild<QPushButton *>(u"cmdLoad"_s), Qt::LeftButton);
    QVERIFY(answerer.allAnswered());
    // One click leads to two boxes here: Discard allows the load, and the missing file then brings
    // the failure message. Both answers have to be queued before the click.
    answerer.expect([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QTest::mouseClick(box->button(QMessageBox::Discard), Qt::LeftButton);
    });
    answerer.expect([&dir](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->text(), LoadFailed);
        QCOMPARE(box->informativeText(),
                 u"Could not read "_s + QDir::toNativeSeparators(schemaFile(dir, u"absent"_s)) +
                     u": No such file or directory."_s);
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(window.findChild<QPushButton *>(u"cmdLoad"_s), Qt::LeftButton);
    QVERIFY(answerer.allAnswered());
    // The load failed before it read anything, so even after Discard the typed title is still
    // there.
    QCOMPARE(title->text(), u"Changed"_s);

    answerer.expect([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), u"The Scrivant"_s);
        QCOMPARE(box->text(), u"Save changes to the schema before closing?"_s);
        QCOMPARE(box->standardButtons(),
                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    });
    // close() returns false when the question is cancelled, and the window stays visible. The
    // second attempt uses Discard and closes it without a save.
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    answerer.expect([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QTest::mouseClick(box->button(QMessageBox::Discard), Qt::LeftButton);
    });
    QVERIFY(window.close());
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.unexpected, QStringList());
}

void TestFrmMain::closeQuestion_data()
{
    QTest::addColumn<SaveChangesAnswer>("answer");
    QTest::addColumn<bool>("withLocation");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("save") << SaveChangesAnswer::Save << true << true << true << QStringList();
    // Save is chosen but the window has no folder or name. The save fails with its message and the
    // window stays open, so the work is not lost.
    QTest::newRow("save fails") << SaveChangesAnswer::Save << false << false << false
                                << QStringList({MissingLocation});
    QTest::newRow("discard") << SaveChangesAnswer::Discard << true << true << false
                             << QStringList();
    QTest::newRow("cancel") << SaveChangesAnswer::Cancel << true << false << false << QStringList();
}

void TestFrmMain::closeQuestion()
{
    QFETCH(SaveChangesAnswer, answer);
    QFETCH(bool, withLocation);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    QFETCH(QStringList, messages);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (withLocation) {
        QTest::keyClicks(line(u"txtLoc"_s), dir.path());
        QTest::keyClicks(line(u"txtName"_s), u"intro"_s);
    }
    QTest::keyClicks(box(2), u"Hallo"_s);
    QVERIFY(m_window->isWindowModified());

    m_services->answer = answer;
    QCOMPARE(m_window->close(), closes);
    QCOMPARE(m_services->questions, 1);
    QCOMPARE(m_window->isVisible(), !closes);
    // With no place typed, the file is looked for in the temporary folder all the same, and its
    // absence is what the row expects.
    QCOMPARE(QFile::exists(schemaFile(dir, u"intro"_s)), saved);
    QStringList shown;
    for (const FakeServices::Message &message : m_services->messages)
        shown << message.text;
    QCOMPARE(shown, messages);
}

void TestFrmMain::closeWithoutChanges()
{
    // Typing and taking it back again leaves nothing to save.
    QLineEdit *title = line(u"txtTitle_0"_s);
    // The mark follows a comparison with the stored state and is not merely set by the first
    // change: typing "x" sets it, and removing the "x" clears it again.
    QTest::keyClicks(title, u"x"_s);
    QVERIFY(m_window->isWindowModified());
    QTest::keyClick(title, Qt::Key_Backspace);
    QVERIFY(!m_window->isWindowModified());

    // After a save, the saved state is the one to compare with.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTest::keyClicks(line(u"txtLoc"_s), dir.path());
    QTest::keyClicks(line(u"txtName"_s), u"intro"_s);
    QTest::keyClicks(box(0), u"Hello"_s);
    QTest::mouseClick(button(u"cmdSave"_s), Qt::LeftButton);
    QVERIFY(!m_window->isWindowModified());

    // Switching tabs and colour entry change nothing that is saved.
    control<TabControl>(u"tabMain"_s)->setCurrentIndex(5);
    QTest::mouseClick(button(u"cmdColor_1"_s), Qt::LeftButton);
    QVERIFY(!m_window->isWindowModified());

    QVERIFY(m_window->close());
    QCOMPARE(m_services->questions, 0);
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
}

void TestFrmMain::loadQuestion_data()
{
    QTest::addColumn<bool>("edit");        // type into a body before loading
    QTest::addColumn<bool>("discard");     // the answer to the question
    QTest::addColumn<bool>("viaShortcut"); // Ctrl+O rather than the button
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("nothing to lose") << false << false << false << false << true;
    QTest::newRow("changes, discard") << true << true << false << true << true;
    QTest::newRow("changes, cancel") << true << false << false << true << false;
    QTest::newRow("changes, Ctrl+O, cancel") << true << false << true << true << false;
    QTest::newRow("changes, Ctrl+O, discard") << true << true << true << true << true;
}

// Each row answers, through the fake, the question about losing work. Where nothing is lost, the
// question must not appear at all, so the answer in that row has no effect.
void TestFrmMain::loadQuestion()
{
    QFETCH(bool, edit);
    QFETCH(bool, discard);
    QFETCH(bool, viaShortcut);
    QFETCH(bool, asked);
    QFETCH(bool, loaded);
    m_services->discardAndLoad = discard;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeSchema(dir.path(), u"intro"_s, schemaWith(u"Papyrus14"_s, u"Welcome"_s, u"Hello"_s));

    // Typing where the file is, or choosing it, is no work to lose.
    m_services->chosen = QDir::toNativeSeparators(schemaFile(dir, u"intro"_s));
    QTest::mouseClick(button(u"cmdLoc"_s), Qt::LeftButton);
    QTest::keyClicks(line(u"txtName"_s), u"x"_s);
    QTest::keyClick(line(u"txtName"_s), Qt::Key_Backspace);
    QVERIFY(!m_window->isWindowModified());
    if (edit) {
        QTest::keyClicks(box(2), u"unsaved"_s);
        QTest::keyClicks(line(u"txtTitle_2"_s), u"Titel"_s);
        QVERIFY(m_window->isWindowModified());
    }

    if (viaShortcut)
        QTest::keyClick(box(2), Qt::Key_O, Qt::ControlModifier);
    else
        QTest::mouseClick(button(u"cmdLoad"_s), Qt::LeftButton);

    QCOMPARE(m_services->asked,
             asked ? QStringList{u"Discard the unsaved changes and load intro.sch?"_s}
                   : QStringList());
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
    if (loaded) {
        QCOMPARE(box(0)->Text(), u"Hello"_s);
        QCOMPARE(line(u"txtTitle_0"_s)->text(), u"Welcome"_s);
        // The file has nothing in German, so loading it must empty the body and title that were
        // typed before.
        QCOMPARE(box(2)->Text(), QString());
        QCOMPARE(line(u"txtTitle_2"_s)->text(), QString());
        QCOMPARE(control<QComboBox>(u"cboFont"_s)->currentText(), u"Papyrus14"_s);
        QVERIFY(!m_window->isWindowModified());
        // A load is a fresh start: undo brings back nothing it replaced.
        for (int i = 0; i < 4; ++i) {
            const QString loadedText = box(i)->Text();
            QTest::keyClick(box(i), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(box(i)->Text(), loadedText);
        }
        QCOMPARE(box(2)->Text(), QString());
        QVERIFY(!m_window->isWindowModified());
        // What is typed after it is undone as ever.
        QTest::keyClicks(box(0), u"!"_s);
        QTest::keyClick(box(0), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box(0)->Text(), u"Hello"_s);
    } else {
        QCOMPARE(box(0)->Text(), QString());
        QCOMPARE(box(2)->Text(), u"unsaved"_s);
        QCOMPARE(line(u"txtTitle_2"_s)->text(), u"Titel"_s);
        QCOMPARE(control<QComboBox>(u"cboFont"_s)->currentText(), u"Font"_s);
        QVERIFY(m_window->isWindowModified());
    }
}

// The question appears when the target exists and is not the file the window last loaded or saved.
// So "intro" is written without a question after it was loaded, but asks after a save to "fresh"
// has made that the window's file.
void TestFrmMain::replaceQuestion_data()
{
    QTest::addColumn<QString>("first");  // loaded or saved before: "load x", "save x" or ""
    QTest::addColumn<QString>("folder"); // the folder typed for the second save
    QTest::addColumn<QString>("target"); // the name saved to
    QTest::addColumn<bool>("replace");   // the answer, if asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");

    const QString sep = QDir::separator();
    QTest::newRow("a new file") << QString() << QString() << u"fresh"_s << false << false << true;
    QTest::newRow("another schema, no")
        << u"load intro"_s << QString() << u"other"_s << false << true << false;
    QTest::newRow("another schema, yes")
        << u"load intro"_s << QString() << u"other"_s << true << true << true;
    QTest::newRow("nothing loaded, an existing file")
        << QString() << QString() << u"other"_s << false << true << false;
    QTest::newRow("the file loaded")
        << u"load intro"_s << QString() << u"intro"_s << false << false << true;
    // Adds a separator to the typed folder, so the joined path has two before the name. It is
    // still the same file and must be recognised as such.
    QTest::newRow("the file loaded, another spelling")
        << u"load intro"_s << sep << u"intro"_s << false << false << true;
    QTest::newRow("the file saved, saved again")
        << u"save fresh"_s << QString() << u"fresh"_s << false << false << true;
    QTest::newRow("saved elsewhere, then another schema")
        << u"save fresh"_s << QString() << u"intro"_s << false << true << false;
}

void TestFrmMain::replaceQuestion()
{
    QFETCH(QString, first);
    QFETCH(QString, folder);
    QFETCH(QString, target);
    QFETCH(bool, replace);
    QFETCH(bool, asked);
    QFETCH(bool, written);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeSchema(dir.path(), u"intro"_s, schemaWith(u"Papyrus14"_s, u"Intro"_s, u"Intro body"_s));
    writeSchema(dir.path(), u"other"_s, schemaWith(u"Papyrus20"_s, u"Other"_s, u"Other body"_s));
    m_services->replace = replace;

    QTest::keyClicks(line(u"txtLoc"_s), dir.path());
    if (!first.isEmpty()) {
        // "load intro" splits into the command and the name. This first step must run without a
        // question, or the later comparison would count it.
        const QStringList step = first.split(u' ');
        QTest::keyClicks(line(u"txtName"_s), step[1]);
        QTest::mouseClick(button(step[0] == u"load"_s ? u"cmdLoad"_s : u"cmdSave"_s),
                          Qt::LeftButton);
        QVERIFY(m_services->asked.isEmpty());
        QVERIFY(!m_window->isWindowModified());
    }
    // Typed after what the folder box already holds; most rows add nothing here.
    QTest::keyClicks(line(u"txtLoc"_s), folder);
    replaceText(line(u"txtName"_s), target);
    QTest::keyClicks(box(0), u" edited"_s);
    // Read after the first step, since "save fresh" itself creates the file that is the target
    // later.
    const QByteArray before = contentsOf(schemaFile(dir, target));

    QTest::mouseClick(button(u"cmdSave"_s), Qt::LeftButton);

    // The folder as its box holds it, with one separator before the name.
    QCOMPARE(m_services->asked,
             asked ? QStringList{dir.path() + u"/"_s + target +
                                 u".sch already exists. Do you want to replace it?"_s}
                   : QStringList());
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
    const QByteArray after = contentsOf(schemaFile(dir, target));
    if (written) {
        // In the file a body ends with a backslash, an n and the closing quote, so the searched
        // bytes show the edit at the very end of the section.
        QVERIFY(after.contains(" edited\\n\""));
        QVERIFY(!m_window->isWindowModified());
    } else {
        QCOMPARE(after, before);
        QVERIFY(m_window->isWindowModified());
    }
    // The other schema is never touched by a save to its neighbour.
    if (target != u"other"_s)
        QVERIFY(contentsOf(schemaFile(dir, u"other"_s)).contains("Other body"));
}

void TestFrmMain::fontOutsideTheList()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeSchema(dir.path(), u"arial"_s, schemaWith(u"Arial"_s, QString(), u"Hello"_s));
    auto *cboFont = control<QComboBox>(u"cboFont"_s);
    // Starts from an entry of the list, so that a load which fails to leave it would show. The
    // choice counts as a change, which is why discarding is agreed to below.
    cboFont->setCurrentIndex(1);
    m_services->discardAndLoad = true;

    QTest::keyClicks(line(u"txtLoc"_s), dir.path());
    QTest::keyClicks(line(u"txtName"_s), u"arial"_s);
    QTest::mouseClick(button(u"cmdLoad"_s), Qt::LeftButton);
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
    QCOMPARE(cboFont->currentText(), u"Arial"_s);
    // A font that is not in the list is held as typed text with no current entry, and it does not
    // count as a change against the file it came from.
    QCOMPARE(cboFont->currentIndex(), -1);
    QVERIFY(!m_window->isWindowModified());

    // Saved again, the file keeps the font it came with.
    QTest::keyClicks(box(0), u" again"_s);
    QTest::mouseClick(button(u"cmdSave"_s), Qt::LeftButton);
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
    QVERIFY(
        contentsOf(schemaFile(dir, u"arial"_s)).contains("\"\\n<font=Arial>\\nHello again\\n\""));

    // A list item is still chosen as the list spells it.
    writeSchema(dir.path(), u"small"_s, schemaWith(u"SMALLFONT10"_s, QString(), u"Hi"_s));
    replaceText(line(u"txtName"_s), u"small"_s);
    QTest::mouseClick(button(u"cmdLoad"_s), Qt::LeftButton);
    QCOMPARE(cboFont->currentText(), u"SmallFont10"_s);
    QCOMPARE(cboFont->currentIndex(), 2);
}

// The first schema gives French a title and the second gives it none. Loading them one after the
// other in the same window shows that a section without a title clears the box and does not keep
// the old one.
void TestFrmMain::sectionWithoutTitleEmptiesTheTitle()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SchemaDocument a = schemaWith(u"Papyrus14"_s, u"A"_s, u"Body A"_s);
    a.entry(Language::French) = {u"Titre A"_s, u"Texte A"_s};
    writeSchema(dir.path(), u"a"_s, a);
    writeSchema(dir.path(), u"b"_s, schemaWith(u"Papyrus14"_s, u"B"_s, u"Body B"_s));

    QTest::keyClicks(line(u"txtLoc"_s), dir.path());
    QTest::keyClicks(line(u"txtName"_s), u"a"_s);
    QTest::mouseClick(button(u"cmdLoad"_s), Qt::LeftButton);
    QCOMPARE(line(u"txtTitle_1"_s)->text(), u"Titre A"_s);
    replaceText(line(u"txtName"_s), u"b"_s);
    QTest::mouseClick(button(u"cmdLoad"_s), Qt::LeftButton);

    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
    QCOMPARE(line(u"txtTitle_0"_s)->text(), u"B"_s);
    QCOMPARE(line(u"txtTitle_1"_s)->text(), QString());
    QCOMPARE(box(1)->Text(), QString());
}

void TestFrmMain::longTexts()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString title;
    // Counting numbers make the text different everywhere, so a piece that was lost or moved would
    // show. At 40000 characters it is longer than the 32767 that a QLineEdit takes by default.
    for (int i = 0; title.size() < 40000; ++i)
        title += QString::number(i) + u' ';
    const QString font = u"F"_s + QString(39999, u'o');

    line(u"txtTitle_2"_s)->setText(title);
    control<QComboBox>(u"cboFont"_s)->setEditText(font);
    QCOMPARE(line(u"txtTitle_2"_s)->text(), title);
    QCOMPARE(control<QComboBox>(u"cboFont"_s)->currentText(), font);
    QTest::keyClicks(line(u"txtLoc"_s), dir.path());
    QTest::keyClicks(line(u"txtName"_s), u"long"_s);
    QTest::mouseClick(button(u"cmdSave"_s), Qt::LeftButton);
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());

    FakeServices services;
    frmMain fresh(&services);
    showWindow(fresh);
    // The name comes first and the folder second, the reverse of their order in the window.
    fresh.Load(u"long"_s, dir.path());
    QCOMPARE(services.messages, QList<FakeServices::Message>());
    QCOMPARE(fresh.findChild<QLineEdit *>(u"txtTitle_2"_s)->text(), title);
    QCOMPARE(fresh.findChild<QComboBox *>(u"cboFont"_s)->currentText(), font);
}

void TestFrmMain::colourBoxSelectsOnFocus_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("click") << true;
    QTest::newRow("Tab key") << false;
}

void TestFrmMain::colourBoxSelectsOnFocus()
{
    QFETCH(bool, byClick);

    QTest::mouseClick(button(u"cmdColor_0"_s), Qt::LeftButton);
    // The boxes start with 0 in them. Without the selection on focus the typed digits would join
    // it, and the red box would read something like 0255.
    QLineEdit *red = line(u"txtColor_0"_s);
    QLineEdit *green = line(u"txtColor_1"_s);
    if (byClick) {
        QTest::mouseClick(red, Qt::LeftButton, {}, red->rect().center());
        QCOMPARE(QApplication::focusWidget(), red);
        QTest::keyClicks(red, u"255"_s);
        // Three pixels from the right edge is behind the digit, where a plain click would put the
        // caret. That "128" comes out alone shows that the click which brings the focus selects
        // the text.
        QTest::mouseClick(green, Qt::LeftButton, {}, QPoint(green->width() - 3, 5));
    } else {
        // This row is about entering the green box with the Tab key, so red is focused and
        // selected by the test itself.
        red->setFocus(Qt::OtherFocusReason);
        red->selectAll();
        QTest::keyClicks(red, u"255"_s);
        QTest::keyClick(red, Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), green);
    QTest::keyClicks(green, u"128"_s);
    QCOMPARE(red->text(), u"255"_s);
    QCOMPARE(green->text(), u"128"_s);

    // A second click in a box that has the focus places the caret as usual.
    QTest::mouseClick(green, Qt::LeftButton, {}, QPoint(green->width() - 3, 5));
    QTest::keyClicks(green, u"0"_s);
    QCOMPARE(green->text(), u"1280"_s);
}

void TestFrmMain::refusedSaves_data()
{
    QTest::addColumn<QString>("field"); // the object name of the box, or "cboFont"
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Titles and fonts are stored inside markers that end with the same closing bracket, so a
    // bracket in the value would end the marker early when the file is read.
    QTest::newRow("\">\" in a title")
        << u"txtTitle_1"_s << u"Bon > mal"_s
        << u"The French title holds a \">\", which a schema file cannot store in a title. "
           u"Nothing was saved."_s;
    QTest::newRow("\">\" in the font")
        << u"cboFont"_s << u"Small>Font"_s
        << u"The font name holds a \">\", which a schema file cannot store in a font name. "
           u"Nothing was saved."_s;
    QTest::newRow("a line break in a title")
        << u"txtTitle_2"_s << u"Zwei\nZeilen"_s
        << u"The German title holds a line break, which a schema file cannot store in a title. "
           u"Nothing was saved."_s;
    QTest::newRow("a tab in the name")
        << u"txtName"_s << u"in\ttro"_s
        << u"The schema name holds the control character U+0009, which a schema file cannot "
           u"store in a schema name. Nothing was saved."_s;
    // Characters are counted from 1 in the message: in "Subtitles" the word "title" runs from 4 to
    // 8. The body is refused only together with the empty title, as the message says.
    QTest::newRow("a body that passes for a title")
        << u"rtbText_3"_s << u"Subtitles are shown below."_s
        << u"The Italian title is empty and the Italian text holds \"title\" at characters 4 to "
           u"8, which a schema file would read as a title. Nothing was saved."_s;
}

void TestFrmMain::refusedSaves()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTest::keyClicks(line(u"txtLoc"_s), dir.path());
    QTest::keyClicks(line(u"txtName"_s), u"intro"_s);
    QTest::keyClicks(box(0), u"Hello"_s);
    // Three kinds of control hold the texts. The cast to EditingBox fails for the title and name
    // boxes, which are then filled as line edits.
    if (field == u"cboFont"_s)
        control<QComboBox>(field)->setEditText(text);
    else if (auto *editing = control<EditingBox>(field))
        editing->setText(text);
    else
        line(field)->setText(text);
    // Makes sure that the control took the text unchanged, including the line break and the tab.
    // Otherwise the save could be refused for another reason, or not at all.
    QCOMPARE(captionOf(control<QWidget>(field)), text);

    QTest::mouseClick(button(u"cmdSave"_s), Qt::LeftButton);

    QCOMPARE(m_services->messages, QList<FakeServices::Message>({{u"The Scrivant"_s, message}}));
    QCOMPARE(m_services->asked, QStringList());
    // The folder must stay empty: a refused save leaves neither a schema nor a temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QVERIFY(m_window->isWindowModified());
}

// The schema is written and loaded while there is still room, so the later save replaces the
// window's own file and raises no question. What matters is that the former file survives the
// failed write whole.
void TestFrmMain::saveOnAFullDisk()
{
    TinyFileSystem disk;
    REQUIRE_TINY_FILE_SYSTEM(disk);
    writeSchema(disk.path(), u"intro"_s, schemaWith(u"Papyrus14"_s, u"Intro"_s, u"Former"_s));
    const QByteArray former = contentsOf(disk.filePath(u"intro.sch"_s));
    QTest::keyClicks(line(u"txtLoc"_s), disk.path());
    QTest::keyClicks(line(u"txtName"_s), u"intro"_s);
    QTest::mouseClick(button(u"cmdLoad"_s), Qt::LeftButton);
    QCOMPARE(box(0)->Text(), u"Former"_s);

    // More than the disk has left, less than a write buffer would hold back.
    box(1)->setText(QString(10000, u'x'));
    QVERIFY(disk.fillUntil(4096));
    QTest::mouseClick(button(u"cmdSave"_s), Qt::LeftButton);

    QCOMPARE(m_services->messages, QList<FakeServices::Message>({{u"The Scrivant"_s, SaveFailed}}));
    const QString detail = m_services->details.value(0);
    QVERIFY2(detail.contains(u"No space left on device"_s), qPrintable(detail));
    QVERIFY2(detail.contains(schemaFilePath(disk.path(), u"intro"_s)), qPrintable(detail));
    QCOMPARE(contentsOf(disk.filePath(u"intro.sch"_s)), former);
    // Only the file that fills the disk and the old schema may be left, so a partly written new
    // file would be noticed here.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files), (QStringList{u"filler"_s, u"intro.sch"_s}));
    QVERIFY(m_window->isWindowModified());
}

// These are paths where plain opening or reading would go wrong: a FIFO without a writer blocks
// the reader, and /dev/zero has no end. They have to be refused before they are read.
void TestFrmMain::loadRefusesWhatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // a part of the detail under the message

    QTest::newRow("a FIFO") << u"fifo"_s << u"not a regular file"_s;
    QTest::newRow("a link to /dev/zero") << u"zero"_s << u"not a regular file"_s;
    QTest::newRow("a folder") << u"folder"_s << u"directory"_s;
    QTest::newRow("beyond the size limit") << u"huge"_s << u"MiB"_s;
    QTest::newRow("missing") << u"missing"_s << u"No such file or directory"_s;
}

void TestFrmMain::loadRefusesWhatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = schemaFile(dir, u"x"_s);
    if (kind == u"fifo"_s) {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (kind == u"zero"_s) {
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
    } else if (kind == u"folder"_s) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == u"huge"_s) {
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // Setting the size gives a file of 65 MiB without writing any data.
        QVERIFY(huge.resize(qint64(65) * 1024 * 1024));
    }
    // Filled before the load so that "kept" can be told from "empty". Agreeing to discard below
    // lets the command get as far as the file.
    QTest::keyClicks(line(u"txtTitle_0"_s), u"Kept"_s);
    QTest::keyClicks(box(0), u"Kept too"_s);
    QTest::keyClicks(line(u"txtLoc"_s), dir.path());
    QTest::keyClicks(line(u"txtName"_s), u"x"_s);
    m_services->discardAndLoad = true;

    QTest::mouseClick(button(u"cmdLoad"_s), Qt::LeftButton);

    QCOMPARE(m_services->messages, QList<FakeServices::Message>({{u"The Scrivant"_s, LoadFailed}}));
    QCOMPARE(m_services->details.size(), 1);
    const QString detail = m_services->details.first();
    QVERIFY2(detail.contains(QDir::toNativeSeparators(path)), qPrintable(detail));
    QVERIFY2(detail.contains(reason, Qt::CaseInsensitive), qPrintable(detail));
    QCOMPARE(line(u"txtTitle_0"_s)->text(), u"Kept"_s);
    QCOMPARE(box(0)->Text(), u"Kept too"_s);
    QCOMPARE(control<QComboBox>(u"cboFont"_s)->currentText(), u"Font"_s);
    QVERIFY(m_window->isWindowModified());
}

// Drags data over target and drops it there, as Qt delivers a drag: enter,
// move, drop. Returns the action the drop was accepted with, or IgnoreAction.
Qt::DropAction dragAndDrop(QWidget *target, QMimeData *data)
{
    const QPointF at = QRectF(target->rect()).center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // Qt sends no move or drop to a target that refused the drag on entering, so the sequence ends
    // here too. The data stays with the caller.
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(at.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

QWidget *dropTarget(QWidget *window, const QString &name)
{
    // The window's own name finds no child, and the window itself is then the target. A preview
    // box is not an EditingBox and is returned as it is, without its viewport.
    QWidget *target = window->findChild<QWidget *>(name);
    // A rich text box takes drops on its viewport.
    if (auto *box = qobject_cast<EditingBox *>(target))
        return box->viewport();
    return target ? target : window;
}

void TestFrmMain::fileAtStart_data()
{
    QTest::addColumn<QString>("kind");  // "schema", "new" or "broken"
    QTest::addColumn<bool>("relative"); // named from the current folder

    QTest::newRow("a schema") << u"schema"_s << false;
    QTest::newRow("a schema from the current folder") << u"schema"_s << true;
    // The file does not exist. The window is expected to take over the folder and the name and to
    // show no message, so that a first save can create it.
    QTest::newRow("a schema to begin") << u"new"_s << true;
    QTest::newRow("a file that does not load") << u"broken"_s << false;
}

void TestFrmMain::fileAtStart()
{
    QFETCH(QString, kind);
    QFETCH(bool, relative);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (kind == u"schema"_s)
        writeSchema(dir.path(), u"intro"_s, schemaWith(u"Papyrus20"_s, u"Welcome"_s, u"Hello"_s));
    if (kind == u"broken"_s) {
        QFile broken(schemaFile(dir, u"intro"_s));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("VERSION 2.0\r\n");
    }
    const QString current = QDir::currentPath();
    // Puts the current folder back on each way out, including a failed check. It is declared after
    // the temporary folder and so runs before that folder is removed, while it would still be the
    // current one.
    const auto back = qScopeGuard([&current] { QDir::setCurrent(current); });
    QVERIFY(QDir::setCurrent(dir.path()));

    FakeServices services;
    frmMain window(&services);
    showWindow(window);
    // Both ways of naming the file must end in the same boxes: the relative name is completed with
    // the current folder.
    startWindow(window, relative ? u"intro.sch"_s : schemaFile(dir, u"intro"_s));

    const auto in = [&window](const QString &name) { return window.findChild<QLineEdit *>(name); };
    // A file that gives no language leaves the boxes as they were.
    QCOMPARE(in(u"txtLoc"_s)->text(), kind == u"broken"_s ? QString() : nativeFolder(dir));
    QCOMPARE(in(u"txtName"_s)->text(), kind == u"broken"_s ? QString() : u"intro"_s);
    QCOMPARE(in(u"txtTitle_0"_s)->text(), kind == u"schema"_s ? u"Welcome"_s : QString());
    QCOMPARE(window.findChild<EditingBox *>(u"rtbText_0"_s)->Text(),
             kind == u"schema"_s ? u"Hello"_s : QString());
    // Undo right after the start changes nothing.
    for (int i = 0; i < 4; ++i) {
        auto *body = window.findChild<EditingBox *>(u"rtbText_%1"_s.arg(i));
        const QString loadedText = body->Text();
        QTest::keyClick(body, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(body->Text(), loadedText);
    }
    QCOMPARE(window.findChild<EditingBox *>(u"rtbText_0"_s)->Text(),
             kind == u"schema"_s ? u"Hello"_s : QString());
    QCOMPARE(window.isWindowModified(), false);
    QCOMPARE(services.messages,
             kind == u"broken"_s ? QList<FakeServices::Message>({{u"The Scrivant"_s, LoadFailed}})
                                 : QList<FakeServices::Message>());
    QCOMPARE(services.asked, QStringList());
    QVERIFY(!window.isWindowModified());
}

void TestFrmMain::dropSchemaFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("edited");  // unsaved work before the drop
    QTest::addColumn<bool>("discard"); // the answer, if asked
    QTest::addColumn<bool>("loaded");

    QTest::newRow("on the editing box") << u"rtbText_0"_s << false << false << true;
    QTest::newRow("on a title box") << u"txtTitle_0"_s << false << false << true;
    QTest::newRow("on the folder box") << u"txtLoc"_s << false << false << true;
    // A label takes no drops itself. Qt offers the drag to its parents in turn, which is how the
    // window gets it.
    QTest::newRow("on a label") << u"Label1"_s << false << false << true;
    QTest::newRow("on a preview box") << u"rtbText_4"_s << false << false << true;
    QTest::newRow("on the window") << u"frmMain"_s << false << false << true;
    QTest::newRow("unsaved work, discard") << u"rtbText_0"_s << true << true << true;
    QTest::newRow("unsaved work, cancel") << u"txtTitle_0"_s << true << false << false;
}

void TestFrmMain::dropSchemaFile()
{
    QFETCH(QString, target);
    QFETCH(bool, edited);
    QFETCH(bool, discard);
    QFETCH(bool, loaded);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeSchema(dir.path(), u"intro"_s, schemaWith(u"Papyrus20"_s, u"Welcome"_s, u"Hello"_s));
    if (edited)
        QTest::keyClicks(box(1), u"unsaved"_s);
    m_services->discardAndLoad = discard;

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(schemaFile(dir, u"intro"_s))});
    // The drop is accepted as a copy in each row, even where loading is refused later: the
    // question comes after the drop has been taken.
    QCOMPARE(dragAndDrop(dropTarget(m_window.get(), target), &data), Qt::CopyAction);
    // The file opens once the drop is over.
    if (edited)
        QTRY_COMPARE(m_services->asked.size(), 1);
    else
        QTRY_COMPARE(box(0)->Text(), u"Hello"_s);

    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
    QCOMPARE(m_services->asked,
             edited ? QStringList{u"Discard the unsaved changes and load intro.sch?"_s}
                    : QStringList());
    // The file's address is never typed into a box.
    QCOMPARE(line(u"txtTitle_0"_s)->text(), loaded ? u"Welcome"_s : QString());
    QCOMPARE(box(0)->Text(), loaded ? u"Hello"_s : QString());
    QCOMPARE(box(1)->Text(), loaded ? QString() : u"unsaved"_s);
    QCOMPARE(line(u"txtLoc"_s)->text(), loaded ? nativeFolder(dir) : QString());
    QCOMPARE(line(u"txtName"_s)->text(), loaded ? u"intro"_s : QString());
    // A loaded file counts as unchanged, while after Cancel the typed text is still there and
    // still unsaved.
    QCOMPARE(m_window->isWindowModified(), !loaded);
}

void TestFrmMain::dropOtherThings_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text") << u"text"_s;
    QTest::newRow("a file that is no schema") << u"txt"_s;
    QTest::newRow("two schema files") << u"two"_s;
}

void TestFrmMain::dropOtherThings()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeSchema(dir.path(), u"intro"_s, schemaWith(u"Papyrus20"_s, u"Welcome"_s, u"Hello"_s));
    writeSchema(dir.path(), u"other"_s, schemaWith(u"Papyrus20"_s, u"Other"_s, u"Other"_s));
    QMimeData data;
    if (kind == u"text"_s) {
        data.setText(u"dropped"_s);
    } else if (kind == u"txt"_s) {
        // This file is not created; the drop has to be turned down by what is offered, not by
        // trying to open it.
        data.setUrls({QUrl::fromLocalFile(dir.filePath(u"notes.txt"_s))});
    } else {
        data.setUrls({QUrl::fromLocalFile(schemaFile(dir, u"intro"_s)),
                      QUrl::fromLocalFile(schemaFile(dir, u"other"_s))});
    }

    // Over a control that takes no drops, nothing is offered.
    QCOMPARE(dragAndDrop(dropTarget(m_window.get(), u"Label1"_s), &data), Qt::IgnoreAction);
    // A box handles it as Qt does: text drops in as text.
    const Qt::DropAction action = dragAndDrop(dropTarget(m_window.get(), u"txtTitle_0"_s), &data);
    // A schema file is opened only after its drop has ended. Running the waiting events first
    // makes sure that the checks would see a file opened late.
    QCoreApplication::processEvents();
    // Text is the one kind that the title box accepts. The other two bring files and must come
    // back as ignored, with the boxes left empty.
    QCOMPARE(action == Qt::IgnoreAction, kind != u"text"_s);
    QCOMPARE(line(u"txtTitle_0"_s)->text(), kind == u"text"_s ? u"dropped"_s : QString());
    QCOMPARE(box(0)->Text(), QString());
    QCOMPARE(line(u"txtName"_s)->text(), QString());
    QCOMPARE(m_services->asked, QStringList());
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
}

void TestFrmMain::failedOpenChangesNothing_data()
{
    QTest::addColumn<QString>("way");     // "command line", "drop" or "chooser"
    QTest::addColumn<QString>("fixture"); // under tests/data/bad
    QTest::addColumn<bool>("partial");    // some languages load

    const QStringList ways = {u"command line"_s, u"drop"_s, u"chooser"_s};
    // Three ways of opening times four broken files give twelve rows. Only the file cut in its
    // Italian body has languages that load before the fault.
    for (const QString &way : ways) {
        QTest::addRow("%s, cut in the English title", qPrintable(way))
            << way << u"cut-in-english-title.sch"_s << false;
        QTest::addRow("%s, empty", qPrintable(way)) << way << u"empty.sch"_s << false;
        QTest::addRow("%s, cut in the Italian body", qPrintable(way))
            << way << u"cut-in-italian-body.sch"_s << true;
        // No fixture: a file one byte larger than the window opens.
        QTest::addRow("%s, too large for the window", qPrintable(way)) << way << QString() << false;
    }
}

void TestFrmMain::failedOpenChangesNothing()
{
    QFETCH(QString, way);
    QFETCH(QString, fixture);
    QFETCH(bool, partial);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeSchema(dir.path(), u"scene_01"_s, schemaWith(u"Papyrus20"_s, u"Gate"_s, u"The gate"_s));
    const QString broken = schemaFile(dir, u"broken"_s);
    // An empty fixture name stands for the file that is one byte over the limit. Its size comes
    // from the constant, so the row follows if the limit is changed.
    if (fixture.isEmpty()) {
        QFile large(broken);
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(WindowSchemaSizeLimit + 1));
    } else {
        QVERIFY(QFile::copy(QStringLiteral(SCRIVANT_TEST_DATA "/bad/") + fixture, broken));
    }
    const QByteArray brokenBytes = contentsOf(broken);
    // A good schema is loaded first and becomes the window's file. The rest of the test is about
    // whether the window still belongs to it after the failed opening.
    QTest::keyClicks(line(u"txtLoc"_s), dir.path());
    QTest::keyClicks(line(u"txtName"_s), u"scene_01"_s);
    QTest::mouseClick(button(u"cmdLoad"_s), Qt::LeftButton);
    QCOMPARE(box(0)->Text(), u"The gate"_s);

    if (way == u"command line"_s) {
        startWindow(*m_window, broken);
    } else if (way == u"drop"_s) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(broken)});
        QCOMPARE(dragAndDrop(box(0)->viewport(), &data), Qt::CopyAction);
        QTRY_COMPARE(m_services->messages.size(), 1);
    } else {
        // The chooser only fills the folder and the name; the file is read by the second click. In
        // this way the boxes already name the broken file when the load fails.
        m_services->chosen = QDir::toNativeSeparators(broken);
        QTest::mouseClick(button(u"cmdLoc"_s), Qt::LeftButton);
        QTest::mouseClick(button(u"cmdLoad"_s), Qt::LeftButton);
    }
    QCOMPARE(m_services->messageTexts(), QStringList{LoadFailed});
    QCOMPARE(m_services->asked, QStringList());

    // The boxes name the file only where the chooser put it there or some of
    // it loaded; the entry belongs to scene_01 only where nothing loaded and
    // the boxes still name it.
    const bool boxesMoved = partial || way == u"chooser"_s;
    QCOMPARE(line(u"txtLoc"_s)->text(), boxesMoved ? nativeFolder(dir) : dir.path());
    QCOMPARE(line(u"txtName"_s)->text(), boxesMoved ? u"broken"_s : u"scene_01"_s);
    QCOMPARE(box(0)->Text(), partial ? u"Hello\\n<br>\\nWorld"_s : u"The gate"_s);
    // Load Schema takes the font and title of the section that stops it.
    const bool titleTaken = way == u"chooser"_s && fixture == u"cut-in-english-title.sch"_s;
    QCOMPARE(m_window->isWindowModified(), partial || titleTaken);

    // The new text marks the save: it must turn up in scene_01 or nowhere, depending on which file
    // the boxes name.
    QTest::keyClicks(box(1), u"Porte"_s);
    QTest::mouseClick(button(u"cmdSave"_s), Qt::LeftButton);
    QCOMPARE(m_services->messageTexts(), QStringList{LoadFailed});
    if (boxesMoved) {
        // Saving over the file that did not load asks first; No keeps it.
        QCOMPARE(m_services->asked,
                 QStringList{nativeFolder(dir) +
                             u"broken.sch already exists. Do you want to replace it?"_s});
        QCOMPARE(contentsOf(broken), brokenBytes);
        QVERIFY(!contentsOf(schemaFile(dir, u"scene_01"_s)).contains("Porte"));
        QVERIFY(m_window->isWindowModified());
    } else {
        QCOMPARE(m_services->asked, QStringList());
        QCOMPARE(contentsOf(broken), brokenBytes);
        // The saved file holds both the text loaded at first and the new one, so the failed
        // opening took nothing away from the entry.
        const QByteArray saved = contentsOf(schemaFile(dir, u"scene_01"_s));
        QVERIFY(saved.contains("The gate"));
        QVERIFY(saved.contains("Porte"));
        QVERIFY(!m_window->isWindowModified());
    }
}

// The entry object holds the document apart from the controls. The test compares the two at start,
// after a load, after changes of several kinds and after a save, so a control that stops passing
// on its changes is noticed.
void TestFrmMain::entryIsWhatTheControlsShow()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Bodies that run over several lines of the file: the boxes keep a CR
    // alone where the file has CR LF.
    const QString path = schemaFile(dir, u"nested"_s);
    QVERIFY(QFile::copy(QStringLiteral(SCRIVANT_TEST_DATA "/check/clean/sub/nested.sch"), path));
    const auto *entry = m_window->findChild<SchemaEntry *>(u"entry"_s);
    QVERIFY(entry);
    // Collects the document from the controls as they are at the moment of the call, so the same
    // lambda serves for each stage.
    const auto shown = [this] {
        SchemaDocument document;
        document.folder = line(u"txtLoc"_s)->text();
        document.schemaName = line(u"txtName"_s)->text();
        document.fontName = control<QComboBox>(u"cboFont"_s)->currentText();
        for (int i = 0; i < int(LanguageCount); ++i)
            document.entries[std::size_t(i)] = {line(u"txtTitle_%1"_s.arg(i))->text(),
                                                box(i)->Text()};
        return document;
    };
    QCOMPARE(entry->document(), shown());

    QTest::keyClicks(line(u"txtLoc"_s), dir.path());
    QTest::keyClicks(line(u"txtName"_s), u"nested"_s);
    QTest::mouseClick(button(u"cmdLoad"_s), Qt::LeftButton);
    QVERIFY(m_services->silent());
    QCOMPARE(entry->document(), shown());
    QCOMPARE(entry->document().entry(Language::English).body,
             u"The night falls.\rThe gate closes.\\n<pb>\\nMorning comes."_s);
    // stored() is what the window compares with to tell whether something changed. Directly after
    // a load it equals the document, and after the save it must equal the changed controls.
    QCOMPARE(entry->stored(), entry->document());
    // The entry holds the resolved path, so the expected one is resolved as well. The save at the
    // end must not change it.
    QCOMPARE(entry->file().path, QFileInfo(path).canonicalFilePath());
    QVERIFY(!m_window->isWindowModified());

    // Typing, a marker button, the Enter key and the font list all reach it.
    QTest::keyClicks(line(u"txtTitle_1"_s), u" noire"_s);
    QTest::mouseClick(button(u"cmdCent_2"_s), Qt::LeftButton);
    QTest::keyClick(box(3), Qt::Key_Return);
    control<QComboBox>(u"cboFont"_s)->setCurrentIndex(3);
    QCOMPARE(entry->document(), shown());
    QCOMPARE(entry->document().fontName, u"MediumFont14"_s);
    QVERIFY(entry->isModified());
    QVERIFY(m_window->isWindowModified());

    // Saved, it is stored as it stands and still belongs to its file.
    QTest::mouseClick(button(u"cmdSave"_s), Qt::LeftButton);
    QVERIFY(m_services->silent());
    QCOMPARE(entry->stored(), shown());
    QVERIFY(!entry->isModified());
    QCOMPARE(entry->file().path, QFileInfo(path).canonicalFilePath());
}

void TestFrmMain::markerButtonsShowTheirFlags()
{
    // Gives one digit for each button in the order left, centre, right, colour, so "1001" means
    // that left and colour are pressed.
    const auto pressed = [this](int language) {
        QString shown;
        for (const QString &name : {u"cmdLeftJus"_s, u"cmdCent"_s, u"cmdRightJus"_s, u"cmdColor"_s})
            shown += button(u"%1_%2"_s.arg(name).arg(language))->isChecked() ? u'1' : u'0';
        return shown;
    };
    // The four marker buttons stay down while they are on. OK and Copy act once and must not be
    // checkable.
    for (const QString &name : {u"cmdLeftJus_1"_s, u"cmdCent_1"_s, u"cmdRightJus_1"_s,
                                u"cmdColor_1"_s, u"cmdOK_1"_s, u"cmdCopy_1"_s})
        QCOMPARE(button(name)->isCheckable(),
                 !name.startsWith(u"cmdOK"_s) && !name.startsWith(u"cmdCopy"_s));

    struct Step
    {
        QString button;
        QString pressed; // left, centre, right, colour
        QString text;
    };
    // Left, centre and right exclude one another: going from right to left turns 0010 into 1000.
    // Colour is independent of them and is added as 1001. Its first click inserts nothing and its
    // second inserts the marker with 0,0,0, while an alignment inserts its marker when it is
    // switched on.
    const QList<Step> steps = {
        {u"cmdCent_1"_s, u"0100"_s, u"\\n<jc>\\n"_s},
        // A second click switches the button off and inserts nothing.
        {u"cmdCent_1"_s, u"0000"_s, u"\\n<jc>\\n"_s},
        {u"cmdRightJus_1"_s, u"0010"_s, u"\\n<jc>\\n\\n<jr>\\n"_s},
        {u"cmdLeftJus_1"_s, u"1000"_s, u"\\n<jc>\\n\\n<jr>\\n\\n<jl>\\n"_s},
        {u"cmdColor_1"_s, u"1001"_s, u"\\n<jc>\\n\\n<jr>\\n\\n<jl>\\n"_s},
        {u"cmdColor_1"_s, u"1000"_s, u"\\n<jc>\\n\\n<jr>\\n\\n<jl>\\n\\n<dc=0,0,0>\\n"_s},
    };
    for (const Step &step : steps) {
        QTest::mouseClick(button(step.button), Qt::LeftButton);
        QCOMPARE(pressed(1), step.pressed);
        QCOMPARE(box(1)->Text(), step.text);
    }
    // The Space key clicks as the mouse does.
    button(u"cmdLeftJus_1"_s)->setFocus();
    QTest::keyClick(button(u"cmdLeftJus_1"_s), Qt::Key_Space);
    QCOMPARE(pressed(1), u"0000"_s);
    // The other languages have buttons of their own, which must not follow the French ones.
    for (int other : {0, 2, 3})
        QCOMPARE(pressed(other), u"0000"_s);
}

void TestFrmMain::zoom()
{
    const qreal base = box(0)->font().pointSizeF();
    // The list runs over the boxes 0 to 7, so a language's editing box and preview are four places
    // apart: English is 0 and 4, French 1 and 5.
    const auto sizes = [this] {
        QList<qreal> all;
        for (int index = 0; index < 8; ++index)
            all << anyBox(index)->widget()->font().pointSizeF();
        return all;
    };
    const auto places = [this] {
        QMap<QString, QRect> all;
        // The window's own controls; the boxes' scroll bars come and go.
        for (QWidget *child : m_window->findChildren<QWidget *>()) {
            if (!child->objectName().isEmpty() && !child->objectName().startsWith(u"qt_"_s))
                all.insert(child->objectName(), child->geometry());
        }
        return all;
    };
    const QMap<QString, QRect> before = places();
    QTest::keyClicks(box(0), u"Hello"_s);

    // Both keys make the text one point larger, which together gives base + 2. The sizes of both
    // English boxes change, though only one of them had the focus.
    QTest::keyClick(box(0), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(box(0), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(sizes(), (QList<qreal>{base + 2, base, base, base, base + 2, base, base, base}));
    // From the French preview page, the French boxes zoom.
    control<TabControl>(u"tabMain"_s)->setCurrentIndex(5);
    previewBox(5)->setFocus();
    QTest::keyClick(previewBox(5), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(sizes(),
             (QList<qreal>{base + 2, base - 1, base, base, base + 2, base - 1, base, base}));

    // Ctrl and the wheel, a notch at a time.
    const auto wheel = [](QTextEdit *target, int angle, Qt::KeyboardModifiers modifiers) {
        const QPointF at = target->viewport()->rect().center();
        QWheelEvent event(at, target->viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target->viewport(), &event);
    };
    // Half a notch changes nothing yet. The second half completes the notch and goes from base - 1
    // to base, and 240 is two notches more, which gives base + 2. Parts that were simply dropped
    // would leave the size too small.
    wheel(previewBox(5), 60, Qt::ControlModifier);
    QCOMPARE(previewBox(5)->font().pointSizeF(), base - 1);
    wheel(previewBox(5), 60, Qt::ControlModifier);
    wheel(previewBox(5), 240, Qt::ControlModifier);
    QCOMPARE(box(1)->font().pointSizeF(), base + 2);
    QCOMPARE(previewBox(5)->font().pointSizeF(), base + 2);
    // Without Ctrl the wheel must only scroll.
    wheel(previewBox(5), 120, Qt::NoModifier);
    QCOMPARE(previewBox(5)->font().pointSizeF(), base + 2);

    // Ctrl+0 goes back to the first size for the language in front alone; English keeps its base +
    // 2.
    QTest::keyClick(previewBox(5), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(sizes(), (QList<qreal>{base + 2, base, base, base, base + 2, base, base, base}));
    QCOMPARE(places(), before);
    QCOMPARE(box(0)->Text(), u"Hello"_s);
    // Zooming builds new fonts for the box, and this setting of the document's font must not be
    // lost on the way.
    QVERIFY(box(0)->document()->defaultFont().styleStrategy() & QFont::PreferNoShaping);
}

void TestFrmMain::undoMarkerInsertion()
{
    EditingBox *english = box(0);
    QTest::keyClicks(english, u"Hello"_s);
    QTest::mouseClick(button(u"cmdLeftJus_0"_s), Qt::LeftButton);
    QCOMPARE(english->Text(), u"Hello\\n<jl>\\n"_s);
    QCOMPARE(QApplication::focusWidget(), english);

    QTest::keyClick(english, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(english->Text(), u"Hello"_s);
    QCOMPARE(previewBox(4)->Text(), u"Hello"_s);

    QTest::keyClick(english, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(english->Text(), u"Hello\\n<jl>\\n"_s);
    // The preview text is "Hello" with and without the marker, so the text cannot tell whether the
    // redo was rendered. The alignment is looked at as well.
    QCOMPARE(previewBox(4)->Text(), u"Hello"_s);
    QVERIFY(previewBox(4)->document()->firstBlock().blockFormat().alignment() & Qt::AlignLeft);
}

void TestFrmMain::undoEnter()
{
    EditingBox *french = box(1);
    french->setFocus();
    QTest::keyClicks(french, u"Hi"_s);
    QTest::keyClick(french, Qt::Key_Return);
    QTest::keyClick(french, Qt::Key_Return);
    // The second Enter does not add another br marker: it turns the one before the caret into a p
    // marker, which the preview shows as two carriage returns. Each Enter is an undo step of its
    // own, so one Ctrl+Z gives the br marker back.
    QCOMPARE(french->Text(), u"Hi\\n<p>\\n"_s);
    QCOMPARE(previewBox(5)->Text(), u"Hi\r\r"_s);

    QTest::keyClick(french, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(french->Text(), u"Hi\\n<br>\\n"_s);
    QCOMPARE(previewBox(5)->Text(), u"Hi\r"_s);
    QTest::keyClick(french, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(french->Text(), u"Hi"_s);
    QCOMPARE(previewBox(5)->Text(), u"Hi"_s);

    QTest::keyClick(french, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(french->Text(), u"Hi\\n<br>\\n"_s);
    QCOMPARE(previewBox(5)->Text(), u"Hi\r"_s);
    // The caret after a redo stands where Enter left it: typing goes on there.
    QTest::keyClicks(french, u"!"_s);
    QCOMPARE(french->Text(), u"Hi\\n<br>\\n!"_s);
}

void TestFrmMain::caretAfterUndoAndRedo_data()
{
    // The columns show the caret through typing: the "!" lands where the caret is. For Enter at 5,
    // it follows "Hello" after the undo and follows the marker after the redo.
    QTest::addColumn<QString>("command"); // a button's name, or "Enter"
    QTest::addColumn<int>("caret");       // where the command runs in "Hello world"
    // The text after undoing the command and typing "!", and after redoing it
    // and typing "!".
    QTest::addColumn<QString>("afterUndo");
    QTest::addColumn<QString>("afterRedo");

    QTest::newRow("Enter at the end")
        << u"Enter"_s << 11 << u"Hello world!"_s << u"Hello world\\n<br>\\n!"_s;
    QTest::newRow("Enter in the middle")
        << u"Enter"_s << 5 << u"Hello! world"_s << u"Hello\\n<br>\\n! world"_s;
    QTest::newRow("Center in the middle")
        << u"cmdCent_0"_s << 6 << u"Hello !world"_s << u"Hello \\n<jc>\\n!world"_s;
    QTest::newRow("Colour reset at the end")
        << u"cmdColor_0"_s << 11 << u"Hello world!"_s << u"Hello world\\n<dc=0,0,0>\\n!"_s;
}

void TestFrmMain::caretAfterUndoAndRedo()
{
    QFETCH(QString, command);
    QFETCH(int, caret);
    QFETCH(QString, afterUndo);
    QFETCH(QString, afterRedo);

    EditingBox *english = box(0);
    english->setFocus();
    QTest::keyClicks(english, u"Hello world"_s);
    english->setSelStart(caret);
    if (command == u"Enter"_s) {
        QTest::keyClick(english, Qt::Key_Return);
    } else {
        // The colour button inserts its reset marker on its second click.
        if (command == u"cmdColor_0"_s)
            QTest::mouseClick(button(command), Qt::LeftButton);
        // The caret is set again directly before the click that inserts, because the earlier click
        // on the colour button may have moved it or the focus.
        english->setSelStart(caret);
        QTest::mouseClick(button(command), Qt::LeftButton);
    }
    QCOMPARE(QApplication::focusWidget(), english);

    // The text and caret after the command are noted here and not written into the rows, so that
    // the redo is compared with what the command itself did.
    const QString done = english->Text();
    const qsizetype after = english->SelStart();

    QTest::keyClick(english, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(english->Text(), u"Hello world"_s);
    QCOMPARE(english->SelStart(), caret);
    QTest::keyClick(english, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(english->Text(), done);
    QCOMPARE(english->SelStart(), after);
    QTest::keyClicks(english, u"!"_s);
    QCOMPARE(english->Text(), afterRedo);

    // Undoing the "!" and the command leaves the caret where the command ran.
    // Each is a step of its own: the "!" typed behind the command is not
    // taken away with it.
    QTest::keyClick(english, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(english->Text(), done);
    QTest::keyClick(english, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(english->Text(), afterRedo);
    QTest::keyClick(english, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(english, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(english->Text(), u"Hello world"_s);
    QCOMPARE(english->SelStart(), caret);
    QTest::keyClicks(english, u"!"_s);
    QCOMPARE(english->Text(), afterUndo);
}

void TestFrmMain::tabSwitching()
{
    auto *tabMain = control<TabControl>(u"tabMain"_s);
    // Counts each change of the page. The total at the end would reveal a key that changed the
    // page twice or a change that was not announced.
    QSignalSpy changes(tabMain, &TabControl::currentChanged);
    QTest::keyClicks(line(u"txtTitle_0"_s), u"Welcome"_s);
    QTest::keyClicks(box(0), u"Hello\\n<br>\\nWorld"_s);
    const auto texts = [this] {
        QStringList all;
        for (int index = 0; index < 8; ++index)
            all << anyBox(index)->Text();
        for (int i = 0; i < 4; ++i)
            all << line(u"txtTitle_%1"_s.arg(i))->text();
        return all;
    };
    // Taken after the typing. Switching pages must leave the texts as they are, although the keys
    // go to the controls that hold them.
    const QStringList before = texts();
    const QRect firstTab = tabMain->tabRect(0);

    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int index;
    };
    // The path is 0, 1, 2, 1, 0, 7, 0: going back from the first page comes to the last, and going
    // on from the last comes to the first. It ends where it began, so the list can be run again
    // from other controls.
    const QList<Step> steps = {
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_PageDown, Qt::ControlModifier, 2},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {Qt::Key_PageUp, Qt::ControlModifier, 0},
        {Qt::Key_PageUp, Qt::ControlModifier, 7},
        {Qt::Key_Tab, Qt::ControlModifier, 0},
    };
    box(0)->setFocus();
    for (const Step &step : steps) {
        // The focus may move when the page changes, so the key goes to the control that has it
        // now, which must lie in the tab control or be the tab control itself.
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        QCOMPARE(tabMain->currentIndex(), step.index);
        QVERIFY(tabMain->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == tabMain);
    }
    // The same keys work from the controls above the tabs, and leave them
    // as they are: the font box keeps its font.
    auto *cboFont = control<QComboBox>(u"cboFont"_s);
    cboFont->setCurrentIndex(2);
    for (QWidget *from :
         {static_cast<QWidget *>(cboFont), static_cast<QWidget *>(line(u"txtLoc"_s)),
          static_cast<QWidget *>(button(u"cmdSave"_s))}) {
        from->setFocus();
        QCOMPARE(QApplication::focusWidget(), from);
        for (const Step &step : steps) {
            QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
            QCOMPARE(tabMain->currentIndex(), step.index);
        }
        // Page Up and Page Down would normally move through the entries of a combo box. With Ctrl
        // they must reach the tabs and leave the font and the focus alone.
        QCOMPARE(cboFont->currentIndex(), 2);
        QCOMPARE(QApplication::focusWidget(), from);
    }

    QTest::mouseClick(tabMain, Qt::LeftButton, {}, tabMain->tabRect(5).center());
    QCOMPARE(tabMain->currentIndex(), 5);
    QVERIFY(!tabMain->page(5)->isHidden());
    QVERIFY(tabMain->page(0)->isHidden());
    // The rows stay where they are, whichever tab is in front.
    QCOMPARE(tabMain->tabRect(0), firstTab);

    // The arrow keys move along the strip when it has the focus.
    QCOMPARE(QApplication::focusWidget(), tabMain);
    QTest::keyClick(tabMain, Qt::Key_Right);
    QCOMPARE(tabMain->currentIndex(), 6);
    // The strip has two rows of four, so Up goes from tab 6 to the one above it, 6 - 4 = 2.
    QTest::keyClick(tabMain, Qt::Key_Up);
    QCOMPARE(tabMain->currentIndex(), 2);

    // Six steps were run four times, once from the body and once from each of three controls,
    // which makes 24. The click on a tab and the two arrow keys make it 27.
    QCOMPARE(changes.size(), 4 * steps.size() + 3);
    QCOMPARE(texts(), before);
    QVERIFY(m_window->isWindowModified());
}

// As the test class is declared in this source file, the moc output included below has to be part
// of it for the signals, slots and type information of Q_OBJECT to exist.
QTEST_MAIN(TestFrmMain)
#include "test_frmMain.moc"
