// Find and replace, driven through the window's keys and the dialog's
// controls: Ctrl+F from any control, Find Next and Find Previous across the
// pages, F3 and Shift+F3, the options, Replace and Replace All with one undo
// step per box, and markers that are never matched or changed in part.

#include "FakeServices.h"
#include "ui/EditingBox.h"
#include "ui/PreviewBox.h"
#include "ui/TabControl.h"
#include "ui/WindowServices.h"
#include "ui/frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The position in this list is the language number used in the object names rtbText_0 to rtbText_3
// and txtTitle_0 to txtTitle_3, and also the number of the language's page in tabMain. visits()
// builds its result strings from it, so another order or spelling breaks the expected strings in
// the data functions.
const QStringList LanguageNames = {u"English"_s, u"French"_s, u"German"_s, u"Italian"_s};

} // namespace

// Qt Test runs init() and cleanup() around each row of data, so a row starts with a fresh window.
// A typical test fills boxes with typeInto(), places the caret with startAtTitle(), opens the
// dialog with openFind(), enters the text with setQuery() and compares what visits() reports. A
// failed check inside a helper ends that helper alone: the test function that called it goes on,
// with the failure recorded.
class TestFind : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensFromEveryControl_data();
    void opensFromEveryControl();
    void captions_data();
    void captions();
    void findWalksThePages();
    void keys_data();
    void keys();
    void options_data();
    void options();
    void selectionBecomesTheQuery();
    void selectionOverLinesStays_data();
    void selectionOverLinesStays();
    void findNextStaysTheDefault_data();
    void findNextStaysTheDefault();
    void statusAndClose();
    void replaceGoesOnToTheNext();
    void replaceAllUndoesPerBox();
    void markers_data();
    void markers();

private:
    // The search needs both the object name and the type T to fit. A control of another type gives
    // nullptr just as a missing name does.
    template <typename T> T *control(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }
    EditingBox *body(int language) const
    {
        return control<EditingBox>(u"rtbText_%1"_s.arg(language));
    }
    // Takes the number of the box, not of the language: previews are 4 to 7, so the English
    // preview is previewBody(4). The name pattern is the same as in body(), and the type tells the
    // two apart.
    PreviewBox *previewBody(int index) const
    {
        return control<PreviewBox>(u"rtbText_%1"_s.arg(index));
    }
    QLineEdit *title(int language) const
    {
        return control<QLineEdit>(u"txtTitle_%1"_s.arg(language));
    }
    TabControl *tabMain() const { return control<TabControl>(u"tabMain"_s); }
    // The tests count on the dialog staying a child of the window after it is closed: they read
    // its visibility, its text and its default button again after Close or Escape.
    QDialog *dialog() const { return control<QDialog>(u"FindDialog"_s); }
    template <typename T> T *inDialog(const QString &name) const
    {
        return dialog() ? dialog()->findChild<T *>(name) : nullptr;
    }
    QPushButton *dialogButton(const QString &name) const { return inDialog<QPushButton>(name); }
    // Needs openFind() to have run before, because the label is used without a null check.
    QString status() const { return inDialog<QLabel>(u"lblStatus"_s)->text(); }

    // Types text into a box with its page in front, as the user does.
    void typeInto(QWidget *box, int page, const QString &text);
    // Puts the caret at the start of the language's title, the place the
    // search goes on from.
    void startAtTitle(int language);
    void activateWindow();
    // Ctrl+F from the control that has the focus.
    void openFind();
    void setQuery(const QString &text);
    void click(QWidget *widget);
    // After each press, the boxes holding a selection, with the page in
    // front: "German body 4+3 @2". The selection then shrinks to the caret
    // at the end (forwards) or the start (backwards) of the match, from
    // where the next search goes on alike.
    QStringList visits(int count, const std::function<void()> &press, bool forward = true);
    // The geometry of every named control of the window.
    QMap<QString, QRect> places() const;

    QTemporaryDir m_home;
    // Declared before m_window, so that the window, which was given a raw pointer to these
    // services, is destroyed first. cleanup() resets them in the same order.
    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<frmMain> m_window;
};

// Runs once, before the first init(), so the variable is set before the first window is built.
// m_home is a member and therefore outlives the windows made by init().
void TestFind::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The window's recovery copies go to the temporary folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"data"_s)));
}

// The services come first because the window's constructor takes their address. Waiting for
// activation at the end matters: focusWidget() and the shortcuts in the tests depend on an active
// window.
void TestFind::init()
{
    m_services = std::make_unique<FakeServices>();
    m_window = std::make_unique<frmMain>(m_services.get());
    m_window->show();
    activateWindow();
}

