// The main window driven through its widgets: its controls as they stand at
// start, a writer's whole session from typing to saving and loading, the
// messages of failed commands, the schema location chooser, the question
// before closing a changed window, undo, and the tab strip.

#include "ui/RichTextBox.h"
#include "ui/TabControl.h"
#include "ui/WindowServices.h"
#include "ui/frmMain.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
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
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Answers the window's dialogs the way a test tells it to, and remembers
// every message it was shown.
class FakeServices : public WindowServices
{
public:
    struct Message
    {
        QString title;
        QString text;
        friend bool operator==(const Message &, const Message &) = default;
    };

    using WindowServices::showMessage;
    void showMessage(QWidget *, const QString &title, const QString &text,
                     const QString &detail) override
    {
        messages.append({title, text});
        details.append(detail);
    }
    SaveChangesAnswer askSaveChanges(QWidget *) override
    {
        ++questions;
        return answer;
    }
    bool askDiscardAndLoad(QWidget *, const QString &schemaName) override
    {
        asked.append(discardAndLoadQuestion(schemaName));
        return discardAndLoad;
    }
    bool askReplace(QWidget *, const QString &schemaName) override
    {
        asked.append(replaceQuestion(schemaName));
        return replace;
    }
    RestoreAnswer askRestore(QWidget *, const QString &text) override
    {
        asked.append(text);
        return restore;
    }
    QString chooseSchemaFile(QWidget *) override
    {
        ++choices;
        return chosen;
    }

    QList<Message> messages;
    QStringList details; // the informative text under each message
    QStringList asked;   // every question, as its box would word it
    bool discardAndLoad = false;
    bool replace = false;
    RestoreAnswer restore = RestoreAnswer::Discard;
    SaveChangesAnswer answer = SaveChangesAnswer::Cancel;
    int questions = 0;
    QString chosen;
    int choices = 0;
};

char *toString(const FakeServices::Message &message)
{
    return QTest::toString(u"(\""_s + message.title + u"\", \""_s + message.text + u"\")"_s);
}

// Answers the real modal dialogs as they open, in the order given; any other
// dialog that opens is rejected and remembered, so that a test never hangs.
class DialogAnswerer : public QObject
{
public:
    using Answer = std::function<void(QWidget *dialog)>;

    DialogAnswerer()
    {
        m_clock.start();
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
        m_timer.start();
    }

    void expect(Answer answer) { m_answers.append(std::move(answer)); }
    bool allAnswered() const { return m_answers.isEmpty(); }

    QStringList unexpected;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // An answer may wait for the dialog, and the dialog may take a moment
        // to close after it.
        if (m_answering || !modal || !modal->isVisible())
            return;
        const bool expired = m_clock.hasExpired(10000);
        if (modal == m_answered && !expired)
            return;
        if (m_answers.isEmpty() || expired) {
            unexpected.append(modal->windowTitle());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        m_answering = true;
        m_answered = modal;
        m_answers.takeFirst()(modal);
        m_answering = false;
    }

