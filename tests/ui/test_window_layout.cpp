// The window's controls as they are meant to be, written out here row by
// row: the rules such a table must keep (one place in the focus order and one
// object name per control, every control inside its container, the containers
// before what they hold, labels that name a control on their own page, array
// members on the pages only), and the window checked against it, control by
// control.

#include "ControlText.h"
#include "markup/Language.h"
#include "ui/RichTextBox.h"
#include "ui/TabControl.h"
#include "ui/Twips.h"
#include "ui/frmMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What a control lies in. Places on a page are measured from the tab
// control's top-left corner, all others from their container's.
enum class Where
{
    // The frame and the tab control are rows with this container themselves, so the same checks
    // cover them and what they hold.
    Window,
    Frame1,
    Page,    // a language page, tabs 0 to 3
    Preview, // a preview page, tabs 4 to 7
};

// Left, top, width and height in twips.
struct Place
{
    // Twips are 1440 to the inch, 15 to a pixel at 96 dots per inch, so a height of 255 is 17
    // pixels there. The table stays in twips; twipsRect() converts a place when the window is
    // compared with it.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// One row of the table. It is an aggregate whose strings are views of literals, which lets the
// whole table be a compile-time constant. Rows are filled by position, so a member added in the
// middle would shift the values of the rows after that point; a new one belongs at the end with a
// default.
struct Control
{
    // An underscore is kept for array members, since arrayMember() takes what follows the last one
    // as the index.
    QStringView name; // the object name: "txtColor_5" for txtColor(5)
    // Compared with the widget's own meta-object, so it must be the exact class: a FlagButton does
    // not pass for its base class. takesFocus() goes by this name too.
    QStringView className;
    Where container = Where::Window;
    // Tabs are counted across both kinds of page: a language's editing page is tab n and its
    // preview is tab n + 4, so German has 2 and 6.
    int tab = -1; // the tab of the page the control is on; -1 off the pages
    Place place;
    QStringView caption; // a caption, a frame's title or a box's initial text
    // Empty means that the window must show no tip there, as on the German and Italian previews.
    QStringView toolTip;
    // A place in one sequence shared by all rows, not the position among neighbours on a page.
    int focus = 0;
    // Empty means that the name is not compared, unlike an empty tool tip.
    QStringView accessibleName;
    QStringView buddy; // a label's: the control it names
    bool enabled = true;
};

// The window's client area, in twips; the pages' controls start below the
// two rows of tabs.
constexpr int ClientWidthTwips = 6315;
// The lowest control, the tab control, ends at 1920 + 5055 = 6975, which leaves 90 twips below it.
constexpr int ClientHeightTwips = 7065;
// Measured from the top of the tab control, not of the window, like the places of the pages'
// controls.
constexpr int PageTopTwips = 720;

// The table is built by a lambda called on the spot, so that the short enumerator names stay
// inside it and the result is still a constant. Apart from a container standing before what it
// holds, the order of the rows carries no meaning: the focus order comes from the focus member.
constexpr auto Controls = [] {
    using enum Where;
    // The array's size follows from the rows, so a row added here is picked up by the loops and by
    // the data-driven tests without a count to change.
    return std::to_array<Control>({
        // clang-format off
        // {object name, class, container, tab, place,
        //     caption or initial text, tool tip, focus, accessible name, buddy, enabled}
        {u"Frame1", u"QGroupBox", Window, -1, {120, 0, 6135, 1455}, u"Schema",
            {}, 0, {}, {}, true},
        {u"Label1", u"QLabel", Frame1, -1, {120, 240, 5895, 255}, u"Schema File Folder:",
            {}, 2, {}, u"txtLoc", true},
        {u"txtLoc", u"QLineEdit", Frame1, -1, {120, 480, 5535, 285}, {},
            u"Folder where the schema file will be saved to", 1, u"Schema File Folder", {}, true},
        {u"cmdLoc", u"QPushButton", Frame1, -1, {5640, 480, 375, 255}, u"...",
            {}, 74, u"Choose a schema location and name", {}, true},
        {u"Label2", u"QLabel", Frame1, -1, {120, 840, 5895, 255},
            u"Schema Name: (Do not include extension)",
            {}, 13, {}, u"txtName", true},
        {u"txtName", u"QLineEdit", Frame1, -1, {120, 1080, 5895, 285}, {},
            u"The name of the schema file. No file extension is "
                u"needed as it is added automatically.", 12, u"Schema Name", {}, true},
        {u"Label4", u"QLabel", Window, -1, {120, 1560, 495, 255}, u"Font:",
            {}, 38, {}, u"cboFont", true},
        {u"cboFont", u"QComboBox", Window, -1, {720, 1560, 1575, 315}, u"Font",
            u"Fonts compatible with D:OR", 39, u"Font", {}, true},
        {u"cmdSave", u"QPushButton", Window, -1, {2400, 1560, 1215, 255}, u"Save Schema",
            u"Save the Current Schema File", 41, {}, {}, true},
        {u"cmdLoad", u"QPushButton", Window, -1, {3720, 1560, 1215, 255}, u"Load Schema",
            u"Load a Schema File", 40, {}, {}, true},
        {u"tabMain", u"TabControl", Window, -1, {120, 1920, 6135, 5055}, {},
            u"This is what your text will look like in-game", 3, {}, {}, true},
        {u"cmdLeftJus_0", u"FlagButton", Page, 0, {120, 720, 975, 255}, u"Left Justify",
            u"Adds Left Justified Markers", 14, {}, {}, true},
        {u"cmdRightJus_0", u"FlagButton", Page, 0, {1080, 720, 975, 255}, u"Right Justify",
            u"Adds Right Justified Markers", 18, {}, {}, true},
        {u"cmdCent_0", u"FlagButton", Page, 0, {120, 960, 975, 255}, u"Center",
            u"Adds Centered Markers", 17, {}, {}, true},
        {u"cmdColor_0", u"FlagButton", Page, 0, {1080, 960, 975, 255}, u"Colour",
            u"Unlocks RGB Boxes for colour choice", 19, {}, {}, true},
        {u"Label5_0", u"QLabel", Page, 0, {2160, 720, 255, 255}, u"R",
            {}, 45, {}, u"txtColor_0", true},
        {u"txtColor_0", u"QLineEdit", Page, 0, {2280, 720, 495, 285}, u"0",
            {}, 42, u"Red", {}, false},
        {u"Label5_1", u"QLabel", Page, 0, {2880, 720, 255, 255}, u"G",
            {}, 46, {}, u"txtColor_1", true},
        {u"txtColor_1", u"QLineEdit", Page, 0, {3000, 720, 495, 285}, u"0",
            {}, 43, u"Green", {}, false},
        {u"Label5_2", u"QLabel", Page, 0, {3600, 720, 255, 255}, u"B",
            {}, 47, {}, u"txtColor_2", true},
        {u"txtColor_2", u"QLineEdit", Page, 0, {3720, 720, 495, 285}, u"0",
            {}, 44, u"Blue", {}, false},
        {u"cmdOK_0", u"QPushButton", Page, 0, {2280, 960, 1935, 255}, u"OK",
            u"Adds Colour Markers", 68, {}, {}, false},
        {u"cmdCopy_0", u"WrapButton", Page, 0, {4320, 720, 1455, 495},
            u"Copy Text to all Other Languages",
            u"This copies the text currently in English to the "
                u"French, German and Italian sections.", 70, {}, {}, true},
        {u"Label3_0", u"QLabel", Page, 0, {120, 1320, 495, 255}, u"Title:",
            {}, 15, {}, u"txtTitle_0", true},
        {u"txtTitle_0", u"QLineEdit", Page, 0, {600, 1320, 5175, 285}, {},
            u"Title to appear at the top of your text.", 16, u"Title", {}, true},
        {u"rtbText_0", u"EditingBox", Page, 0, {120, 1680, 5655, 3255}, {},
            u"Type your text here. This text will be modified and saved to the "
                u"schema file. You may add special syntax here manually.",
            4, u"English text", {}, true},
        {u"cmdLeftJus_1", u"FlagButton", Page, 1, {120, 720, 975, 255}, u"Left Justify",
            u"Adds Left Justified Markers", 29, {}, {}, true},
        {u"cmdRightJus_1", u"FlagButton", Page, 1, {1080, 720, 975, 255}, u"Right Justify",
            u"Adds Right Justified Markers", 27, {}, {}, true},
        {u"cmdCent_1", u"FlagButton", Page, 1, {120, 960, 975, 255}, u"Center",
            u"Adds Centered Markers", 28, {}, {}, true},
        {u"cmdColor_1", u"FlagButton", Page, 1, {1080, 960, 975, 255}, u"Colour",
            u"Unlocks RGB Boxes for color choice", 26, {}, {}, true},
        {u"Label5_3", u"QLabel", Page, 1, {2160, 720, 255, 255}, u"R",
            {}, 51, {}, u"txtColor_3", true},
        {u"txtColor_3", u"QLineEdit", Page, 1, {2280, 720, 495, 285}, u"0",
            {}, 48, u"Red", {}, false},
        {u"Label5_4", u"QLabel", Page, 1, {2880, 720, 255, 255}, u"G",
            {}, 52, {}, u"txtColor_4", true},
        {u"txtColor_4", u"QLineEdit", Page, 1, {3000, 720, 495, 285}, u"0",
            {}, 49, u"Green", {}, false},
        {u"Label5_5", u"QLabel", Page, 1, {3600, 720, 255, 255}, u"B",
            {}, 53, {}, u"txtColor_5", true},
        {u"txtColor_5", u"QLineEdit", Page, 1, {3720, 720, 495, 285}, u"0",
            {}, 50, u"Blue", {}, false},
        {u"cmdOK_1", u"QPushButton", Page, 1, {2280, 960, 1935, 255}, u"OK",
            u"Adds Colour Markers", 69, {}, {}, false},
        {u"cmdCopy_1", u"WrapButton", Page, 1, {4320, 720, 1455, 495},
            u"Copy Text to all Other Languages",
            u"This copies the text currently in French to the "
                u"English, German and Italian sections.", 71, {}, {}, true},
        {u"Label3_1", u"QLabel", Page, 1, {120, 1320, 495, 255}, u"Title:",
            {}, 20, {}, u"txtTitle_1", true},
        {u"txtTitle_1", u"QLineEdit", Page, 1, {600, 1320, 5175, 285}, {},
            u"Title to appear at the top of your text.", 21, u"Title", {}, true},
        {u"rtbText_1", u"EditingBox", Page, 1, {120, 1680, 5655, 3255}, {},
            u"Type your text here. This text will be modified and saved to the "
                u"schema file. You may add special syntax here manually.",
            5, u"French text", {}, true},
        {u"cmdLeftJus_2", u"FlagButton", Page, 2, {120, 720, 975, 255}, u"Left Justify",
            u"Adds Left Justified Markers", 33, {}, {}, true},
        {u"cmdRightJus_2", u"FlagButton", Page, 2, {1080, 720, 975, 255}, u"Right Justify",
            u"Adds Right Justified Markers", 31, {}, {}, true},
        {u"cmdCent_2", u"FlagButton", Page, 2, {120, 960, 975, 255}, u"Center",
            u"Adds Centered Markers", 32, {}, {}, true},
        {u"cmdColor_2", u"FlagButton", Page, 2, {1080, 960, 975, 255}, u"Colour",
            u"Unlocks RGB Boxes for color choice", 30, {}, {}, true},
        {u"Label5_6", u"QLabel", Page, 2, {2160, 720, 255, 255}, u"R",
            {}, 57, {}, u"txtColor_6", true},
        {u"txtColor_6", u"QLineEdit", Page, 2, {2280, 720, 495, 285}, u"0",
            {}, 54, u"Red", {}, false},
        {u"Label5_7", u"QLabel", Page, 2, {2880, 720, 255, 255}, u"G",
            {}, 58, {}, u"txtColor_7", true},
        {u"txtColor_7", u"QLineEdit", Page, 2, {3000, 720, 495, 285}, u"0",
            {}, 55, u"Green", {}, false},
        {u"Label5_8", u"QLabel", Page, 2, {3600, 720, 255, 255}, u"B",
            {}, 59, {}, u"txtColor_8", true},
        {u"txtColor_8", u"QLineEdit", Page, 2, {3720, 720, 495, 285}, u"0",
            {}, 56, u"Blue", {}, false},
        {u"cmdOK_2", u"QPushButton", Page, 2, {2280, 960, 1935, 255}, u"OK",
            u"Adds Colour Markers", 67, {}, {}, false},
        {u"cmdCopy_2", u"WrapButton", Page, 2, {4320, 720, 1455, 495},
            u"Copy Text to all Other Languages",
            u"This copies the text currently in German to the "
                u"French, English and Italian sections.", 72, {}, {}, true},
        {u"Label3_2", u"QLabel", Page, 2, {120, 1320, 495, 255}, u"Title:",
            {}, 22, {}, u"txtTitle_2", true},
        {u"txtTitle_2", u"QLineEdit", Page, 2, {600, 1320, 5175, 285}, {},
            u"Title to appear at the top of your text.", 23, u"Title", {}, true},
        {u"rtbText_2", u"EditingBox", Page, 2, {120, 1680, 5655, 3255}, {},
            u"Type your text here. This text will be modified and saved to the "
                u"schema file. You may add special syntax here manually.",
            6, u"German text", {}, true},
        {u"cmdLeftJus_3", u"FlagButton", Page, 3, {120, 720, 975, 255}, u"Left Justify",
            u"Adds Left Justified Markers", 37, {}, {}, true},
        {u"cmdRightJus_3", u"FlagButton", Page, 3, {1080, 720, 975, 255}, u"Right Justify",
            u"Adds Right Justified Markers", 35, {}, {}, true},
        {u"cmdCent_3", u"FlagButton", Page, 3, {120, 960, 975, 255}, u"Center",
            u"Adds Centered Markers", 36, {}, {}, true},
        {u"cmdColor_3", u"FlagButton", Page, 3, {1080, 960, 975, 255}, u"Colour",
            u"Unlocks RGB Boxes for color choice", 34, {}, {}, true},
        {u"Label5_9", u"QLabel", Page, 3, {2160, 720, 255, 255}, u"R",
            {}, 63, {}, u"txtColor_9", true},
        {u"txtColor_9", u"QLineEdit", Page, 3, {2280, 720, 495, 285}, u"0",
            {}, 60, u"Red", {}, false},
        {u"Label5_10", u"QLabel", Page, 3, {2880, 720, 255, 255}, u"G",
            {}, 64, {}, u"txtColor_10", true},
        {u"txtColor_10", u"QLineEdit", Page, 3, {3000, 720, 495, 285}, u"0",
            {}, 61, u"Green", {}, false},
        {u"Label5_11", u"QLabel", Page, 3, {3600, 720, 255, 255}, u"B",
            {}, 65, {}, u"txtColor_11", true},
        {u"txtColor_11", u"QLineEdit", Page, 3, {3720, 720, 495, 285}, u"0",
            {}, 62, u"Blue", {}, false},
        {u"cmdOK_3", u"QPushButton", Page, 3, {2280, 960, 1935, 255}, u"OK",
            u"Adds Colour Markers", 66, {}, {}, false},
        {u"cmdCopy_3", u"WrapButton", Page, 3, {4320, 720, 1455, 495},
            u"Copy Text to all Other Languages",
            u"This copies the text currently in Italian to the "
                u"French, German and English sections.", 73, {}, {}, true},
        {u"Label3_3", u"QLabel", Page, 3, {120, 1320, 495, 255}, u"Title:",
            {}, 24, {}, u"txtTitle_3", true},
        {u"txtTitle_3", u"QLineEdit", Page, 3, {600, 1320, 5175, 285}, {},
            u"Title to appear at the top of your text.", 25, u"Title", {}, true},
        {u"rtbText_3", u"EditingBox", Page, 3, {120, 1680, 5655, 3255}, {},
            u"Type your text here. This text will be modified and saved to the "
                u"schema file. You may add special syntax here manually.",
            7, u"Italian text", {}, true},
        {u"rtbText_4", u"PreviewBox", Preview, 4, {120, 720, 5655, 4215}, {},
            u"This is what your text will look like in-game", 8, u"English preview", {}, true},
        {u"rtbText_5", u"PreviewBox", Preview, 5, {120, 720, 5655, 4215}, {},
            u"This is what your text will look like in-game", 9, u"French preview", {}, true},
        {u"rtbText_6", u"PreviewBox", Preview, 6, {120, 720, 5655, 4215}, {},
            {}, 10, u"German preview", {}, true},
        {u"rtbText_7", u"PreviewBox", Preview, 7, {120, 720, 5655, 4215}, {},
            {}, 11, u"Italian preview", {}, true},
        // clang-format on
    });
}();

// Gives the first row of that name, or null if there is none. The pointer leads into the table
// itself, so it stays valid and two of them can be compared to tell which row comes first.
const Control *find(QStringView name)
{
    const auto found =
        std::find_if(Controls.cbegin(), Controls.cend(),
                     [name](const Control &control) { return control.name == name; });
    return found == Controls.cend() ? nullptr : &*found;
}

// The result is in twips although QRect is mostly used for pixels; it may be compared with other
// table places but not with a widget's geometry.
QRect rectOf(const Place &place)
{
    return {place.left, place.top, place.width, place.height};
}

// Both kinds of page lie in the tab control, so their controls share its origin, carry a tab
// number and are members of arrays.
bool isOnPage(Where container)
{
    return container == Where::Page || container == Where::Preview;
}

// Labels and the frame hold places in the focus order but never take the focus.
bool takesFocus(const Control &control)
{
    // Decided by class, not by the enabled member: a colour box such as txtColor_0 starts disabled
    // but still has its place in the tab order.
    return control.className != u"QGroupBox" && control.className != u"QLabel";
}

// "txtColor" of "txtColor_5"; and 5, or -1 for a control in no array.
std::pair<QString, int> arrayMember(QStringView name)
{
    // The last underscore is the one that counts: "cmdOK_3" gives "cmdOK" and 3, while "tabMain"
    // has none and comes back whole with -1.
    const qsizetype cut = name.lastIndexOf(u'_');
    if (cut < 0)
        return {name.toString(), -1};
    // toInt() gives 0 for text that is not a number, so the part after the underscore has to be
    // digits for the index to mean anything.
    return {name.left(cut).toString(), name.mid(cut + 1).toInt()};
}

// The area a control's place must lie in, in twips.
QRect areaOf(Where container)
{
    // There is no default case, so a compiler that checks switches over enumerations can point
    // here when a container is added.
    switch (container) {
    case Where::Window:
        return {0, 0, ClientWidthTwips, ClientHeightTwips};
    case Where::Frame1:
        // The frame's size without its position: its controls are measured from its own corner, so
        // the area starts at 0, 0 and not at the frame's 120, 0.
        return {QPoint(0, 0), rectOf(find(u"Frame1")->place).size()};
    case Where::Page:
    case Where::Preview: {
        // Only the size of the tab control is used, for the same reason as with the frame. With
        // the present row the area is 6135 wide and runs from 720 down to 5055.
        const QRect tabs = rectOf(find(u"tabMain")->place);
        return {0, PageTopTwips, tabs.width(), tabs.height() - PageTopTwips};
    }
    }
    // An empty rectangle contains nothing, so a container without a case above fails the check
    // instead of passing unnoticed.
    return {};
}

// Makes one test row per control for the data-driven tests. The column holds just the index and
// the test reads the rest from the table; the object name is the row's tag, so a failure names its
// control and a single one can be run by that tag.
void addRowPerControl()
{
    QTest::addColumn<int>("row");
    for (std::size_t at = 0; at < Controls.size(); ++at)
        QTest::newRow(qPrintable(Controls[at].name.toString())) << int(at);
}

} // namespace

