/*
 * Searches and replaces text across the title and body boxes, taking the text from the document
 * entry and the caret or selection from the boxes. A focus hook keeps m_last on the box worked in
 * last, and currentPlace combines it with the page in front into the point where a search begins.
 * find walks the boxes of fieldsInScope from there and hands its match to select, which moves the
 * selection and so the start of the next search. replaceOne writes one match and then searches on;
 * replaceEvery rewrites the boxes in scope whole. The outcome goes to the status label.
 */
#include "ui/FindDialog.h"

#include "document/SchemaEntry.h"
#include "ui/EditingBox.h"
#include "ui/PlaceBeside.h"
#include "ui/TabControl.h"
#include "ui/WindowFacts.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView Title = u"Find and Replace";
constexpr QStringView NoMatches = u"No matches.";
constexpr QStringView NothingToFind = u"Type the text to find.";
constexpr QStringView FromTheStart = u"Continued from the start.";
constexpr QStringView FromTheEnd = u"Continued from the end.";
constexpr QStringView WouldChangeMarker = u"Not replaced: that would change a marker.";

// The find box is wide enough for a marker with a colour.
constexpr int FindBoxCharacters = 32;
constexpr int StatusLines = 2;

QString matchesText(qsizetype count)
{
    return count == 1 ? u"1 match"_s : u"%1 matches"_s.arg(count);
}

// "Replaced 3 matches.", and then how many were kept as they were.
QString replacedText(qsizetype replaced, qsizetype refused)
{
    // Both counts are zero only when nothing matched. With refusals alone the sentence still
    // starts from zero: 0 and 2 give "Replaced 0 matches. Kept 2 matches that would change a
    // marker."
    if (replaced == 0 && refused == 0)
        return NoMatches.toString();
    QString text = u"Replaced %1."_s.arg(matchesText(replaced));
    if (refused > 0)
        text += u" Kept %1 that would change a marker."_s.arg(matchesText(refused));
    return text;
}

QPushButton *addButton(QVBoxLayout *column, const QString &caption, const QString &name)
{
    // The button has no parent yet; it becomes the dialog's child when its column joins the
    // dialog's layout in createControls.
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    // Find Next stays the default: a button that takes the focus, as a
    // clicked one does, would otherwise become it and keep it, so that Enter
    // in the boxes closed or replaced rather than found.
    button->setAutoDefault(false);
    column->addWidget(button);
    return button;
}

QCheckBox *checkBox(const QString &caption, const QString &name)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    return box;
}

} // namespace

FindDialog::FindDialog(TabControl *tabMain, const SchemaEntry &entry,
                       const std::array<EditingBox *, LanguageCount> &bodies,
                       const std::array<QLineEdit *, LanguageCount> &titles, QWidget *parent)
    : QDialog(parent), m_tabMain(tabMain), m_entry(entry), m_bodies(bodies), m_titles(titles)
{
    setObjectName(u"FindDialog"_s);
    setWindowTitle(Title.toString());
    setModal(false);
    // This comes before the connections, since the control pointers are null until it has run.
    createControls();

    connect(m_findNext, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(m_findPrevious, &QPushButton::clicked, this, &FindDialog::findPrevious);
    connect(m_replaceButton, &QPushButton::clicked, this, &FindDialog::replaceOne);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindDialog::replaceEvery);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    // The keys of the window work in the dialog as well.
    const auto key = [this](const QKeySequence &sequence, void (FindDialog::*action)()) {
        auto *shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::Key_F3), &FindDialog::findNext);
    key(QKeySequence(Qt::SHIFT | Qt::Key_F3), &FindDialog::findPrevious);
    key(QKeySequence(Qt::CTRL | Qt::Key_F), &FindDialog::showFind);

    // The search goes on from the box the user worked in last.
    const auto follow = [this](QWidget *, QWidget *now) {
        if (fieldOf(now))
            m_last = now;
    };
    // focusChanged reports only later changes, so the box that has the focus now is taken by hand.
    follow(nullptr, QApplication::focusWidget());
    // Qt would drop this connection by itself only in the QObject destructor, after m_last is
    // gone. The kept handle lets the dialog's destructor end it earlier.
    m_followFocus = connect(qApp, &QApplication::focusChanged, this, follow);
}

FindDialog::~FindDialog()
{
    // Hiding as it goes moves the focus, and the dialog is no longer there
    // to follow it.
    disconnect(m_followFocus);
}

