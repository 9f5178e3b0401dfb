// The table of the window's controls against the rules the window relies on:
// one place in the focus order and one object name per control, every control
// inside its container, the containers before what they hold, labels that name
// a control on their own page, values that differ by language only on the
// pages; and the window built from it, control by control.

#include "ControlText.h"
#include "ui/RichTextBox.h"
#include "ui/TabControl.h"
#include "ui/Twips.h"
#include "ui/WindowLayout.h"
#include "ui/frmMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One control of the window as the table makes it: a row outside the pages
// once, a row of the pages once per language.
struct Made
{
    const ControlLayout *control;
    Language language;
};

std::vector<Made> everyControl()
{
    std::vector<Made> made;
    for (const ControlLayout &control : WindowControls) {
        for (const LanguageInfo &info : Languages) {
            made.push_back({&control, info.language});
            if (!isOnPage(control.container))
                break;
        }
    }
    return made;
}

const ControlLayout *row(QStringView name)
{
    const auto found = std::find_if(
        WindowControls.cbegin(), WindowControls.cend(), [name](const ControlLayout &control) {
            return control.name == name && control.index == ArrayIndex::Single;
        });
    return found == WindowControls.cend() ? nullptr : &*found;
}

QRect rectOf(const TwipsPlace &place)
{
    return {place.left, place.top, place.width, place.height};
}

// The area a control's place must lie in, in the twips its place is given in.
QRect areaOf(Container container)
{
    switch (container) {
    case Container::Window:
        return {0, 0, ClientWidth, ClientHeight};
    case Container::Frame1:
        return {QPoint(0, 0), rectOf(row(u"Frame1")->place).size()};
    case Container::LanguagePage:
    case Container::PreviewPage: {
        const QRect tabs = rectOf(row(u"tabMain")->place);
        return {0, PageTop, tabs.width(), tabs.height() - PageTop};
    }
    }
    return {};
}

QString classOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Frame:
        return u"QGroupBox"_s;
    case ControlKind::Label:
        return u"QLabel"_s;
    case ControlKind::TextBox:
    case ControlKind::ColourBox:
        return u"QLineEdit"_s;
    case ControlKind::Button:
        return u"QPushButton"_s;
    case ControlKind::FlagButton:
        return u"FlagButton"_s;
    case ControlKind::WrapButton:
        return u"WrapButton"_s;
    case ControlKind::ComboBox:
        return u"QComboBox"_s;
    case ControlKind::TabControl:
        return u"TabControl"_s;
    case ControlKind::RichTextBox:
        return u"EditingBox"_s;
    }
    return {};
}

void addRowPerControl()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("languageIndex");
    for (const Made &made : everyControl()) {
        const auto at = int(made.control - WindowControls.data());
        QTest::newRow(qPrintable(objectNameOf(*made.control, made.language)))
            << at << indexOf(made.language);
    }
}

} // namespace

class TestWindowLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void focusPlacesAreUnique();
    void objectNamesAreUnique();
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
    std::unique_ptr<frmMain> m_window;
};

void TestWindowLayout::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    m_window = std::make_unique<frmMain>();
}

void TestWindowLayout::cleanupTestCase()
{
    m_window.reset();
}

void TestWindowLayout::focusPlacesAreUnique()
{
    // Every control holds a place of its own, labels and the frame too, and
    // the places run from 0 without a gap.
    std::vector<int> places;
    for (const Made &made : everyControl())
        places.push_back(made.control->focus[made.language]);
    std::sort(places.begin(), places.end());
    for (std::size_t at = 0; at < places.size(); ++at)
        QCOMPARE(places[at], int(at));
}