// The first group of tests checks the table against its own rules, the second checks the window
// against the table. One window serves them all and is expected in its starting state, so a test
// that typed, clicked or switched controls on would upset the rows compared after it.
class TestWindowLayout : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test and cleanupTestCase() once after the last,
    // unlike init() and cleanup(), which surround each test.
    void initTestCase();
    void cleanupTestCase();

    void focusPlacesAreUnique();
    void objectNamesAreUnique();
    // A slot ending in _data supplies the rows for the test of the same name, which is then run
    // once per row.
    void insideTheContainer_data();
    void insideTheContainer();
    void containersComeFirst();
    void buddies();
    void perLanguageValuesOnlyOnThePages();
    void arrayMembers();

    void windowFollowsTheTable_data();
    void windowFollowsTheTable();
    void focusOrderFollowsTheTable();

private:
    // The data folder of the window here: recovery copies stay out of the
    // user's own.
    QTemporaryDir m_data;
    // Declared after m_data because members are destroyed in reverse order: the window goes before
    // the folder it was given, even if cleanupTestCase() did not reset it.
    std::unique_ptr<frmMain> m_window;
};

void TestWindowLayout::initTestCase()
{
    // A failure here ends the function and Qt Test then runs none of the tests, so no window is
    // made without a folder of its own.
    QVERIFY(m_data.isValid());
    // This has to come before the window is made, so that whatever the window looks up finds the
    // temporary folder. QStandardPaths reads this variable on Unix desktops.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    // The window is made but never shown. The checks read geometry, properties and the focus
    // chain, which can be asked of a widget that is not on screen.
    m_window = std::make_unique<frmMain>();
}

