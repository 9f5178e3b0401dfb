// The window as assistive technology reads it through Qt's accessible
// interfaces: the tab strip as a page tab list of page tabs that a press
// brings to the front, the window's role, the font box's name whatever it
// holds, and the faults of the editing box's markers in its description.

#include "FakeServices.h"
#include "ui/EditingBox.h"
#include "ui/MarkupHighlighter.h"
#include "ui/PreviewBox.h"
#include "ui/TabControl.h"
#include "ui/WindowServices.h"
#include "ui/frmMain.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QStringList TabCaptions = {u"English"_s,       u"French"_s,         u"German"_s,
                                 u"Italian"_s,       u"English Parsed"_s, u"French Parsed"_s,
                                 u"German Parsed"_s, u"Italian Parsed"_s};
const QString EditingToolTip = u"Type your text here. This text will be modified and saved to "
                               u"the schema file. You may add special syntax here manually."_s;

QAccessibleInterface *accessibleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The offsets in the box's text, counted from 1, where an underlined stretch
// of the highlighter's starts.
// The positions of the underlined characters of the box's text, counted
// from 1, in order.
QList<int> underlinedPositions(const EditingBox &box)
{
    QList<int> positions;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.format.underlineStyle() != QTextCharFormat::SpellCheckUnderline)
                continue;
            for (int i = 0; i < range.length; ++i)
                positions.append(int(box.textOffset(block.position() + range.start + i)) + 1);
        }
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

// The positions of the characters that the fault lines of a description
// tell of, each line's from where it starts over the characters it quotes.
QList<int> describedPositions(const QString &description, qsizetype &lines)
{
    QList<int> positions;
    static const QRegularExpression line(u"^Character (\\d+), \"(.*?)\": "_s,
                                         QRegularExpression::MultilineOption);
    lines = 0;
    for (auto match = line.globalMatch(description); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        ++lines;
        const int start = found.captured(1).toInt();
        for (qsizetype i = 0; i < found.captured(2).size(); ++i)
            positions.append(start + int(i));
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabStrip();
    void pressEachTab_data();
    void pressEachTab();
    void tabsFollowTheKeys();
    void focusedStripFocusesTheTabInFront();
    void disabledStrip();
    void emptyTabControl();
    void windowRole();
    void fontBoxName_data();
    void fontBoxName();
    void faultsInTheDescription_data();
    void faultsInTheDescription();
    void descriptionFollowsTyping();
    void descriptionListsEveryUnderline();
    void previewRunsTellColourAndAlignment();
    void editingBoxTellsMisspeltWordsAndFaults();

private:
    template <typename T> T *control(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }
    TabControl *tabMain() const { return control<TabControl>(u"tabMain"_s); }
    EditingBox *box(int index) const { return control<EditingBox>(u"rtbText_%1"_s.arg(index)); }
    PreviewBox *previewBox(int index) const
    {
        return control<PreviewBox>(u"rtbText_%1"_s.arg(index));
    }
    QAccessibleInterface *strip() const { return accessibleOf(tabMain()); }

    // The data folder of every window here: recovery copies stay out of the
    // user's own.
    QTemporaryDir m_data;
    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<frmMain> m_window;
};

void TestAccessibility::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    // Small dictionaries that hold every word of the bodies typed here.
    qputenv("SCRIVANT_DICTIONARY_PATH", SCRIVANT_TEST_DATA "/window-dictionaries");
}

void TestAccessibility::init()
{
    m_services = std::make_unique<FakeServices>();
    m_window = std::make_unique<frmMain>(m_services.get());
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestAccessibility::cleanup()
{
    QCOMPARE(m_services->messageTexts() + m_services->asked, QStringList());
    m_window.reset();
    m_services.reset();
}

void TestAccessibility::tabStrip()
{
    QAccessibleInterface *list = strip();
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::PageTabList);
    QCOMPARE(list->text(QAccessible::Name), u"English"_s);
    // The eight tabs, then the stack of pages.
    QCOMPARE(list->childCount(), 9);
    for (int index = 0; index < 8; ++index) {
        QAccessibleInterface *tab = list->child(index);
        QVERIFY(tab);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), TabCaptions.at(index));
        QCOMPARE(tab->childCount(), 0);
        QCOMPARE(tab->parent(), list);
        QCOMPARE(list->indexOfChild(tab), index);
        // Asked again, the strip hands out the same tab.
        QCOMPARE(list->child(index), tab);
        QVERIFY(tab->state().selectable);
        QCOMPARE(tab->state().selected, index == 0);
        QVERIFY(tab->actionInterface());
        QCOMPARE(tab->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});

        const QRect rect = tab->rect();
        QCOMPARE(rect, QRect(tabMain()->mapToGlobal(tabMain()->tabRect(index).topLeft()),
                             tabMain()->tabRect(index).size()));
        QCOMPARE(list->childAt(rect.center().x(), rect.center().y()), tab);
    }
    QAccessibleInterface *pages = list->child(8);
    QVERIFY(pages);
    QCOMPARE(pages->role(), QAccessible::LayeredPane);
    QCOMPARE(pages->parent(), list);
    QCOMPARE(list->indexOfChild(pages), 8);
    QCOMPARE(pages->childCount(), 8);
    QVERIFY(!list->child(9));
    QVERIFY(!list->child(-1));
}