void FindDialog::createControls()
{
    m_find = new QLineEdit;
    m_find->setObjectName(u"txtFind"_s);
    m_find->setMinimumWidth(m_find->fontMetrics().averageCharWidth() * FindBoxCharacters);
    m_replace = new QLineEdit;
    m_replace->setObjectName(u"txtReplace"_s);
    auto *findLabel = new QLabel(u"Find:"_s);
    findLabel->setBuddy(m_find);
    auto *replaceLabel = new QLabel(u"Replace with:"_s);
    replaceLabel->setBuddy(m_replace);

    m_matchCase = checkBox(u"Match case"_s, u"chkMatchCase"_s);
    m_wholeWords = checkBox(u"Whole words"_s, u"chkWholeWords"_s);
    m_titlesToo = checkBox(u"Titles too"_s, u"chkTitlesToo"_s);
    m_allLanguages = new QRadioButton(u"All languages"_s);
    m_allLanguages->setObjectName(u"optAllLanguages"_s);
    m_allLanguages->setChecked(true);
    // Radio buttons with the same parent exclude each other, so these two need no button group
    // once the layout has made both children of the dialog.
    m_currentLanguage = new QRadioButton(u"Current language"_s);
    m_currentLanguage->setObjectName(u"optCurrentLanguage"_s);

    auto *fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_find, 0, 1, 1, 2);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(m_replace, 1, 1, 1, 2);
    fields->addWidget(m_matchCase, 2, 1);
    fields->addWidget(m_allLanguages, 2, 2);
    fields->addWidget(m_wholeWords, 3, 1);
    fields->addWidget(m_currentLanguage, 3, 2);
    fields->addWidget(m_titlesToo, 4, 1);
    // The empty row below the last check box takes any spare height, which keeps the rows above it
    // together.
    fields->setRowStretch(5, 1);

    auto *buttons = new QVBoxLayout;
    m_findNext = addButton(buttons, u"Find Next"_s, u"cmdFindNext"_s);
    m_findNext->setDefault(true);
    m_findPrevious = addButton(buttons, u"Find Previous"_s, u"cmdFindPrevious"_s);
    m_replaceButton = addButton(buttons, u"Replace"_s, u"cmdReplace"_s);
    m_replaceAll = addButton(buttons, u"Replace All"_s, u"cmdReplaceAll"_s);
    buttons->addStretch(1);
    m_close = addButton(buttons, u"Close"_s, u"cmdClose"_s);

    m_status = new QLabel;
    m_status->setObjectName(u"lblStatus"_s);
    m_status->setWordWrap(true);
    m_status->setMinimumHeight(m_status->fontMetrics().lineSpacing() * StatusLines);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttons);
    // Being the dialog's own layout, this one makes the dialog the parent of the controls in the
    // layouts added to it.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_status);
    // The dialog keeps its size whatever the status says.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The width comes from the upper part, so it can be read only once that part is filled. Long
    // messages then wrap instead of widening the dialog.
    m_status->setFixedWidth(top->sizeHint().width());
}

void FindDialog::showFind()
{
    // With no box worked in yet, or one that has since been destroyed, m_last is null and the text
    // to find stays as it was.
    if (const auto field = fieldOf(m_last)) {
        const TextSpan selection = selectionIn(*field);
        // The span comes from the box and the text from the entry. sliced requires the span to lie
        // inside the text, so the two must be in step here.
        const QString selected = textOf(*field).sliced(selection.start, selection.length);
        if (makesFindQuery(selected))
            m_find->setText(selected);
    }
    // Beside the window the dialog covers none of the text it finds; where
    // the screen has room on no side of it, it opens over the window.
    if (!isVisible() && !testAttribute(Qt::WA_Moved))
        placeBesideWindow(this, parentWidget()->window(), sizeHint());
    show();
    raise();
    activateWindow();
    m_find->setFocus(Qt::ShortcutFocusReason);
    m_find->selectAll();
}

void FindDialog::findNext()
{
    // replaceOne and replaceEvery come here too when their text is empty, so this one branch does
    // the prompting for them.
    if (m_find->text().isEmpty()) {
        showFind();
        setStatus(NothingToFind.toString());
        return;
    }
    find(true);
}

void FindDialog::findPrevious()
{
    if (m_find->text().isEmpty()) {
        showFind();
        setStatus(NothingToFind.toString());
        return;
    }
    find(false);
}

FindQuery FindDialog::query() const
{
    return {m_find->text(), m_matchCase->isChecked(), m_wholeWords->isChecked()};
}

// Lists the boxes in ascending Field::order, title before body on each page, which find relies on
// for its starting index. A body goes in for each language taken, whatever the check boxes say.
// For language 2 alone with titles, the orders are 4 and 5.
QList<FindDialog::Field> FindDialog::fieldsInScope() const
{
    QList<Field> fields;
    const int front = currentPlace().field.language;
    for (int language = 0; language < int(LanguageCount); ++language) {
        if (m_currentLanguage->isChecked() && language != front)
            continue;
        if (m_titlesToo->isChecked())
            fields.append({language, true});
        fields.append({language, false});
    }
    return fields;
}