void TestWindowLayout::cleanupTestCase()
{
    // The window is destroyed here while the application object and the data folder still exist.
    m_window.reset();
}

void TestWindowLayout::focusPlacesAreUnique()
{
    // Every control holds a place of its own, labels and the frame too, and
    // the places run from 0 without a gap.
    std::vector<int> places;
    for (const Control &control : Controls)
        places.push_back(control.focus);
    // Once sorted, each place must equal its position, which finds repeats and gaps in one
    // comparison: 0, 1, 1, 3 fails at position 2 with 1, and 0, 1, 3 fails there with 3.
    std::sort(places.begin(), places.end());
    for (std::size_t at = 0; at < places.size(); ++at)
        QCOMPARE(places[at], int(at));
}

// find() and findChild() both stop at the first match, so a second control of the same name would
// never be looked at by the other tests.
void TestWindowLayout::objectNamesAreUnique()
{
    QSet<QString> names;
    for (const Control &control : Controls) {
        const QString name = control.name.toString();
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
    }
}

void TestWindowLayout::insideTheContainer_data()
{
    addRowPerControl();
}

void TestWindowLayout::insideTheContainer()
{
    QFETCH(int, row);
    const Control &control = Controls[std::size_t(row)];
    const QRect place = rectOf(control.place);
    // A dialog that is never shown has no place.
    QVERIFY(place.width() > 0 && place.height() > 0);
    // The area and the place are measured from the same corner, and touching an edge still counts
    // as inside. For rtbText_0 the bottom is 1680 + 3255 = 4935, within the tab control's 5055; a
    // page control with a top of 700 would fail, as it would reach into the tabs.
    QVERIFY2(areaOf(control.container).contains(place), qPrintable(control.name.toString()));
}