void TestFind::cleanup()
{
    // Checked after each row: a test in which the window showed a message or asked a question
    // fails here, even if its own checks passed. The two lists are joined, so both have to be
    // empty.
    if (m_services)
        QCOMPARE(m_services->messageTexts() + m_services->asked, QStringList());
    m_window.reset();
    m_services.reset();
}

// Activation comes from the window system some time after the request, so the check is repeated
// while events run. Tests also call this to go back from the open dialog to the window.
void TestFind::activateWindow()
{
    m_window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
}

// The page is brought to the front first, since a widget on a hidden page gets the focus only once
// it is shown. The text goes in at the caret and nothing is cleared. With an empty text the call
// just shows the page and focuses the box, which replaceAllUndoesPerBox() uses.
void TestFind::typeInto(QWidget *box, int page, const QString &text)
{
    tabMain()->setCurrentIndex(page);
    box->setFocus();
    QTest::keyClicks(box, text);
}

// When titles are left out of the search, starting here means that the first text searched is the
// body of the same language.
void TestFind::startAtTitle(int language)
{
    tabMain()->setCurrentIndex(language);
    title(language)->setFocus();
    QTest::keyClick(title(language), Qt::Key_Home);
}

void TestFind::openFind()
{
    // The key goes to whichever control has the focus, so the caller chooses where Ctrl+F is
    // pressed by focusing a control first. The final wait lets later keys and clicks meet an
    // active dialog, also when it is opened a second time.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(dialog());
    QTRY_COMPARE(QApplication::activeWindow(), dialog());
}

void TestFind::setQuery(const QString &text)
{
    auto *find = inDialog<QLineEdit>(u"txtFind"_s);
    find->setFocus();
    // The box may hold a text taken from a selection or left from an earlier opening. Selecting
    // and deleting it first makes the typed text stand alone, which the last check confirms.
    find->selectAll();
    QTest::keyClick(find, Qt::Key_Delete);
    QTest::keyClicks(find, text);
    QCOMPARE(find->text(), text);
}

void TestFind::click(QWidget *widget)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Looks through the titles and bodies of the four languages, not just the page in front. A
// selection left behind in another box would therefore appear as a second entry after a comma and
// fail the comparison. With no selection at all, the entry is just " @0" for page 0.
QStringList TestFind::visits(int count, const std::function<void()> &press, bool forward)
{
    QStringList seen;
    for (int i = 0; i < count; ++i) {
        press();
        QStringList selected;
        for (int language = 0; language < 4; ++language) {
            const QString name = LanguageNames[language];
            QLineEdit *line = title(language);
            if (line->hasSelectedText()) {
                // Start and length are read before the caret is moved, because setCursorPosition()
                // drops the selection. For a match 2+3 the caret goes to 5 when searching forwards
                // and to 2 when searching backwards, so that the next press does not stop at the
                // same match.
                const int start = line->selectionStart();
                const int end = start + line->selectionLength();
                selected << u"%1 title %2+%3"_s.arg(name).arg(start).arg(line->selectionLength());
                line->setCursorPosition(forward ? end : start);
            }
            EditingBox *box = body(language);
            if (box->textCursor().hasSelection()) {
                const qsizetype start = box->SelStart();
                const qsizetype length = box->SelLength();
                selected << u"%1 body %2+%3"_s.arg(name).arg(start).arg(length);
                box->setSelStart(forward ? start + length : start);
            }
        }
        seen << selected.join(u", "_s) + u" @"_s + QString::number(tabMain()->currentIndex());
    }
    return seen;
}

QMap<QString, QRect> TestFind::places() const
{
    QMap<QString, QRect> all;
    for (QWidget *child : m_window->findChildren<QWidget *>()) {
        // The dialog is a child of the window as an object but a window of its own. Comparing
        // window() leaves its controls out, or the map would differ merely because the dialog had
        // opened. Names beginning with qt_ belong to parts that Qt makes itself.
        if (child->window() == m_window.get() && !child->objectName().isEmpty() &&
            !child->objectName().startsWith(u"qt_"_s))
            all.insert(child->objectName(), child->geometry());
    }
    return all;
}