    QList<Answer> m_answers;
    bool m_answering = false;
    QPointer<QWidget> m_answered;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// What a control shows: a button's or label's caption, a frame's title, a
// box's text.
QString captionOf(const QWidget *control)
{
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (auto *frame = qobject_cast<const QGroupBox *>(control))
        return frame->title();
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (auto *line = qobject_cast<const QLineEdit *>(control))
        return line->text();
    if (auto *box = qobject_cast<const RichTextBox *>(control))
        return box->Text();
    return {};
}

QString accessibleNameOf(QWidget *control)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

int pixels(int twips, int dpi)
{
    return qRound(twips * dpi / 1440.0);
}

// A place in twips, left, top, width, height, as pixels on the window's
// screen: each edge on its own.
QRect pixelRect(const QWidget *window, const QRect &twips)
{
    const int dpiX = window->logicalDpiX();
    const int dpiY = window->logicalDpiY();
    const int left = pixels(twips.x(), dpiX);
    const int top = pixels(twips.y(), dpiY);
    return {left, top, pixels(twips.x() + twips.width(), dpiX) - left,
            pixels(twips.y() + twips.height(), dpiY) - top};
}

QString schemaFile(const QTemporaryDir &dir, const QString &name)
{
    return dir.filePath(name + u".sch"_s);
}

// The folder as txtLoc takes it for a file inside it: native separators,
// ending in one.
QString nativeFolder(const QTemporaryDir &dir)
{
    return QDir::toNativeSeparators(dir.path() + u'/');
}

void replaceText(QWidget *box, const QString &text)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

const QString Caption = u"The Scrivant by Tallowmark[*]"_s;
const QString PreviewToolTip = u"This is what your text will look like in-game"_s;
const QString MissingLocation = u"You must enter a schema file folder and schema name"_s;
const QString SaveFailed = u"An error occured"_s;
const QString LoadFailed = u"An error occured - the file probably didn't exist"_s;
const QString ColourCheck = u"You must enter values between 0 and 255 for the RGB boxes."_s;
const QStringList LanguageNames = {u"English"_s, u"French"_s, u"German"_s, u"Italian"_s};

} // namespace

class TestFrmMain : public QObject
{
    Q_OBJECT

private slots:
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

    void undoMarkerInsertion();
    void undoEnter();
    void tabSwitching();

private:
    template <typename T> T *control(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }
    RichTextBox *box(int index) const { return control<RichTextBox>(u"rtbText_%1"_s.arg(index)); }
    QPushButton *button(const QString &name) const { return control<QPushButton>(name); }
    QLineEdit *line(const QString &name) const { return control<QLineEdit>(name); }
    void showWindow(frmMain &window);

    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<frmMain> m_window;
};

void TestFrmMain::init()
{
    m_services = std::make_unique<FakeServices>();
    m_window = std::make_unique<frmMain>(m_services.get());
    showWindow(*m_window);
}

void TestFrmMain::cleanup()
{
    m_window.reset();
    m_services.reset();
}

void TestFrmMain::showWindow(frmMain &window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

void TestFrmMain::window()
{
    QCOMPARE(m_window->windowTitle(), Caption);
    QVERIFY(!m_window->isWindowModified());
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
        QCOMPARE(tab.top(), index / 4 * rowHeight);
        QCOMPARE(tab.height(), rowHeight);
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
    row(u"cboFont"_s, window, {720, 1560, 1575, 315}, u"Font"_s, u"Fonts compatible with D:OR"_s,
        true, u"Font"_s);
    row(u"cmdSave"_s, window, {2400, 1560, 1215, 255}, u"Save Schema"_s,
        u"Save the Current Schema File"_s, true, u"Save Schema"_s);
    row(u"cmdLoad"_s, window, {3720, 1560, 1215, 255}, u"Load Schema"_s, u"Load a Schema File"_s,
        true, u"Load Schema"_s);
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
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i);
        row(u"cmdLeftJus_"_s + n, tab, {120, 720, 975, 255}, u"Left Justify"_s,
            u"Adds Left Justified Markers"_s, true, u"Left Justify"_s);
        row(u"cmdRightJus_"_s + n, tab, {1080, 720, 975, 255}, u"Right Justify"_s,
            u"Adds Right Justified Markers"_s, true, u"Right Justify"_s);
        row(u"cmdCent_"_s + n, tab, {120, 960, 975, 255}, u"Center"_s, u"Adds Centered Markers"_s,
            true, u"Center"_s);
        row(u"cmdColor_"_s + n, tab, {1080, 960, 975, 255}, u"Colour"_s,
            i == 0 ? u"Unlocks RGB Boxes for colour choice"_s
                   : u"Unlocks RGB Boxes for color choice"_s,
            true, u"Colour"_s);
        for (int c = 0; c < 3; ++c) {
            const QString k = QString::number(3 * i + c);
            row(u"Label5_"_s + k, tab, {2160 + 720 * c, 720, 255, 255}, letters.at(c), {}, true,
                letters.at(c));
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
    QWidget *parent = container == u"frmMain" ? m_window.get() : control<QWidget>(container);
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
    QCOMPARE(items, QStringList({u"Papyrus14"_s, u"Papyrus20"_s, u"SmallFont10"_s,
                                 u"MediumFont14"_s, u"MediumFont16"_s}));
    QCOMPARE(cboFont->currentIndex(), -1);

    // Typed text stays as typed: neither completed from the list nor added.
    cboFont->setFocus();
    replaceText(cboFont, u"Papyrus"_s);
    QTest::keyClick(cboFont, Qt::Key_Return);
    QCOMPARE(cboFont->currentText(), u"Papyrus"_s);
    QCOMPARE(cboFont->count(), 5);
}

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
        QWidget *viewport = box(4 + i)->viewport();
        const QPoint middle = viewport->rect().center();
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        QHelpEvent help(QEvent::ToolTip, middle, viewport->mapToGlobal(middle));
        QApplication::sendEvent(viewport, &help);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QCOMPARE(shown, i < 2 ? PreviewToolTip : QString());
    }
    QToolTip::hideText();
}