void TestWindowLayout::containersComeFirst()
{
    // A control is made inside its container, so the container stands in the
    // table before it; there is one frame and one tab control.
    const auto first = [](Where container) {
        // The first row held by a container is enough to compare with, since any later one stands
        // further from the container still.
        return std::find_if(
            Controls.cbegin(), Controls.cend(),
            [container](const Control &control) { return control.container == container; });
    };
    const auto classCount = [](QStringView className) {
        return int(
            std::count_if(Controls.cbegin(), Controls.cend(), [className](const Control &control) {
                return control.className == className;
            }));
    };
    QCOMPARE(classCount(u"QGroupBox"), 1);
    QCOMPARE(classCount(u"TabControl"), 1);
    const Control *frame = find(u"Frame1");
    const Control *tabs = find(u"tabMain");
    // The names and classes are tied together here, because areaOf() and the window check look
    // both containers up by these names.
    QVERIFY(frame && frame->className == u"QGroupBox" && frame->container == Where::Window);
    QVERIFY(tabs && tabs->className == u"TabControl" && tabs->container == Where::Window);
    // All rows are elements of one array, so comparing addresses compares their order in the
    // table.
    QVERIFY(frame < &*first(Where::Frame1));
    QVERIFY(tabs < &*first(Where::Page));
    QVERIFY(tabs < &*first(Where::Preview));
}