// The page is the one that holds the control, so that it can take the focus: pages 0 to 3 are for
// editing and 4 to 7 are previews. rtbText_5 is the French preview, 4 + 1.
void TestFind::opensFromEveryControl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");

    QTest::newRow("folder box") << u"txtLoc"_s << 0;
    QTest::newRow("name box") << u"txtName"_s << 0;
    QTest::newRow("font box") << u"cboFont"_s << 0;
    QTest::newRow("Save Schema") << u"cmdSave"_s << 0;
    QTest::newRow("tab strip") << u"tabMain"_s << 0;
    QTest::newRow("English editing box") << u"rtbText_0"_s << 0;
    QTest::newRow("German title") << u"txtTitle_2"_s << 2;
    QTest::newRow("Italian Center") << u"cmdCent_3"_s << 3;
    QTest::newRow("French preview") << u"rtbText_5"_s << 5;
}

void TestFind::opensFromEveryControl()
{
    QFETCH(QString, name);
    QFETCH(int, page);

    tabMain()->setCurrentIndex(page);
    const QMap<QString, QRect> before = places();
    auto *focus = control<QWidget>(name);
    QVERIFY(focus);
    focus->setFocus();
    // Makes sure that Ctrl+F really starts from the named control. Without this check a control
    // that refused the focus would leave the row testing some other one.
    QCOMPARE(QApplication::focusWidget(), focus);

    openFind();
    QVERIFY(dialog()->isVisible());
    QVERIFY(!dialog()->isModal());
    QCOMPARE(dialog()->parentWidget(), m_window.get());
    QCOMPARE(QApplication::focusWidget(), inDialog<QLineEdit>(u"txtFind"_s));
    // Nothing of the window moves or changes its size for the dialog.
    QCOMPARE(places(), before);
    QCOMPARE(tabMain()->currentIndex(), page);
}

void TestFind::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");

    // The two labels are looked up by their text, so their name column repeats the caption. No
    // button has that object name, which sends captions() on to its search through the labels.
    QTest::newRow("find label") << u"Find:"_s << u"Find:"_s;
    QTest::newRow("replace label") << u"Replace with:"_s << u"Replace with:"_s;
    QTest::newRow("chkMatchCase") << u"chkMatchCase"_s << u"Match case"_s;
    QTest::newRow("chkWholeWords") << u"chkWholeWords"_s << u"Whole words"_s;
    QTest::newRow("chkTitlesToo") << u"chkTitlesToo"_s << u"Titles too"_s;
    QTest::newRow("optAllLanguages") << u"optAllLanguages"_s << u"All languages"_s;
    QTest::newRow("optCurrentLanguage") << u"optCurrentLanguage"_s << u"Current language"_s;
    QTest::newRow("cmdFindNext") << u"cmdFindNext"_s << u"Find Next"_s;
    QTest::newRow("cmdFindPrevious") << u"cmdFindPrevious"_s << u"Find Previous"_s;
    QTest::newRow("cmdReplace") << u"cmdReplace"_s << u"Replace"_s;
    QTest::newRow("cmdReplaceAll") << u"cmdReplaceAll"_s << u"Replace All"_s;
    QTest::newRow("cmdClose") << u"cmdClose"_s << u"Close"_s;
}

void TestFind::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);

    openFind();
    QCOMPARE(dialog()->windowTitle(), u"Find and Replace"_s);
    // QAbstractButton covers push buttons, check boxes and radio buttons alike. A null result
    // means that the row is about a label, which is then found by its caption and must also have a
    // buddy control lying directly in the dialog.
    if (auto *button = inDialog<QAbstractButton>(name)) {
        QCOMPARE(button->text(), caption);
        QVERIFY(button->isVisible());
        // The whole caption fits its control.
        QVERIFY(button->width() >= button->sizeHint().width());
        return;
    }
    const QList<QLabel *> labels = dialog()->findChildren<QLabel *>();
    const auto label = std::find_if(labels.cbegin(), labels.cend(),
                                    [&](const QLabel *each) { return each->text() == caption; });
    QVERIFY2(label != labels.cend(), qPrintable(caption));
    QVERIFY((*label)->isVisible());
    QVERIFY((*label)->width() >= (*label)->sizeHint().width());
    QVERIFY((*label)->buddy());
    QCOMPARE((*label)->buddy()->parentWidget(), dialog());
}