void TestFrmMain::faultyMarkerToolTip()
{
    RichTextBox *english = box(0);
    QTest::keyClicks(english, u"Hi \\n<dc=300,0,0>\\n"_s);
    const auto toolTipAt = [english](int position) {
        QTextCursor cursor(english->document());
        cursor.setPosition(position);
        const QPoint point = english->cursorRect(cursor).center() + QPoint(1, 0);
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
            return u"<still showing>"_s;
        QWidget *viewport = english->viewport();
        QHelpEvent help(QEvent::ToolTip, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Over a colour marker whose numbers the game cannot take, the box says
    // what is wrong; elsewhere it shows its own tool tip.
    const QString overMarker = toolTipAt(6);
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
    RichTextBox *english = box(0);
    english->setFocus();
    QTest::keyClicks(english, u"Hello"_s);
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
    QTest::mouseClick(button(u"cmdColor_0"_s), Qt::LeftButton);

    const QString markup =
        u"Hello\\n<jc>\\nthere\\n<br>\\n\\n<dc=255,0,128>\\nred\\n<dc=0,0,0>\\n"_s;
    QCOMPARE(english->Text(), markup);

    // The preview follows every change, with the markers rendered.
    RichTextBox *preview = box(4);
    QCOMPARE(preview->Text(), u"Hellothere\r(R:255,G:0,B:128) red(R:0,G:0,B:0) "_s);
    QTextDocument *rendered = preview->document();
    QCOMPARE(rendered->blockCount(), 2);
    QVERIFY(rendered->firstBlock().blockFormat().alignment() & Qt::AlignHCenter);
    QVERIFY(rendered->lastBlock().blockFormat().alignment() & Qt::AlignHCenter);
    QTextCursor cursor(rendered);
    const int red = int(preview->Text().indexOf(u"red"_s));
    cursor.setPosition(red + 1);
    QCOMPARE(cursor.charFormat().foreground().color(), QColor(255, 0, 128));

    // Copying fills the other three languages; their titles stay.
    QTest::keyClicks(line(u"txtTitle_3"_s), u"Benvenuto"_s);
    QTest::mouseClick(button(u"cmdCopy_0"_s), Qt::LeftButton);
    for (int i = 1; i < 4; ++i) {
        QCOMPARE(box(i)->Text(), markup);
        QCOMPARE(box(4 + i)->Text(), preview->Text());
    }
    QCOMPARE(line(u"txtTitle_1"_s)->text(), QString());
    QCOMPARE(line(u"txtTitle_3"_s)->text(), u"Benvenuto"_s);
    QTest::keyClicks(box(1), u" fin"_s);

    english->setFocus();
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
        for (int index : {i, i + 4}) {
            const QString name = u"rtbText_%1"_s.arg(index);
            QCOMPARE(qobject_cast<RichTextBox *>(in(name))->Text(), box(index)->Text());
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

    QTest::newRow("above 255") << u"256"_s << false;
    QTest::newRow("rounds up past 255") << u"255.5"_s << false;
    QTest::newRow("letters") << u"abc"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("rounds down to 255") << u"255.4"_s << true;
}

void TestFrmMain::colourCheck()
{
    QFETCH(QString, red);
    QFETCH(bool, passes);

    QTest::keyClicks(box(1), u"Salut"_s);
    QTest::mouseClick(button(u"cmdColor_1"_s), Qt::LeftButton);
    QLineEdit *redBox = line(u"txtColor_3"_s);
    replaceText(redBox, red);
    QTest::mouseClick(button(u"cmdOK_1"_s), Qt::LeftButton);

    if (!passes) {
        QCOMPARE(m_services->messages, QList<FakeServices::Message>({{u"Error."_s, ColourCheck}}));
        QCOMPARE(box(1)->Text(), u"Salut"_s);
        QCOMPARE(redBox->text(), red);
        QVERIFY(redBox->isEnabled());
        QVERIFY(button(u"cmdOK_1"_s)->isEnabled());
        return;
    }
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
    // The marker holds the text as typed, fraction and all.
    QCOMPARE(box(1)->Text(), u"Salut\\n<dc="_s + red + u",0,0>\\n"_s);
    QCOMPARE(redBox->text(), u"0"_s);
    QVERIFY(!redBox->isEnabled());
    QVERIFY(!button(u"cmdOK_1"_s)->isEnabled());
    // The other languages' colour entries are untouched.
    QVERIFY(!line(u"txtColor_0"_s)->isEnabled());
    QVERIFY(box(0)->Text().isEmpty());
}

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

    QTest::keyClicks(line(u"txtTitle_3"_s), u"Kept"_s);
    QTest::keyClicks(box(3), u"Vier"_s);
    QTest::keyClicks(line(u"txtLoc"_s), dir.path());
    QTest::keyClicks(line(u"txtName"_s), u"short"_s);
    QTest::mouseClick(button(u"cmdLoad"_s), Qt::LeftButton);

    QCOMPARE(m_services->messages, QList<FakeServices::Message>({{u"The Scrivant"_s, LoadFailed}}));
    QCOMPARE(control<QComboBox>(u"cboFont"_s)->currentText(), u"Papyrus20"_s);
    QCOMPARE(line(u"txtTitle_0"_s)->text(), u"One"_s);
    QCOMPARE(box(0)->Text(), u"Eins"_s);
    QCOMPARE(box(1)->Text(), u"Zwei"_s);
    QCOMPARE(box(2)->Text(), u"Drei"_s);
    QCOMPARE(box(6)->Text(), u"Drei"_s);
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
    QTest::newRow("a longer extension")
        << native(u"/schemas/intro.html"_s) << native(u"/schemas/"_s) << u"intro."_s;
    QTest::newRow("a name shorter than an extension")
        << native(u"/schemas/abc"_s) << native(u"/schemas/"_s) << u"abc"_s;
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
    QCOMPARE(line(u"txtLoc"_s)->text(), folder);
    QCOMPARE(line(u"txtName"_s)->text(), name);
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
}

void TestFrmMain::chooserWithTheRealFileDialog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    frmMain window;
    showWindow(window);
    auto *cmdLoc = window.findChild<QPushButton *>(u"cmdLoc"_s);
    auto *txtLoc = window.findChild<QLineEdit *>(u"txtLoc"_s);
    auto *txtName = window.findChild<QLineEdit *>(u"txtName"_s);

    // Goes to the folder, types a name and saves, as a user does.
    const auto choose = [&dir](const QString &typed) {
        return [&dir, typed](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), u"Choose a schema location and name"_s);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog->defaultSuffix(), u"sch"_s);
            QCOMPARE(dialog->nameFilters(), QStringList({u"Schemas (*.sch)"_s}));
            dialog->setDirectory(dir.path());
            auto *fileName = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            QVERIFY(fileName);
            fileName->setFocus();
            replaceText(fileName, typed);
            auto *save = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save);
            QTRY_VERIFY(save->isEnabled());
            QTest::mouseClick(save, Qt::LeftButton);
        };
    };

    // A name typed without its extension gets the default one, which the
    // chooser then drops again.
    DialogAnswerer answerer;
    answerer.expect(choose(u"fresh"_s));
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
}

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
    answerer.expect([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), u"The Scrivant"_s);
        QCOMPARE(box->text(), u"Save changes to the schema before closing?"_s);
        QCOMPARE(box->standardButtons(),
                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    });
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