void TestWindowLayout::buddies()
{
    // Each label names a control that takes the focus, in its own container,
    // on its own page and by the same index; nothing else names one.
    for (const Control &control : Controls) {
        const QString name = control.name.toString();
        // The two sides must agree, so a label without a buddy fails as well as another control
        // that has one.
        QCOMPARE(!control.buddy.isEmpty(), control.className == u"QLabel");
        if (control.buddy.isEmpty())
            continue;
        const Control *buddy = find(control.buddy);
        // Ends the test on a misspelt name before the lines below use the pointer.
        QVERIFY2(buddy, qPrintable(name));
        QCOMPARE(buddy->container, control.container);
        QCOMPARE(buddy->tab, control.tab);
        // Label5_4 has to name txtColor_4, not a box of another language or colour. Off the pages
        // both indexes are -1, as for Label1 and txtLoc, and agree as well.
        QCOMPARE(arrayMember(buddy->name).second, arrayMember(control.name).second);
        QVERIFY2(takesFocus(*buddy), qPrintable(name));
    }
}

void TestWindowLayout::perLanguageValuesOnlyOnThePages()
{
    // The pages' controls are members of arrays, on a page of their own;
    // the others are in no array and name no language.
    for (const Control &control : Controls) {
        const QString name = control.name.toString();
        const bool member = arrayMember(control.name).second >= 0;
        // Checked in both directions: a page control without an index fails, and so does a window
        // or frame control with one.
        QCOMPARE(member, isOnPage(control.container));
        if (control.container == Where::Page)
            QVERIFY2(control.tab >= 0 && control.tab < 4, qPrintable(name));
        else if (control.container == Where::Preview)
            QVERIFY2(control.tab >= 4 && control.tab < 8, qPrintable(name));
        else
            QVERIFY2(control.tab == -1, qPrintable(name));
        if (!member) {
            // A control off the pages serves all four languages, so a language in its accessible
            // name would mislead a screen reader's user. An empty name passes.
            for (const LanguageInfo &info : Languages)
                QVERIFY2(!control.accessibleName.contains(info.name), qPrintable(name));
        }
    }
}