void TestFind::findWalksThePages()
{
    typeInto(body(0), 0, u"a cat"_s);
    typeInto(body(1), 1, u"no match"_s);
    typeInto(body(2), 2, u"cat cat"_s);
    startAtTitle(0);
    openFind();
    setQuery(u"cat"_s);

    QPushButton *next = dialogButton(u"cmdFindNext"_s);
    // "cat" stands at 2 in "a cat" and at 0 and 4 in "cat cat". French has no match, so the page
    // in front goes straight from 0 to 2.
    QCOMPARE(
        visits(3, [&] { click(next); }),
        (QStringList{u"English body 2+3 @0"_s, u"German body 0+3 @2"_s, u"German body 4+3 @2"_s}));
    QCOMPARE(status(), QString());
    QCOMPARE(visits(1, [&] { click(next); }), QStringList{u"English body 2+3 @0"_s});
    QCOMPARE(status(), u"Continued from the start."_s);
    // The dialog keeps the focus while the matches are selected behind it.
    QCOMPARE(QApplication::activeWindow(), dialog());

    // Backwards from the caret behind the English match.
    QPushButton *previous = dialogButton(u"cmdFindPrevious"_s);
    // The caret stands at 5, the end of the English match 2+3, so the first step back finds that
    // match again without passing the start. The caret is then at 2 with nothing before it, and
    // the next step comes round to the last German match.
    QCOMPARE(visits(
                 1, [&] { click(previous); }, false),
             QStringList{u"English body 2+3 @0"_s});
    QCOMPARE(status(), QString());
    QCOMPARE(visits(
                 1, [&] { click(previous); }, false),
             QStringList{u"German body 4+3 @2"_s});
    QCOMPARE(status(), u"Continued from the end."_s);
    QCOMPARE(visits(
                 2, [&] { click(previous); }, false),
             (QStringList{u"German body 0+3 @2"_s, u"English body 2+3 @0"_s}));
    QCOMPARE(status(), QString());
    // Nothing was changed on the way.
    QCOMPARE(body(0)->Text(), u"a cat"_s);
    QCOMPARE(body(2)->Text(), u"cat cat"_s);
}

void TestFind::keys_data()
{
    QTest::addColumn<bool>("fromWindow");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QStringList>("expected");

    // In both lists the third press is one that passes an end. Forwards it goes from the French
    // match back to the English one. Backwards the first press already comes round to French, the
    // second finds English at 4 and the third comes round again. That is why keys() can expect a
    // "Continued" status in each row.
    const QStringList forwards = {u"English body 4+3 @0"_s, u"French body 0+3 @1"_s,
                                  u"English body 4+3 @0"_s};
    const QStringList backwards = {u"French body 0+3 @1"_s, u"English body 4+3 @0"_s,
                                   u"French body 0+3 @1"_s};
    QTest::newRow("F3 in the dialog") << false << u"txtFind"_s << true << forwards;
    // With the focus on Find Previous, F3 still searches forwards: the key decides the direction,
    // not the focused button.
    QTest::newRow("F3 on Find Previous") << false << u"cmdFindPrevious"_s << true << forwards;
    QTest::newRow("F3 on Match case") << false << u"chkMatchCase"_s << true << forwards;
    QTest::newRow("Shift+F3 in the dialog") << false << u"txtReplace"_s << false << backwards;
    QTest::newRow("F3 in the folder box") << true << u"txtLoc"_s << true << forwards;
    QTest::newRow("F3 on the tab strip") << true << u"tabMain"_s << true << forwards;
    QTest::newRow("Shift+F3 in the name box") << true << u"txtName"_s << false << backwards;
}

void TestFind::keys()
{
    QFETCH(bool, fromWindow);
    QFETCH(QString, focus);
    QFETCH(bool, forward);
    QFETCH(QStringList, expected);

    typeInto(body(0), 0, u"the cat"_s);
    typeInto(body(1), 1, u"cat"_s);
    startAtTitle(0);
    openFind();
    setQuery(u"cat"_s);
    if (fromWindow)
        activateWindow();

    const auto press = [&] {
        // The focus goes where a match is when the window is in front, so
        // the control is given it back for each key.
        QWidget *target = fromWindow ? control<QWidget>(focus) : inDialog<QWidget>(focus);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F3, forward ? Qt::NoModifier : Qt::ShiftModifier);
        if (!fromWindow)
            return;
        // From the window, the match takes the focus, so that typing goes
        // on there.
        const int language = tabMain()->currentIndex();
        QCOMPARE(QApplication::focusWidget(), body(language));
    };
    QCOMPARE(visits(int(expected.size()), press, forward), expected);
    QCOMPARE(status(), forward ? u"Continued from the start."_s : u"Continued from the end."_s);
}