void TestFrmMain::undoMarkerInsertion()
{
    RichTextBox *english = box(0);
    QTest::keyClicks(english, u"Hello"_s);
    QTest::mouseClick(button(u"cmdLeftJus_0"_s), Qt::LeftButton);
    QCOMPARE(english->Text(), u"Hello\\n<jl>\\n"_s);
    QCOMPARE(QApplication::focusWidget(), english);

    QTest::keyClick(english, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(english->Text(), u"Hello"_s);
    QCOMPARE(box(4)->Text(), u"Hello"_s);

    QTest::keyClick(english, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(english->Text(), u"Hello\\n<jl>\\n"_s);
    QCOMPARE(box(4)->Text(), u"Hello"_s);
    QVERIFY(box(4)->document()->firstBlock().blockFormat().alignment() & Qt::AlignLeft);
}

void TestFrmMain::undoEnter()
{
    RichTextBox *french = box(1);
    french->setFocus();
    QTest::keyClicks(french, u"Hi"_s);
    QTest::keyClick(french, Qt::Key_Return);
    QTest::keyClick(french, Qt::Key_Return);
    QCOMPARE(french->Text(), u"Hi\\n<p>\\n"_s);
    QCOMPARE(box(5)->Text(), u"Hi\r\r"_s);

    QTest::keyClick(french, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(french->Text(), u"Hi\\n<br>\\n"_s);
    QCOMPARE(box(5)->Text(), u"Hi\r"_s);
    QTest::keyClick(french, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(french->Text(), u"Hi"_s);
    QCOMPARE(box(5)->Text(), u"Hi"_s);

    QTest::keyClick(french, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(french->Text(), u"Hi\\n<br>\\n"_s);
    QCOMPARE(box(5)->Text(), u"Hi\r"_s);
    // The caret after a redo stands where Enter left it: typing goes on there.
    QTest::keyClicks(french, u"!"_s);
    QCOMPARE(french->Text(), u"Hi\\n<br>\\n!"_s);
}

void TestFrmMain::tabSwitching()
{
    auto *tabMain = control<TabControl>(u"tabMain"_s);
    QSignalSpy changes(tabMain, &TabControl::currentChanged);
    QTest::keyClicks(line(u"txtTitle_0"_s), u"Welcome"_s);
    QTest::keyClicks(box(0), u"Hello\\n<br>\\nWorld"_s);
    const auto texts = [this] {
        QStringList all;
        for (int index = 0; index < 8; ++index)
            all << box(index)->Text();
        for (int i = 0; i < 4; ++i)
            all << line(u"txtTitle_%1"_s.arg(i))->text();
        return all;
    };
    const QStringList before = texts();
    const QRect firstTab = tabMain->tabRect(0);

    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int index;
    };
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
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        QCOMPARE(tabMain->currentIndex(), step.index);
        QVERIFY(tabMain->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == tabMain);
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
    QTest::keyClick(tabMain, Qt::Key_Up);
    QCOMPARE(tabMain->currentIndex(), 2);

    QCOMPARE(changes.size(), steps.size() + 3);
    QCOMPARE(texts(), before);
    QVERIFY(m_window->isWindowModified());
}

QTEST_MAIN(TestFrmMain)
#include "test_frmMain.moc"