void TestWindowLayout::arrayMembers()
{
    // The pages make every member of the window's control arrays, each once.
    QMap<QString, QList<int>> members;
    for (const Control &control : Controls) {
        // The number is gathered under the name before the underscore: Label5_0 to Label5_11 end
        // up as one list of twelve under "Label5".
        const auto [base, index] = arrayMember(control.name);
        if (index >= 0)
            members[base].append(index);
    }
    // The full run of indexes for an array of the given size: count(4) is 0, 1, 2, 3.
    const auto count = [](int size) {
        QList<int> indexes;
        for (int index = 0; index < size; ++index)
            indexes.append(index);
        return indexes;
    };
    // QMap keeps its keys sorted by character code, capitals before small letters, so the expected
    // names must stand in that order, with "Label3" ahead of "cmdCent". A new control array needs
    // its name here.
    QCOMPARE(members.keys(),
             QStringList({u"Label3"_s, u"Label5"_s, u"cmdCent"_s, u"cmdColor"_s, u"cmdCopy"_s,
                          u"cmdLeftJus"_s, u"cmdOK"_s, u"cmdRightJus"_s, u"rtbText"_s,
                          u"txtColor"_s, u"txtTitle"_s}));
    for (auto member = members.begin(); member != members.end(); ++member) {
        // The table may list members in any order, so they are sorted before being compared with
        // the plain run.
        std::sort(member->begin(), member->end());
        // The rich text boxes are four for editing and four previews. The colour boxes and their
        // labels are three per language, numbered language * 3 + component: txtColor_5 is French
        // blue, 1 * 3 + 2. The other arrays have one member per language.
        const int size = member.key() == u"rtbText"                                 ? 8
                         : member.key() == u"Label5" || member.key() == u"txtColor" ? 12
                                                                                    : 4;
        // Comparing whole lists catches a missing, a repeated and an out-of-range index alike: 0,
        // 1, 1, 3 is not 0, 1, 2, 3.
        QCOMPARE(*member, count(size));
    }
}