// The positions follow from the texts typed in options(). In the English body "cat" starts at 4,
// "Cats" at 9, and the br marker takes 8 characters from 13 to 20, which puts the last "cat" at
// 21. "concat cat" holds matches at 3 and 7. Whole words drops 9 and 3; match case drops 9 and the
// French "CAT".
void TestFind::options_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("any case, parts of words")
        << QStringList() << 0 << QStringList{u"English body 4+3 @0"_s,  u"English body 9+3 @0"_s,
                                             u"English body 21+3 @0"_s, u"French body 0+3 @1"_s,
                                             u"German body 3+3 @2"_s,   u"German body 7+3 @2"_s};
    QTest::newRow("match case") << QStringList{u"chkMatchCase"_s} << 0
                                << QStringList{u"English body 4+3 @0"_s, u"English body 21+3 @0"_s,
                                               u"German body 3+3 @2"_s, u"German body 7+3 @2"_s};
    QTest::newRow("whole words") << QStringList{u"chkWholeWords"_s} << 0
                                 << QStringList{u"English body 4+3 @0"_s, u"English body 21+3 @0"_s,
                                                u"French body 0+3 @1"_s, u"German body 7+3 @2"_s};
    QTest::newRow("both") << QStringList{u"chkMatchCase"_s, u"chkWholeWords"_s} << 0
                          << QStringList{u"English body 4+3 @0"_s, u"English body 21+3 @0"_s,
                                         u"German body 7+3 @2"_s};
    QTest::newRow("titles too") << QStringList{u"chkTitlesToo"_s, u"chkWholeWords"_s} << 0
                                << QStringList{u"English title 0+3 @0"_s, u"English body 4+3 @0"_s,
                                               u"English body 21+3 @0"_s, u"French title 2+3 @1"_s,
                                               u"French body 0+3 @1"_s,   u"German body 7+3 @2"_s};
    QTest::newRow("all languages, from German")
        << QStringList{u"chkWholeWords"_s} << 2
        << QStringList{u"German body 7+3 @2"_s, u"English body 4+3 @0"_s, u"English body 21+3 @0"_s,
                       u"French body 0+3 @1"_s};
    QTest::newRow("current language")
        << QStringList{u"optCurrentLanguage"_s} << 1
        << QStringList{u"French body 0+3 @1"_s, u"French body 0+3 @1"_s};
    // The third entry repeats the first: after the French body the search comes round to the
    // French title instead of going on to German.
    QTest::newRow("current language with its title")
        << QStringList{u"optCurrentLanguage"_s, u"chkTitlesToo"_s} << 1
        << QStringList{u"French title 2+3 @1"_s, u"French body 0+3 @1"_s, u"French title 2+3 @1"_s};
    // Page 6 is the German preview, 6 - 4 = 2. The search is kept to German, and the first match
    // brings the German editing page, page 2, to the front.
    QTest::newRow("current language from its preview")
        << QStringList{u"optCurrentLanguage"_s} << 6
        << QStringList{u"German body 3+3 @2"_s, u"German body 7+3 @2"_s, u"German body 3+3 @2"_s};
}

void TestFind::options()
{
    QFETCH(QStringList, options);
    QFETCH(int, start);
    QFETCH(QStringList, expected);

    typeInto(title(0), 0, u"Cat"_s);
    typeInto(body(0), 0, u"The cat. Cats\\n<br>\\ncat"_s);
    typeInto(title(1), 1, u"a cat"_s);
    typeInto(body(1), 1, u"CAT"_s);
    typeInto(body(2), 2, u"concat cat"_s);
    typeInto(body(3), 3, u"gatto"_s);
    // Preview pages have no title box to start from, so for them the page is only brought to the
    // front. The options are clicked from their state in a new dialog, which the row without
    // options shows to be all languages, any case and parts of words.
    if (start < 4)
        startAtTitle(start);
    else
        tabMain()->setCurrentIndex(start);
    openFind();
    setQuery(u"cat"_s);
    for (const QString &option : options)
        click(inDialog<QAbstractButton>(option));

    QPushButton *next = dialogButton(u"cmdFindNext"_s);
    QCOMPARE(visits(int(expected.size()), [&] { click(next); }), expected);
}