void TestAccessibility::pressEachTab_data()
{
    QTest::addColumn<int>("index");
    for (int index = 0; index < 8; ++index)
        QTest::newRow(qPrintable(TabCaptions.at(index))) << index;
}

void TestAccessibility::pressEachTab()
{
    QFETCH(int, index);
    TabControl *tabs = tabMain();
    // From a page other than the one pressed, so that every press moves.
    tabs->setCurrentIndex(index == 3 ? 6 : 3);
    QSignalSpy changes(tabs, &TabControl::currentChanged);

    QAccessibleInterface *tab = strip()->child(index);
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toInt(), index);
    QCOMPARE(tabs->currentIndex(), index);
    QVERIFY(tabs->page(index)->isVisible());
    for (int other = 0; other < 8; ++other) {
        QCOMPARE(strip()->child(other)->state().selected, other == index);
        QCOMPARE(tabs->page(other)->isVisible(), other == index);
    }
    QCOMPARE(strip()->text(QAccessible::Name), TabCaptions.at(index));

    // Pressing the tab in front again changes nothing.
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(changes.size(), 1);
    // Other actions are no press.
    strip()
        ->child((index + 1) % 8)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(tabs->currentIndex(), index);
}

void TestAccessibility::tabsFollowTheKeys()
{
    box(0)->setFocus();
    QTest::keyClick(box(0), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(tabMain()->currentIndex(), 1);
    QVERIFY(!strip()->child(0)->state().selected);
    QVERIFY(strip()->child(1)->state().selected);
    QCOMPARE(strip()->text(QAccessible::Name), u"French"_s);
}

void TestAccessibility::focusedStripFocusesTheTabInFront()
{
    tabMain()->setCurrentIndex(2);
    QVERIFY(!strip()->child(2)->state().focused);
    tabMain()->setFocus();
    QVERIFY(tabMain()->hasFocus());
    QCOMPARE(strip()->focusChild(), strip()->child(2));
    for (int index = 0; index < 8; ++index)
        QCOMPARE(strip()->child(index)->state().focused, index == 2);
    QTest::keyClick(tabMain(), Qt::Key_Right);
    QCOMPARE(strip()->focusChild(), strip()->child(3));
}

void TestAccessibility::disabledStrip()
{
    tabMain()->setEnabled(false);
    QAccessibleInterface *tab = strip()->child(4);
    QVERIFY(tab->state().disabled);
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(tabMain()->currentIndex(), 0);
    tabMain()->setEnabled(true);
    QVERIFY(!tab->state().disabled);
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(tabMain()->currentIndex(), 4);
}

void TestAccessibility::emptyTabControl()
{
    TabControl empty(2, 20);
    QAccessibleInterface *list = accessibleOf(&empty);
    QCOMPARE(list->role(), QAccessible::PageTabList);
    // Only the stack of pages, which holds none.
    QCOMPARE(list->childCount(), 1);
    QCOMPARE(list->child(0)->role(), QAccessible::LayeredPane);
    QVERIFY(!list->focusChild());

    empty.addPage(u"Only"_s);
    QCOMPARE(list->childCount(), 2);
    QCOMPARE(list->child(0)->text(QAccessible::Name), u"Only"_s);
    QVERIFY(list->child(0)->state().selected);
}

void TestAccessibility::windowRole()
{
    QAccessibleInterface *window = accessibleOf(m_window.get());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), u"The Scrivant by Tallowmark"_s);
    // The window's controls are still its children.
    QVERIFY(window->indexOfChild(strip()) >= 0);
    QCOMPARE(strip()->parent(), window);
}