void TestWindowLayout::windowFollowsTheTable_data()
{
    addRowPerControl();
}

void TestWindowLayout::windowFollowsTheTable()
{
    QFETCH(int, row);
    const Control &control = Controls[std::size_t(row)];
    const frmMain &window = *m_window;
    const QString name = control.name.toString();
    // The search goes through all levels below the window, so it finds controls on pages that are
    // not in front.
    const auto *widget = window.findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), control.className.toString());

    // The widget whose corner the control's place is measured from; it need not be the direct
    // parent.
    const QWidget *container = &window;
    if (control.container == Where::Frame1)
        container = window.findChild<QGroupBox *>(u"Frame1"_s);
    else if (isOnPage(control.container))
        container = window.findChild<TabControl *>(u"tabMain"_s);
    // mapTo() below needs an ancestor of the widget, so this has to be settled first.
    QVERIFY(container && container->isAncestorOf(widget));
    const Place &place = control.place;
    // The position is mapped rather than read with pos(), because a page control's parent is the
    // page while the table measures from the tab control. The rectangles are compared in pixels
    // without any tolerance.
    QCOMPARE(QRect(widget->mapTo(container, QPoint(0, 0)), widget->size()),
             twipsRect(&window, place.left, place.top, place.width, place.height));
    if (isOnPage(control.container)) {
        const auto *tabs = static_cast<const TabControl *>(container);
        // The place alone cannot tell the pages apart: cmdLeftJus_0 and cmdLeftJus_1 both stand at
        // 120, 720. The parent shows that the control is on the right page, and directly on it.
        QCOMPARE(widget->parentWidget(), tabs->page(control.tab));
    }

    // The rows of these boxes and of the tab control hold no caption, so there is nothing to
    // compare for them.
    const bool richText = control.className == u"EditingBox" || control.className == u"PreviewBox";
    if (!richText && control.className != u"TabControl")
        QCOMPARE(captionOf(widget), control.caption.toString());
    QCOMPARE(widget->toolTip(), control.toolTip.toString());
    // This is the state right after construction, in which the colour boxes and their OK buttons
    // are off. isEnabled() also gives false when a parent is disabled.
    QCOMPARE(widget->isEnabled(), control.enabled);
    if (!control.accessibleName.isEmpty())
        QCOMPARE(widget->accessibleName(), control.accessibleName.toString());
    if (!control.buddy.isEmpty()) {
        const auto *label = qobject_cast<const QLabel *>(widget);
        QVERIFY(label && label->buddy());
        QCOMPARE(label->buddy()->objectName(), control.buddy.toString());
    }
    // Both sides are true or false, so a label that could take the focus fails just as a button
    // that could not.
    QCOMPARE(widget->focusPolicy() == Qt::NoFocus, !takesFocus(control));
}