void TestFind::selectionBecomesTheQuery()
{
    typeInto(body(0), 0, u"one two"_s);
    // Home and three times Shift+Right select "one". The dialog takes it over and has it selected,
    // so that typing would replace it.
    QTest::keyClick(body(0), Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(body(0), Qt::Key_Right, Qt::ShiftModifier);
    openFind();
    QCOMPARE(inDialog<QLineEdit>(u"txtFind"_s)->text(), u"one"_s);
    QCOMPARE(inDialog<QLineEdit>(u"txtFind"_s)->selectedText(), u"one"_s);

    // Without a selection the text to find stays as it was.
    click(dialogButton(u"cmdClose"_s));
    activateWindow();
    typeInto(body(1), 1, u"two"_s);
    openFind();
    QCOMPARE(inDialog<QLineEdit>(u"txtFind"_s)->text(), u"one"_s);

    // A selected marker that keeps to its line is a text to find like any
    // other.
    click(dialogButton(u"cmdClose"_s));
    activateWindow();
    // The jl marker keeps its line, unlike the br, p and pb markers in
    // selectionOverLinesStays_data(), which stop a selection from becoming the text to find.
    typeInto(body(2), 2, u"\\n<jl>\\n"_s);
    QTest::keyClick(body(2), Qt::Key_A, Qt::ControlModifier);
    openFind();
    QCOMPARE(inDialog<QLineEdit>(u"txtFind"_s)->text(), u"\\n<jl>\\n"_s);
}

void TestFind::selectionOverLinesStays_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("line break") << u"one\\n<br>\\ntwo"_s;
    QTest::newRow("paragraph") << u"one\\n<p>\\ntwo"_s;
    QTest::newRow("page break") << u"one\\n<pb>\\ntwo"_s;
    // The selection ends inside the marker, before its closing bracket. Even an unfinished break
    // must keep the text to find unchanged.
    QTest::newRow("break cut by the selection") << u"one\\n<br"_s;
    QTest::newRow("paragraph end") << u"one\rtwo"_s;
}

void TestFind::selectionOverLinesStays()
{
    QFETCH(QString, text);
    // "kept" is first taken over from a selection. The later checks can then tell a text that was
    // left alone from one that was replaced or emptied.
    typeInto(body(0), 0, u"kept"_s);
    QTest::keyClick(body(0), Qt::Key_A, Qt::ControlModifier);
    openFind();
    QCOMPARE(inDialog<QLineEdit>(u"txtFind"_s)->text(), u"kept"_s);
    click(dialogButton(u"cmdClose"_s));
    activateWindow();

    // The whole body selected, as Ctrl+A leaves it: the text to find stays.
    body(1)->setText(text);
    tabMain()->setCurrentIndex(1);
    body(1)->setFocus();
    QTest::keyClick(body(1), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(body(1)->SelLength(), text.size());
    openFind();
    QCOMPARE(inDialog<QLineEdit>(u"txtFind"_s)->text(), u"kept"_s);
}

void TestFind::findNextStaysTheDefault_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::newRow("Close") << u"cmdClose"_s;
    QTest::newRow("Replace") << u"cmdReplace"_s;
    QTest::newRow("Find Previous") << u"cmdFindPrevious"_s;
}

// In a QDialog an auto-default button becomes the default one when it gets the focus, so a clicked
// button could answer the next Enter. "zebra" occurs nowhere in the text, which lets Replace and
// Find Previous be clicked without changing the text or the caret.
void TestFind::findNextStaysTheDefault()
{
    QFETCH(QString, clicked);
    typeInto(body(0), 0, u"cat dog cat"_s);
    QTest::keyClick(body(0), Qt::Key_Home);
    openFind();
    setQuery(u"zebra"_s);
    // A click gives the button the focus, which once made it the default.
    click(dialogButton(clicked));
    if (dialog()->isVisible())
        dialog()->close();
    activateWindow();
    body(0)->setFocus();
    QTest::keyClick(body(0), Qt::Key_Home);
    openFind();
    QVERIFY(dialogButton(u"cmdFindNext"_s)->isDefault());
    for (const QString &other :
         {u"cmdFindPrevious"_s, u"cmdReplace"_s, u"cmdReplaceAll"_s, u"cmdClose"_s})
        QVERIFY2(!dialogButton(other)->isDefault(), qPrintable(other));

    // Enter in either box finds the next match, and the dialog stays open.
    setQuery(u"cat"_s);
    QTest::keyClick(inDialog<QLineEdit>(u"txtFind"_s), Qt::Key_Return);
    QVERIFY(dialog()->isVisible());
    QCOMPARE(body(0)->textCursor().selectedText(), u"cat"_s);
    QCOMPARE(body(0)->SelStart(), 0);
    auto *replace = inDialog<QLineEdit>(u"txtReplace"_s);
    replace->setFocus();
    // The first Enter left the match at 0 selected, and this one, with the keypad's Enter, goes on
    // to the match at 8 in "cat dog cat". Enter in the replacement box only finds; the text stays
    // the same.
    QTest::keyClick(replace, Qt::Key_Enter);
    QVERIFY(dialog()->isVisible());
    QCOMPARE(body(0)->SelStart(), 8);
    QCOMPARE(body(0)->Text(), u"cat dog cat"_s);
}