void TestAccessibility::fontBoxName_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held");

    QTest::newRow("at start") << -2 << QString() << u"Font"_s;
    QTest::newRow("a list item") << 1 << QString() << u"Papyrus20"_s;
    QTest::newRow("a typed font") << -1 << u"Arial Narrow"_s << u"Arial Narrow"_s;
    QTest::newRow("nothing") << -1 << QString() << QString();
}

void TestAccessibility::fontBoxName()
{
    QFETCH(int, item);
    QFETCH(QString, typed);
    QFETCH(QString, held);
    auto *cboFont = control<QComboBox>(u"cboFont"_s);
    if (item >= 0) {
        cboFont->setCurrentIndex(item);
    } else if (item == -1) {
        cboFont->lineEdit()->selectAll();
        cboFont->setFocus();
        QTest::keyClick(cboFont->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(cboFont->lineEdit(), typed);
    }
    QCOMPARE(cboFont->currentText(), held);

    QAccessibleInterface *font = accessibleOf(cboFont);
    QCOMPARE(font->role(), QAccessible::ComboBox);
    QCOMPARE(font->text(QAccessible::Name), u"Font"_s);
    QCOMPARE(font->text(QAccessible::Value), held);
    QCOMPARE(font->text(QAccessible::Description), u"Fonts compatible with D:OR"_s);
    QVERIFY(font->state().editable);
    // The list, then the edit box, which bears the name too.
    QCOMPARE(font->childCount(), 2);
    QCOMPARE(font->child(0)->role(), QAccessible::List);
    QCOMPARE(font->child(0)->childCount(), 5);
    QAccessibleInterface *edit = font->child(1);
    QCOMPARE(edit->object(), cboFont->lineEdit());
    QCOMPARE(edit->text(QAccessible::Name), u"Font"_s);
    QCOMPARE(edit->text(QAccessible::Value), held);
    QCOMPARE(font->indexOfChild(edit), 1);
    QCOMPARE(font->focusChild(), edit);
}

void TestAccessibility::faultsInTheDescription_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("no markers") << u"Hello"_s << QStringList();
    QTest::newRow("markers without faults")
        << u"\\n<jc>\\nHi \\n<dc=255,0,16>\\nthere\\n<br>\\n"_s << QStringList();
    QTest::newRow("one number out of range")
        << u"A \\n<dc=256,0,0>\\n"_s
        << QStringList{u"Character 9, \"256\": The colour marker's red component \"256\" is not a "
                       u"whole number from 0 to 255 in plain digits: the game reads it as 255."_s};
    QTest::newRow("two faults in one marker")
        << u"\\n<dc=1,,x>\\n"_s
        << QStringList{
               u"Character 9, \",\": The colour marker's green component is empty: the game "
               u"reads it as 0."_s,
               u"Character 10, \"x\": The colour marker's blue component \"x\" is not a "
               u"whole number from 0 to 255 in plain digits: the game reads it as 0."_s};
    // A paragraph break counts as one character, as in the box's text.
    QTest::newRow("faults in two paragraphs")
        << u"\\n<dc=999,0,0>\\n\r\\n<dc=0,0,300>\\n"_s
        << QStringList{
               u"Character 7, \"999\": The colour marker's red component \"999\" is not a "
               u"whole number from 0 to 255 in plain digits: the game reads it as 255."_s,
               u"Character 28, \"300\": The colour marker's blue component \"300\" is not "
               u"a whole number from 0 to 255 in plain digits: the game reads it as 255."_s};
}

void TestAccessibility::faultsInTheDescription()
{
    QFETCH(QString, text);
    QFETCH(QStringList, faults);
    for (int language = 0; language < 4; ++language) {
        EditingBox *editing = box(language);
        editing->setText(text);
        const QString expected =
            faults.isEmpty() ? EditingToolTip : (QStringList{EditingToolTip} + faults).join(u'\n');
        QCOMPARE(accessibleOf(editing)->text(QAccessible::Description), expected);
        QCOMPARE(editing->toolTip(), EditingToolTip);
        // The preview box shows no markers, and tells of no faults.
        QVERIFY(!accessibleOf(previewBox(language + 4))
                     ->text(QAccessible::Description)
                     .contains(u"Character"_s));
    }
}