void TestWindowLayout::focusOrderFollowsTheTable()
{
    std::vector<std::pair<int, QString>> places;
    for (const Control &control : Controls) {
        // Leaving out the labels and the frame makes gaps in the numbers, which do no harm because
        // only the order is used: txtLoc has 1 and the next is tabMain with 3.
        if (takesFocus(control))
            places.emplace_back(control.focus, control.name.toString());
    }
    // Pairs sort by the place first; the name would matter only for equal places, which
    // focusPlacesAreUnique() rules out.
    std::sort(places.begin(), places.end());
    QStringList expected;
    for (const auto &place : places)
        expected.append(place.second);

    QStringList chain;
    // txtLoc has the lowest place of the controls that take the focus, 1 after the frame's 0, so a
    // walk begun there can be compared with the expected list from its first entry.
    QWidget *start = m_window->findChild<QLineEdit *>(u"txtLoc"_s);
    QWidget *widget = start;
    // The focus chain is a ring, so the walk ends on coming back to its start; the test stands at
    // the end of the loop because the walk also begins there.
    do {
        // The ring also holds widgets that are not in the expected list, such as labels and pages,
        // and these are passed over. A name is taken once, at its first appearance.
        if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain.append(widget->objectName());
        // This follows the stored order whether or not a widget is visible or enabled, unlike the
        // Tab key, so hidden pages and the disabled colour boxes are covered too.
        widget = widget->nextInFocusChain();
    } while (widget != start);
    // A control that is missing from the chain shows up here as well as one in the wrong place.
    QCOMPARE(chain, expected);
}

// Supplies main() with the application object that widgets need, made before the test object and
// outliving it.
QTEST_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