void TestFind::statusAndClose()
{
    typeInto(body(0), 0, u"abc"_s);
    openFind();
    click(dialogButton(u"cmdFindNext"_s));
    QCOMPARE(status(), u"Type the text to find."_s);

    setQuery(u"xyz"_s);
    click(dialogButton(u"cmdFindNext"_s));
    QCOMPARE(status(), u"No matches."_s);
    // A failed search must not leave a selection behind, since Replace acts on a selected match.
    QVERIFY(!body(0)->textCursor().hasSelection());
    click(dialogButton(u"cmdReplaceAll"_s));
    QCOMPARE(status(), u"No matches."_s);

    click(dialogButton(u"cmdClose"_s));
    QVERIFY(!dialog()->isVisible());
    activateWindow();
    openFind();
    QVERIFY(dialog()->isVisible());
    QCOMPARE(inDialog<QLineEdit>(u"txtFind"_s)->selectedText(), u"xyz"_s);
    QTest::keyClick(inDialog<QLineEdit>(u"txtFind"_s), Qt::Key_Escape);
    QVERIFY(!dialog()->isVisible());

    // With the dialog closed, F3 finds the text it holds.
    activateWindow();
    body(0)->setFocus();
    // The body now reads "abc xyz". From the start F3 finds the match at 4 with the text the
    // closed dialog still holds, and does not show the dialog again.
    QTest::keyClicks(body(0), u" xyz"_s);
    QTest::keyClick(body(0), Qt::Key_Home);
    QTest::keyClick(body(0), Qt::Key_F3);
    QVERIFY(!dialog()->isVisible());
    QCOMPARE(body(0)->textCursor().selectedText(), u"xyz"_s);
    QCOMPARE(body(0)->textCursor().selectionStart(), 4);
}

// Follows Replace through its cycle: select a match, replace it, select the next one. The order is
// the two matches in the English body, the German title, then the German body, with the page
// changing from 0 to 2 on the way.
void TestFind::replaceGoesOnToTheNext()
{
    typeInto(body(0), 0, u"cat cat"_s);
    typeInto(title(2), 2, u"cat"_s);
    typeInto(body(2), 2, u"cat"_s);
    startAtTitle(0);
    openFind();
    setQuery(u"cat"_s);
    click(inDialog<QCheckBox>(u"chkTitlesToo"_s));
    QTest::keyClicks(inDialog<QLineEdit>(u"txtReplace"_s), u"dog"_s);
    QPushButton *replace = dialogButton(u"cmdReplace"_s);

    // With no match selected, Replace only finds one.
    QCOMPARE(visits(1, [&] { click(replace); }), QStringList{u"English body 0+3 @0"_s});
    QCOMPARE(body(0)->Text(), u"cat cat"_s);
    QCOMPARE(status(), QString());
    // visits() left the caret behind the match: select it again.
    click(dialogButton(u"cmdFindPrevious"_s));

    click(replace);
    QCOMPARE(body(0)->Text(), u"dog cat"_s);
    QCOMPARE(body(0)->textCursor().selectedText(), u"cat"_s);
    QCOMPARE(body(0)->textCursor().selectionStart(), 4);
    QCOMPARE(status(), u"Replaced 1 match."_s);
    QCOMPARE(previewBody(4)->Text(), u"dog cat"_s);

    click(replace);
    QCOMPARE(body(0)->Text(), u"dog dog"_s);
    QCOMPARE(tabMain()->currentIndex(), 2);
    QCOMPARE(title(2)->selectedText(), u"cat"_s);

    click(replace);
    QCOMPARE(title(2)->text(), u"dog"_s);
    QCOMPARE(body(2)->textCursor().selectedText(), u"cat"_s);

    // This was the last match, so the status joins the replacement and the empty search that
    // followed it.
    click(replace);
    QCOMPARE(body(2)->Text(), u"dog"_s);
    QCOMPARE(status(), u"Replaced 1 match. No matches."_s);
    QVERIFY(m_window->isWindowModified());
}