void TestWindowLayout::objectNamesAreUnique()
{
    QSet<QString> names;
    for (const Made &made : everyControl()) {
        const QString name = objectNameOf(*made.control, made.language);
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
    const ControlLayout &control = WindowControls[std::size_t(row)];
    const QRect place = rectOf(control.place);
    // A dialog that is never shown has no place.
    QVERIFY(place.width() > 0 && place.height() > 0);
    QVERIFY2(areaOf(control.container).contains(place), qPrintable(control.name.toString()));
}

void TestWindowLayout::containersComeFirst()
{
    // A control is made inside its container, so the container stands in the
    // table before it; there is one frame and one tab control.
    const auto first = [](Container container) {
        return std::find_if(
            WindowControls.cbegin(), WindowControls.cend(),
            [container](const ControlLayout &control) { return control.container == container; });
    };
    const auto kindCount = [](ControlKind kind) {
        return int(
            std::count_if(WindowControls.cbegin(), WindowControls.cend(),
                          [kind](const ControlLayout &control) { return control.kind == kind; }));
    };
    QCOMPARE(kindCount(ControlKind::Frame), 1);
    QCOMPARE(kindCount(ControlKind::TabControl), 1);
    const ControlLayout *frame = row(u"Frame1");
    const ControlLayout *tabs = row(u"tabMain");
    QVERIFY(frame && frame->kind == ControlKind::Frame && frame->container == Container::Window);
    QVERIFY(tabs && tabs->kind == ControlKind::TabControl && tabs->container == Container::Window);
    QVERIFY(frame < &*first(Container::Frame1));
    QVERIFY(tabs < &*first(Container::LanguagePage));
    QVERIFY(tabs < &*first(Container::PreviewPage));
}

void TestWindowLayout::buddies()
{
    // Each label names a control that takes the focus, in its own container
    // and by the same index; nothing else names one.
    for (const ControlLayout &control : WindowControls) {
        const QString name = control.name.toString();
        QCOMPARE(!control.buddy.isEmpty(), control.kind == ControlKind::Label);
        if (control.buddy.isEmpty())
            continue;
        const auto buddy = std::find_if(
            WindowControls.cbegin(), WindowControls.cend(), [&control](const ControlLayout &other) {
                return other.name == control.buddy && other.index == control.index;
            });
        QVERIFY2(buddy != WindowControls.cend(), qPrintable(name));
        QCOMPARE(buddy->container, control.container);
        QVERIFY2(takesFocus(buddy->kind), qPrintable(name));
    }
}

void TestWindowLayout::perLanguageValuesOnlyOnThePages()
{
    for (const ControlLayout &control : WindowControls) {
        const QString name = control.name.toString();
        if (isOnPage(control.container)) {
            // Each language's control is a member of its array of its own.
            QVERIFY2(control.index != ArrayIndex::Single, qPrintable(name));
            QSet<int> places;
            for (const LanguageInfo &info : Languages)
                places.insert(control.focus[info.language]);
            QCOMPARE(places.size(), qsizetype(LanguageCount));
            continue;
        }
        QVERIFY2(control.index == ArrayIndex::Single, qPrintable(name));
        QVERIFY2(!control.accessibleName.contains(u"%1"), qPrintable(name));
        for (const LanguageInfo &info : Languages) {
            QCOMPARE(control.toolTip[info.language], control.toolTip[Language::English]);
            QCOMPARE(control.focus[info.language], control.focus[Language::English]);
        }
    }
}

void TestWindowLayout::arrayMembers()
{
    // The pages make every member of the window's control arrays, each once.
    QMap<QString, QList<int>> members;
    for (const Made &made : everyControl()) {
        if (made.control->index != ArrayIndex::Single)
            members[made.control->name.toString()].append(
                arrayIndex(made.control->index, made.language));
    }
    const auto count = [](int size) {
        QList<int> indexes;
        for (int index = 0; index < size; ++index)
            indexes.append(index);
        return indexes;
    };
    QCOMPARE(members.keys(),
             QStringList({u"Label3"_s, u"Label5"_s, u"cmdCent"_s, u"cmdColor"_s, u"cmdCopy"_s,
                          u"cmdLeftJus"_s, u"cmdOK"_s, u"cmdRightJus"_s, u"rtbText"_s,
                          u"txtColor"_s, u"txtTitle"_s}));
    for (auto member = members.begin(); member != members.end(); ++member) {
        std::sort(member->begin(), member->end());
        const int size = member.key() == u"rtbText"                                 ? 8
                         : member.key() == u"Label5" || member.key() == u"txtColor" ? 12
                                                                                    : 4;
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
    QFETCH(int, languageIndex);
    const ControlLayout &control = WindowControls[std::size_t(row)];
    const Language language = languageAt(languageIndex);
    const frmMain &window = *m_window;
    const QString name = objectNameOf(control, language);
    const auto *widget = window.findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    // The boxes of the rtbText array are editing boxes on a language's page
    // and preview boxes on its preview page.
    const QString className =
        control.kind == ControlKind::RichTextBox && control.container == Container::PreviewPage
            ? u"PreviewBox"_s
            : classOf(control.kind);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);

    const QWidget *container = &window;
    if (control.container == Container::Frame1)
        container = window.findChild<QGroupBox *>(u"Frame1"_s);
    else if (isOnPage(control.container))
        container = window.findChild<TabControl *>(u"tabMain"_s);
    QVERIFY(container && container->isAncestorOf(widget));
    const TwipsPlace &place = control.place;
    QCOMPARE(QRect(widget->mapTo(container, QPoint(0, 0)), widget->size()),
             twipsRect(&window, place.left, place.top, place.width, place.height));
    if (isOnPage(control.container)) {
        const auto *tabs = static_cast<const TabControl *>(container);
        const int page = control.container == Container::LanguagePage
                             ? indexOf(language)
                             : indexOf(language) + PreviewBoxOffset;
        QCOMPARE(widget->parentWidget(), tabs->page(page));
    }

    if (control.kind != ControlKind::RichTextBox && control.kind != ControlKind::TabControl)
        QCOMPARE(captionOf(widget), control.caption.toString());
    QCOMPARE(widget->toolTip(), control.toolTip[language].toString());
    QCOMPARE(widget->isEnabled(), control.state == InitialState::Enabled);
    if (!control.accessibleName.isEmpty())
        QCOMPARE(widget->accessibleName(), accessibleNameOf(control, language));
    if (!control.buddy.isEmpty()) {
        const auto *label = qobject_cast<const QLabel *>(widget);
        QVERIFY(label && label->buddy());
        QCOMPARE(label->buddy()->objectName(), buddyNameOf(control, language));
    }
    QCOMPARE(widget->focusPolicy() == Qt::NoFocus, !takesFocus(control.kind));
}

void TestWindowLayout::focusOrderFollowsTheTable()
{
    std::vector<std::pair<int, QString>> places;
    for (const Made &made : everyControl()) {
        if (takesFocus(made.control->kind))
            places.emplace_back(made.control->focus[made.language],
                                objectNameOf(*made.control, made.language));
    }
    std::sort(places.begin(), places.end());
    QStringList expected;
    for (const auto &place : places)
        expected.append(place.second);

    QStringList chain;
    QWidget *start = m_window->findChild<QLineEdit *>(u"txtLoc"_s);
    QWidget *widget = start;
    do {
        if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != start);
    QCOMPARE(chain, expected);
}

QTEST_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