// A negative tab index counts as page 0, and the remainder brings a preview page back to its
// language: index PreviewBoxOffset + 2 gives language 2.
FindDialog::Place FindDialog::currentPlace() const
{
    // The page in front, a language's own or its preview, tells the
    // language; the box last worked in counts only on it.
    const int front = std::max(m_tabMain->currentIndex(), 0) % PreviewBoxOffset;
    const std::optional<Field> last = fieldOf(m_last);
    // If the last box was the title of language 1 but the page of language 2 is in front, the
    // search starts in the body of language 2, at that box's own caret.
    const Field field = last && last->language == front ? *last : Field{front, false};
    return {field, selectionIn(field)};
}

QString FindDialog::textOf(Field field) const
{
    const LanguageEntry &entry = m_entry.document().entry(languageAt(field.language));
    return field.title ? entry.title : entry.body;
}

QWidget *FindDialog::boxOf(Field field) const
{
    const auto at = std::size_t(field.language);
    // The cast gives both branches a common type, as the two box classes are otherwise unrelated
    // pointers to the conditional operator.
    return field.title ? static_cast<QWidget *>(m_titles[at]) : m_bodies[at];
}

// Compares addresses only and never looks into the widget, so a focus widget of another kind
// simply gives no field.
std::optional<FindDialog::Field> FindDialog::fieldOf(const QWidget *box) const
{
    if (!box)
        return std::nullopt;
    for (int language = 0; language < int(LanguageCount); ++language) {
        const auto at = std::size_t(language);
        if (box == m_titles[at])
            return Field{language, true};
        if (box == m_bodies[at])
            return Field{language, false};
    }
    return std::nullopt;
}

TextSpan FindDialog::selectionIn(Field field) const
{
    const auto at = std::size_t(field.language);
    if (field.title) {
        const QLineEdit *title = m_titles[at];
        // QLineEdit reports a selection start of -1 when nothing is selected, so the caret stands
        // in as an empty span.
        if (!title->hasSelectedText())
            return {title->cursorPosition(), 0};
        return {title->selectionStart(), title->selectionLength()};
    }
    const EditingBox *body = m_bodies[at];
    return {body->SelStart(), body->SelLength()};
}

void FindDialog::select(Field field, TextSpan span)
{
    // currentPlace goes by the page in front, so turning to this page is also what makes the next
    // search start from this match.
    m_tabMain->setCurrentIndex(field.language);
    QWidget *box = boxOf(field);
    // From the window itself, the match takes the focus, so that typing
    // goes on there; the dialog in front keeps it.
    if (!isActiveWindow())
        box->setFocus(Qt::OtherFocusReason);
    // While the dialog is active the box gets no focus and the focus hook sees nothing. Without
    // this line, repeated searches would start again from the older box.
    m_last = box;
    const auto at = std::size_t(field.language);
    if (field.title) {
        m_titles[at]->setSelection(int(span.start), int(span.length));
        return;
    }
    EditingBox *body = m_bodies[at];
    // The start is set first because the length is counted from it.
    body->setSelStart(span.start);
    body->setSelLength(span.length);
    body->ensureCursorVisible();
}

// A title uses only the span and the replacement, a body only the finished text and the caret
// position, so the arguments must describe the same change.
void FindDialog::write(Field field, const QString &text, TextSpan changed,
                       const QString &replacement)
{
    const auto at = std::size_t(field.language);
    if (field.title) {
        // An edit of the line rather than a new text, which would drop the
        // box's undo history.
        QLineEdit *title = m_titles[at];
        title->setSelection(int(changed.start), int(changed.length));
        title->insert(replacement);
        return;
    }
    EditingBox *body = m_bodies[at];
    body->setText(text);
    // The search that follows starts behind the new text and cannot match inside it. Replacing "a"
    // at 5 with "aa" puts the caret at 7, not back on the second letter.
    body->setSelStart(changed.start + replacement.size());
}

void FindDialog::writeWhole(Field field, const QString &text)
{
    const auto at = std::size_t(field.language);
    if (field.title) {
        QLineEdit *title = m_titles[at];
        title->selectAll();
        // insert deletes the selection first, so an empty text empties the title as well.
        title->insert(text);
        return;
    }
    m_bodies[at]->setText(text);
}