void TestAccessibility::descriptionFollowsTyping()
{
    EditingBox *english = box(0);
    english->setFocus();
    QTest::keyClicks(english, u"Red \\n<dc=300,0,0>\\n"_s);
    const QString description = accessibleOf(english)->text(QAccessible::Description);
    QVERIFY2(description.startsWith(EditingToolTip + u'\n'), qPrintable(description));
    QVERIFY2(description.endsWith(u"The colour marker's red component \"300\" is not a whole "
                                  u"number from 0 to 255 in plain digits: the game reads it as "
                                  u"255."_s),
             qPrintable(description));
    // The other languages' boxes are untouched.
    QCOMPARE(accessibleOf(box(1))->text(QAccessible::Description), EditingToolTip);

    // Mending the number takes the fault out again.
    for (int key = 0; key < 7; ++key)
        QTest::keyClick(english, Qt::Key_Left);
    QTest::keyClick(english, Qt::Key_Backspace);
    QCOMPARE(english->Text(), u"Red \\n<dc=30,0,0>\\n"_s);
    QCOMPARE(accessibleOf(english)->text(QAccessible::Description), EditingToolTip);
    QCOMPARE(english->toolTip(), EditingToolTip);
}

void TestAccessibility::descriptionListsEveryUnderline()
{
    // Markers of every kind, faulty and sound, over a few paragraphs.
    const QString text = u"\\n<jl>\\nOne \\n<dc=12,300,7>\\ntwo\\n<br>\\n\\n<dc=1,2,3>\\n\r"
                         u"\\n<font=Papyrus14>\\n\\n<dc=,,>\\nthree\\n<p>\\n\r\r"
                         u"\\n<jr>\\n\\n<dc=255,255,256>\\n\\n<pb>\\n\\n<dc=9,9,9>\\n"_s;
    EditingBox *german = box(2);
    german->setText(text);
    // The faulty numbers of three colour markers (one, three empty ones that
    // stand side by side, one), and the font marker that a body cannot hold.
    qsizetype lines = 0;
    const QList<int> described =
        describedPositions(accessibleOf(german)->text(QAccessible::Description), lines);
    QCOMPARE(lines, 6);
    QCOMPARE(described, underlinedPositions(*german));
}

namespace {

struct Run
{
    QString attributes;
    int start = 0;
    int end = 0;
};

Run runAt(QObject *box, int offset)
{
    Run run;
    run.attributes = accessibleOf(box)->textInterface()->attributes(offset, &run.start, &run.end);
    return run;
}

} // namespace

void TestAccessibility::previewRunsTellColourAndAlignment()
{
    // "ab(R:255,G:0,B:0) cd", centred, with the label and "cd" red.
    box(0)->setText(u"\\n<jc>\\nab\\n<dc=255,0,0>\\ncd\\n<br>\\n\\n<jr>\\nef"_s);
    PreviewBox *preview = previewBox(4);
    QCOMPARE(preview->Text(), u"ab(R:255,G:0,B:0) cd\ref"_s);
    const Run before = runAt(preview, 1);
    QVERIFY2(before.attributes.contains(u"text-align:center;"_s), qPrintable(before.attributes));
    QCOMPARE(before.start, 0);
    QCOMPARE(before.end, 2);
    const Run red = runAt(preview, 19);
    QVERIFY2(red.attributes.contains(u"color:rgb(255,0,0);"_s), qPrintable(red.attributes));
    QVERIFY(red.attributes.contains(u"text-align:center;"_s));
    QCOMPARE(red.start, 2);
    QCOMPARE(red.end, 20);
    const Run right = runAt(preview, 21);
    QVERIFY2(right.attributes.contains(u"text-align:right;"_s), qPrintable(right.attributes));
    QVERIFY(right.attributes.contains(u"color:rgb(255,0,0);"_s));
    QCOMPARE(right.start, 21);
}

void TestAccessibility::editingBoxTellsMisspeltWordsAndFaults()
{
    EditingBox *english = box(0);
    const auto *highlighter = english->document()->findChild<MarkupHighlighter *>();
    QVERIFY(highlighter);
    QTRY_VERIFY(highlighter->dictionary());
    // A misspelt word, a marker in capitals on the next line, a sound word.
    english->setText(u"the keeq\\n<br>\\n\\n<JL>\\nthe"_s);
    const Run word = runAt(english, 5);
    QCOMPARE(word.attributes, u"invalid:spelling;"_s);
    QCOMPARE(word.start, 4);
    QCOMPARE(word.end, 8);
    const Run sound = runAt(english, 1);
    QCOMPARE(sound.attributes, QString());
    QCOMPARE(sound.start, 0);
    QCOMPARE(sound.end, 4);
    // In offsets of the text: the line's separator is not counted.
    const Run fault = runAt(english, 18);
    QCOMPARE(fault.attributes, u"invalid:grammar;"_s);
    QCOMPARE(fault.start, 16);
    QCOMPARE(fault.end, 24);
    QCOMPARE(runAt(english, 25).attributes, QString());
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