void TestFind::replaceAllUndoesPerBox()
{
    typeInto(title(0), 0, u"cat"_s);
    typeInto(body(0), 0, u"cat and cat"_s);
    typeInto(body(1), 1, u"cat"_s);
    typeInto(body(2), 2, u"dog"_s);
    typeInto(body(3), 3, u"cat"_s);
    openFind();
    setQuery(u"cat"_s);
    click(inDialog<QCheckBox>(u"chkTitlesToo"_s));
    QTest::keyClicks(inDialog<QLineEdit>(u"txtReplace"_s), u"cow"_s);
    click(dialogButton(u"cmdReplaceAll"_s));

    // The five are one in the English title, two in the English body and one each in the French
    // and Italian bodies. German holds "dog" and is left as it was.
    QCOMPARE(status(), u"Replaced 5 matches."_s);
    QCOMPARE(title(0)->text(), u"cow"_s);
    QCOMPARE(body(0)->Text(), u"cow and cow"_s);
    QCOMPARE(body(1)->Text(), u"cow"_s);
    QCOMPARE(body(2)->Text(), u"dog"_s);
    QCOMPARE(body(3)->Text(), u"cow"_s);
    QCOMPARE(previewBody(4)->Text(), u"cow and cow"_s);
    QVERIFY(dialog()->isVisible());

    // One Ctrl+Z in a box takes back what Replace All did there, and only
    // there.
    activateWindow();
    typeInto(body(1), 1, QString());
    QTest::keyClick(body(1), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(body(1)->Text(), u"cat"_s);
    QCOMPARE(previewBody(5)->Text(), u"cat"_s);
    QCOMPARE(body(0)->Text(), u"cow and cow"_s);
    QCOMPARE(body(3)->Text(), u"cow"_s);
    QCOMPARE(title(0)->text(), u"cow"_s);

    typeInto(body(0), 0, QString());
    // Both English replacements come back with a single Ctrl+Z, while the Italian body, changed by
    // the same command, keeps its "cow".
    QTest::keyClick(body(0), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(body(0)->Text(), u"cat and cat"_s);
    QCOMPARE(body(3)->Text(), u"cow"_s);
    typeInto(title(0), 0, QString());
    QTest::keyClick(title(0), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(title(0)->text(), u"cat"_s);
    // The step before Replace All is the typing, still there to undo.
    QTest::keyClick(title(0), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(title(0)->text(), QString());
    QCOMPARE(body(3)->Text(), u"cow"_s);
}

// A br marker is 8 characters long, so the "br" typed after it is found at 8. The colour marker in
// the second row takes 16, which puts the plain "255" at 16. The identical letters inside the
// markers are passed over.
void TestFind::markers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("firstMatch");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("a keyword") << u"\\n<br>\\nbr"_s << u"br"_s << u"p"_s << u"English body 8+2 @0"_s
                               << u"\\n<br>\\np"_s << u"Replaced 1 match."_s;
    QTest::newRow("a colour's numbers")
        << u"\\n<dc=255,0,0>\\n255"_s << u"255"_s << u"0"_s << u"English body 16+3 @0"_s
        << u"\\n<dc=255,0,0>\\n0"_s << u"Replaced 1 match."_s;
    QTest::newRow("a whole marker")
        << u"a\\n<br>\\nb\\n<br>\\n"_s << u"\\n<br>\\n"_s << u"\\n<p>\\n"_s
        << u"English body 1+8 @0"_s << u"a\\n<p>\\nb\\n<p>\\n"_s << u"Replaced 2 matches."_s;
    // The query spans plain text and a marker together. Find reports no match, so firstMatch is "
    // @0", the string visits() gives when nothing is selected.
    QTest::newRow("across a marker") << u"a\\n<br>\\nb"_s << u"a\\n<br>\\nb"_s << u"x"_s << u" @0"_s
                                     << u"a\\n<br>\\nb"_s << u"No matches."_s;
    // Finding "x" works, but its replacement would put an unfinished colour marker directly before
    // the br marker. The match is kept and counted separately in the status.
    QTest::newRow("into a marker")
        << u"x\\n<br>\\n"_s << u"x"_s << u"\\n<dc=1"_s << u"English body 0+1 @0"_s
        << u"x\\n<br>\\n"_s << u"Replaced 0 matches. Kept 1 match that would change a marker."_s;
}

void TestFind::markers()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QString, replacement);
    QFETCH(QString, firstMatch);
    QFETCH(QString, expected);
    QFETCH(QString, outcome);

    typeInto(body(0), 0, text);
    QTest::keyClick(body(0), Qt::Key_Home);
    openFind();
    setQuery(query);
    QTest::keyClicks(inDialog<QLineEdit>(u"txtReplace"_s), replacement);

    // visits() leaves the caret behind the first match. Replace All still reports 2 matches in the
    // whole marker row, so it does not stop at what follows the caret.
    QCOMPARE(visits(1, [&] { click(dialogButton(u"cmdFindNext"_s)); }), QStringList{firstMatch});
    click(dialogButton(u"cmdReplaceAll"_s));
    QCOMPARE(body(0)->Text(), expected);
    QCOMPARE(status(), outcome);
}

// Supplies main() with a QApplication. The class is declared in this source file, so the moc
// output has to be included after it; without that the code behind Q_OBJECT would be missing.
QTEST_MAIN(TestFind)
#include "test_find.moc"