bool FindDialog::find(bool forward)
{
    const FindQuery wanted = query();
    const QList<Field> fields = fieldsInScope();
    const Place place = currentPlace();
    const auto count = fields.size();
    // The fields are walked round from the place, which is visited twice:
    // first from the selection on, last, past the end, before it.
    qsizetype first = 0;
    // Stops at the first field that is not before the place. With titles out of scope and the
    // place in the title of language 1 (order 2), the bodies have orders 1, 3, 5 and 7, so the
    // walk starts at index 1, the body below that title.
    if (forward) {
        while (first < count && fields[first].order() < place.field.order())
            ++first;
    } else {
        // The mirror of the forward case, which can run off the front: from the title of language
        // 0 with only bodies in scope, first becomes -1, and the walk begins at the last field,
        // already counted as wrapped.
        first = count - 1;
        while (first >= 0 && fields[first].order() > place.field.order())
            --first;
    }
    for (qsizetype step = 0; step <= count; ++step) {
        const qsizetype index = forward ? first + step : first - step;
        const bool wrapped = index >= count || index < 0;
        // The remainder of a negative number is negative in C++, hence the added count: with 8
        // fields, index -2 gives -2, then 6.
        const Field field = fields[(index % count + count) % count];
        // On the wrapped visit the selection no longer limits the matches, so a single match that
        // is already selected is found again.
        const bool fromSelection = !wrapped && field == place.field;
        const SearchedText kind = field.title ? SearchedText::Title : SearchedText::Body;
        // Taking the first hit from either end as the nearest relies on the matches being in
        // ascending order.
        const QList<TextSpan> matches = findMatches(textOf(field), kind, wanted);

        std::optional<TextSpan> found;
        if (forward) {
            // A match may start right at the end of the selection: after a selection from 4 to 7,
            // one at 7 counts. A bare caret at the start of a match finds that match.
            const auto next = std::find_if(matches.cbegin(), matches.cend(), [&](TextSpan match) {
                return !fromSelection || match.start >= place.selection.end();
            });
            if (next != matches.cend())
                found = *next;
        } else {
            // Only the start of a match has to lie before the selection. With a caret at 6, a
            // match from 4 to 9 is taken although it reaches past the caret.
            const auto previous =
                std::find_if(matches.crbegin(), matches.crend(), [&](TextSpan match) {
                    return !fromSelection || match.start < place.selection.start;
                });
            if (previous != matches.crend())
                found = *previous;
        }
        if (found) {
            select(field, *found);
            // An empty status means the match was found without wrapping, and replaceOne tests for
            // that.
            setStatus(wrapped ? (forward ? FromTheStart : FromTheEnd).toString() : QString());
            return true;
        }
    }
    setStatus(NoMatches.toString());
    return false;
}

void FindDialog::replaceOne()
{
    const FindQuery wanted = query();
    if (wanted.text.isEmpty()) {
        findNext();
        return;
    }
    // The selection is replaced only where it is a match; either way the
    // next match is selected after it.
    const Place place = currentPlace();
    const SearchedText kind = place.field.title ? SearchedText::Title : SearchedText::Body;
    const QString text = textOf(place.field);
    bool replaced = false;
    // The selection must equal a match exactly, so a caret or part of a match only moves on to the
    // next one. A title selected while titles are out of scope is left alone too.
    if (fieldsInScope().contains(place.field) &&
        findMatches(text, kind, wanted).contains(place.selection)) {
        const std::optional<QString> result =
            replaceMatch(text, kind, wanted, place.selection, m_replace->text());
        // A refusal returns before the search, so the match stays selected beside the message.
        if (!result) {
            setStatus(WouldChangeMarker.toString());
            return;
        }
        write(place.field, *result, place.selection, m_replace->text());
        replaced = true;
    }
    // find reads the entry again, so the text just written to the box must have reached the entry
    // by now.
    find(true);
    if (!replaced)
        return;
    // What the search found next follows what was replaced.
    const QString done = replacedText(1, 0);
    // The search's own message is kept behind the replacement's, as in "Replaced 1 match.
    // Continued from the start."
    setStatus(m_status->text().isEmpty() ? done : done + u' ' + m_status->text());
}

// Works on the whole text of each field in scope, wherever the caret or selection is, and adds the
// counts up into one message.
void FindDialog::replaceEvery()
{
    const FindQuery wanted = query();
    if (wanted.text.isEmpty()) {
        findNext();
        return;
    }
    qsizetype replaced = 0;
    qsizetype refused = 0;
    for (const Field &field : fieldsInScope()) {
        const SearchedText kind = field.title ? SearchedText::Title : SearchedText::Body;
        const ReplaceResult result = replaceAll(textOf(field), kind, wanted, m_replace->text());
        replaced += result.replaced;
        refused += result.refused;
        // A box in which nothing was replaced is not written, which spares it an undo step that
        // changes nothing.
        if (result.replaced > 0)
            writeWhole(field, result.text);
    }
    setStatus(replacedText(replaced, refused));
}

void FindDialog::setStatus(const QString &text)
{
    m_status->setText(text);
}
