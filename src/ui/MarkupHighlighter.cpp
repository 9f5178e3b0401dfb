#include "ui/MarkupHighlighter.h"

#include "check/CheckNames.h"
#include "markup/MarkerScanner.h"
#include "markup/MatchMarker.h"
#include "markup/TextChange.h"
#include "spelling/Spelling.h"
#include "ui/VisualBreaks.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextCharFormat>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <utility>

namespace {

// The kinds of marker that stand out from one another; the values index the
// highlighter's shared formats.
enum class Style : std::size_t
{
    Justification,
    Break,
    PageBreak,
    Colour,
    FontOrTitle
};

// What colouring a marker needs of it, kept with the block between keys.
struct MarkerSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    Style style = Style::Break;
    // Colour only: the colour that the preview applies.
    QRgb tint = 0;

    qsizetype end() const { return start + length; }
    bool looksLike(const MarkerSpan &other) const
    {
        return style == other.style && tint == other.tint;
    }
};

// A document up to this long is spelt again whole at once; a longer one a
// block at a time as its blocks are shown.
constexpr int ColouredAtOnce = 16384;

// Light enough that the marker's own text stays readable over any colour.
constexpr int TintAlpha = 72;

// What a marker is depends on the 34 characters from its position at most,
// and a font or title marker on its own text and the few characters after
// it. A marker that ends this far before a change reads the same and is kept.
constexpr qsizetype UnchangedReach = 256;

// The underlined formats kept for use again, each looked for in turn: a
// handful serve a body, a marker style or tint with each underline colour.
constexpr qsizetype MaxUnderlined = 32;

// Past this many tints a document is rather being typed through than
// coloured with them, and the shared colour formats start over.
constexpr qsizetype MaxSharedTints = 256;

Style styleOf(const ScannedMarker &marker)
{
    switch (marker.kind) {
    case MarkerKind::LeftJustify:
    case MarkerKind::RightJustify:
    case MarkerKind::Center:
        return Style::Justification;
    case MarkerKind::PageBreak:
        return Style::PageBreak;
    case MarkerKind::Colour:
        return Style::Colour;
    case MarkerKind::None:
        return Style::FontOrTitle;
    case MarkerKind::LineBreak:
    case MarkerKind::Paragraph:
        break;
    }
    return Style::Break;
}

MarkerSpan spanOf(const ScannedMarker &marker)
{
    MarkerSpan span;
    span.start = marker.position;
    span.length = marker.extent;
    span.style = styleOf(marker);
    if (span.style == Style::Colour) {
        span.tint = qRgba(colourComponentValue(marker.red), colourComponentValue(marker.green),
                          colourComponentValue(marker.blue), TintAlpha);
    }
    return span;
}

// Where the markers that the last scan found from pos on begin in its list,
// if that scan examined the escape at pos: it examines every escape but those
// inside a marker.
std::optional<qsizetype> examinedFrom(const QList<MarkerSpan> &spans, qsizetype pos)
{
    const qsizetype next =
        std::partition_point(spans.cbegin(), spans.cend(),
                             [pos](const MarkerSpan &span) { return span.start < pos; }) -
        spans.cbegin();
    if (next > 0 && spans[next - 1].end() > pos)
        return std::nullopt;
    return next;
}

// The markers of text. Only the part that differs from the text of the last
// scan is read again: the markers well before it are kept, and once the scan
// is past it and on an escape that the last scan examined too, the rest is
// the last scan's, moved along.
QList<MarkerSpan> markersOf(QStringView text, const QString *lastText,
                            const QList<MarkerSpan> *lastSpans)
{
    QList<MarkerSpan> spans;
    qsizetype from = 0;
    qsizetype sameFrom = text.size();
    qsizetype shift = 0;
    if (lastSpans) {
        spans.reserve(lastSpans->size());
        const TextChange change = textChangeBetween(*lastText, text);
        if (change.removed == 0 && change.inserted == 0)
            return *lastSpans;
        sameFrom = change.start + change.inserted;
        shift = change.inserted - change.removed;

        for (const MarkerSpan &span : (*lastSpans)) {
            if (span.end() + UnchangedReach >= change.start)
                break;
            spans.append(span);
            from = span.end();
        }
    }

    // The walk is taken up again only between markers: a marker found is
    // followed by the escape the walk examines next.
    MarkerScanner scan(text, from, ScanMode::MarkersOnly);
    while (scan.position() >= 0) {
        const std::optional<qsizetype> tail =
            lastSpans && scan.position() >= sameFrom
                ? examinedFrom((*lastSpans), scan.position() - shift)
                : std::nullopt;
        if (tail) {
            spans.reserve(spans.size() + (*lastSpans).size() - *tail);
            for (qsizetype i = *tail; i < (*lastSpans).size(); ++i) {
                MarkerSpan span = (*lastSpans)[i];
                span.start += shift;
                spans.append(span);
            }
            break;
        }
        const std::optional<MarkerScanItem> found = scan.next();
        if (!found)
            break;
        spans.append(spanOf(found->marker));
    }
    return spans;
}

// A fault of the scanner's and the characters that the highlighter
// underlines for it: its own, or for a fault that points at a place, the
// character there, or the last one when the place is the end of the text.
struct ShownFault
{
    qsizetype start = 0;
    qsizetype end = 0;
    FaultSeverity severity = FaultSeverity::Error;
    QString message;
    // One of MarkerChecks.
    QStringView check;
};

// Something the fault walk steps over as a whole: a marker, or the text of a
// keyword that is no marker. The walk examines the escape at a step's start,
// and none inside it.
struct WalkStep
{
    qsizetype start = 0;
    qsizetype end = 0;
    // A marker that the preview acts on. What the walk finds before it ends
    // there at the latest, so the walk may be taken up again at it.
    bool anchor = false;
};

// The faults of a block as they were last found, with the walk's steps.
struct BlockFaults
{
    QList<WalkStep> steps;
    QList<ShownFault> faults;
};

bool isEscapeAt(QStringView text, qsizetype pos)
{
    return pos >= 0 && pos + 1 < text.size() && text[pos] == u'\\' && text[pos + 1] == u'n';
}

// Where the steps that the last walk took from pos on begin in its list, if
// that walk examined the escape at pos.
std::optional<qsizetype> walkedFrom(const QList<WalkStep> &steps, qsizetype pos)
{
    const qsizetype next =
        std::partition_point(steps.cbegin(), steps.cend(),
                             [pos](const WalkStep &step) { return step.start < pos; }) -
        steps.cbegin();
    if (next > 0 && steps[next - 1].end > pos)
        return std::nullopt;
    return next;
}

// Takes one item of the scanner's walk of text into the block's faults: every
// fault as the scanner tells it, where it tells it, as the checks do.
void takeItem(QStringView text, const MarkerScanItem &item, BlockFaults &found)
{
    if (item.type == MarkerScanItem::Type::Marker) {
        const ScannedMarker &marker = item.marker;
        found.steps.append({marker.position, marker.end(), marker.actsInPreview()});
        return;
    }
    const MarkerFault &fault = item.fault;
    if (fault.check == MarkerChecks::UnknownMarker || fault.check == MarkerChecks::MarkerCase)
        found.steps.append({fault.position, fault.end(), false});
    ShownFault one{fault.position, fault.end(), fault.severity, fault.message, fault.check};
    if (one.end == one.start) {
        if (one.start >= text.size())
            one.start = text.size() - 1;
        one.end = one.start + 1;
    }
    if (one.start >= 0)
        found.faults.append(one);
}

// The faults of text. Only what the change since the last walk can touch is
// walked again: an item depends on the text from its position on, so the
// walk is taken up again at the last marker the preview acts on well before
// the change, and once it is past the change and on an escape that the last
// walk examined too, the rest is the last walk's, moved along.
BlockFaults faultsOf(QStringView text, const QString *lastText, const BlockFaults *last)
{
    BlockFaults found;
    qsizetype from = 0;
    qsizetype sameFrom = text.size();
    qsizetype shift = 0;
    if (last) {
        const TextChange change = textChangeBetween(*lastText, text);
        if (change.removed == 0 && change.inserted == 0)
            return *last;
        sameFrom = change.start + change.inserted;
        shift = change.inserted - change.removed;
        // The last anchor that ends well before the change.
        qsizetype anchor = -1;
        for (qsizetype i = 0; i < last->steps.size(); ++i) {
            const WalkStep &step = last->steps[i];
            if (step.end + UnchangedReach >= change.start)
                break;
            if (step.anchor)
                anchor = i;
        }
        if (anchor >= 0) {
            from = last->steps[anchor].start;
            found.steps = last->steps.first(anchor);
            for (const ShownFault &fault : last->faults) {
                if (fault.start >= from)
                    break;
                found.faults.append(fault);
            }
        }
    }

    MarkerScanner scan(text, from, ScanMode::MarkersAndFaults);
    for (;;) {
        const qsizetype at = scan.position();
        if (at < 0)
            break;
        // Between steps only: a marker's own faults lie inside it.
        const bool betweenSteps =
            isEscapeAt(text, at) && (found.steps.isEmpty() || found.steps.last().end <= at);
        const std::optional<qsizetype> tail = last && betweenSteps && at >= sameFrom
                                                  ? walkedFrom(last->steps, at - shift)
                                                  : std::nullopt;
        if (tail) {
            const qsizetype oldAt = at - shift;
            for (qsizetype i = *tail; i < last->steps.size(); ++i) {
                WalkStep step = last->steps[i];
                step.start += shift;
                step.end += shift;
                found.steps.append(step);
            }
            for (const ShownFault &fault : last->faults) {
                if (fault.start < oldAt)
                    continue;
                ShownFault moved = fault;
                moved.start += shift;
                moved.end += shift;
                found.faults.append(moved);
            }
            break;
        }
        const std::optional<MarkerScanItem> item = scan.next();
        if (!item)
            break;
        takeItem(text, *item, found);
    }
    return found;
}

// The markers and faults of a text coloured for the first time, found in
// one walk: the markers that the walk for faults yields are those of text.
void walkWhole(QStringView text, QList<MarkerSpan> &spans, BlockFaults &found)
{
    MarkerScanner scan(text, 0, ScanMode::MarkersAndFaults);
    while (const std::optional<MarkerScanItem> item = scan.next()) {
        if (item->type == MarkerScanItem::Type::Marker)
            spans.append(spanOf(item->marker));
        takeItem(text, *item, found);
    }
}

QTextCharFormat styleFormat(Style style)
{
    QTextCharFormat format;
    switch (style) {
    case Style::Justification:
        format.setForeground(QColor(0x1f, 0x5f, 0xbf));
        format.setFontWeight(QFont::Bold);
        break;
    case Style::Break:
        format.setForeground(QColor(0x4a, 0x7a, 0x4a));
        break;
    case Style::PageBreak:
        format.setForeground(QColor(0x2e, 0x6b, 0x30));
        format.setFontWeight(QFont::Bold);
        break;
    case Style::Colour:
        format.setForeground(QColor(0x8a, 0x48, 0x00));
        break;
    case Style::FontOrTitle:
        format.setForeground(QColor(0x7b, 0x3f, 0xa0));
        format.setFontItalic(true);
        break;
    }
    return format;
}

// The colours of the underlines: a marker fault's error and warning, and a
// misspelt word, which is no fault of the markup.
QColor underlineColour(FaultSeverity severity)
{
    return severity == FaultSeverity::Error ? QColor(0xd0, 0x10, 0x10) : QColor(0xd0, 0x80, 0x00);
}
const QColor MisspeltColour(0x10, 0x60, 0xe0);

// Whether a block begins after a CR of the text, in the run of paragraphs
// of the one before it.
bool followsCr(const QTextBlock &block)
{
    return block.isValid() && block.previous().isValid() && !VisualBreaks::beginsAfterBreak(block);
}

// The characters of the document before position, count of them at most;
// each block separator among them is a CR of the text.
QString charactersBefore(const QTextDocument &document, int position, int count)
{
    QString characters;
    characters.reserve(count);
    for (int at = std::max(0, position - count); at < position; ++at) {
        const QChar c = document.characterAt(at);
        characters.append(c == QChar::ParagraphSeparator ? QChar(u'\r') : c);
    }
    return characters;
}

// What follows a block as far as a marker that begins in it reads: a
// marker spans 34 characters at most, and the colour components its message
// tells are read 20 characters on at most. A CR before each block that
// follows at one; a line separator of the box is no character.
constexpr int Lookahead = 40;

// The first count characters of block, or all of them when it has fewer. A
// short block's text is taken whole, in one walk of the document; a long one
// is read character by character, rather than copied whole for a few of its
// characters, as each character costs a search of the document.
void appendFirst(QString &to, const QTextBlock &block, int count)
{
    const int length = block.length() - 1;
    count = std::min(count, length);
    if (count <= 0)
        return;
    if (length <= 4 * Lookahead) {
        to.append(QStringView(block.text()).first(count));
        return;
    }
    const QTextDocument &document = *block.document();
    for (int i = 0; i < count; ++i)
        to.append(document.characterAt(block.position() + i));
}

QString lookaheadOf(const QTextBlock &block)
{
    QString after;
    for (QTextBlock next = block.next(); next.isValid() && after.size() < Lookahead;
         next = next.next()) {
        if (followsCr(next))
            after.append(u'\r');
        appendFirst(after, next, Lookahead - int(after.size()));
    }
    return after;
}

// The state a block hands on to the next: how many characters of its walk
// reach on into the next block (those of the step that the walk is inside
// there, from its start up to and with the CR after the block, which stands
// at end in the walk), with a hash of them, so that the next block is
// coloured again when they change.
constexpr int CarriedBits = 6;

int carryAfter(QStringView walk, const QList<WalkStep> &steps, qsizetype end)
{
    if (end >= walk.size() || walk[end] != u'\r')
        return 0;
    const auto next = std::partition_point(
        steps.cbegin(), steps.cend(), [end](const WalkStep &step) { return step.start < end; });
    if (next == steps.cbegin() || (next - 1)->end <= end + 1)
        return 0;
    const qsizetype count = end + 1 - (next - 1)->start;
    const size_t hash = qHash(walk.sliced((next - 1)->start, count)) & 0xffffff;
    return int(hash << CarriedBits) | int(count);
}

int carriedCount(int state)
{
    return state & ((1 << CarriedBits) - 1);
}

// The misspelt words of the walk's text between markers, for the block whose
// text stands in it from offset to end, placed in the block; a word inside a
// fault is left to the fault's underline.
QList<WordSpan> misspeltIn(const LanguageDictionary *dictionary, const QString &walk,
                           const BlockFaults &faults, qsizetype offset, qsizetype end)
{
    QList<WordSpan> misspelt;
    if (!dictionary)
        return misspelt;
    qsizetype nextFault = 0;
    forEachWord(walk, 0, [&](const WordSpan &word) {
        if (word.position < offset || word.end() > end)
            return;
        while (nextFault < faults.faults.size() && faults.faults[nextFault].end <= word.position)
            ++nextFault;
        if (nextFault < faults.faults.size() && faults.faults[nextFault].start < word.end())
            return;
        if (!dictionary->isCorrect(QStringView(walk).sliced(word.position, word.length)))
            misspelt.append({word.position - offset, word.length});
    });
    return misspelt;
}

} // namespace

// Where a block's markers are found: a marker may reach over a CR of the
// text into the next paragraph, never over one of the box's own line
// separators, which follow a marker. So a block is walked with what stands
// around it in its run of paragraphs: before it, the characters of the
// marker that the walk is inside where the block begins, up to and with the
// CR before the block; after it, the CR after it and the characters that
// follow, as far as any marker that begins in the block can reach.
struct MarkupHighlighter::BlockContext
{
    QString before;
    QString after;

    // The text that the walk reads: before, the block's own text and after.
    QString walk(const QString &text) const
    {
        return before.isEmpty() && after.isEmpty() ? text : before + text + after;
    }
    friend bool operator==(const BlockContext &, const BlockContext &) = default;
};

// The markers, faults and misspelt words of a block as it was last
// coloured, and the text they were found in.
class MarkupHighlighter::BlockMarkers : public QTextBlockUserData
{
public:
    // The block's own text, and what stood around it.
    QString text;
    BlockContext context;
    // What the walk read; the markers and faults are placed in it, the
    // misspelt words in the block.
    QString walk;
    // The highlighter's generation it was coloured in.
    int generation = 0;
    QList<MarkerSpan> spans;
    BlockFaults faults;
    QList<WordSpan> misspelt;

    // Where the block's text begins in the walk.
    qsizetype offset() const { return context.before.size(); }

    // Whether a step of the walk that begins in the block reaches its end.
    bool reachesEnd() const
    {
        const qsizetype end = offset() + text.size();
        const auto next =
            std::partition_point(faults.steps.cbegin(), faults.steps.cend(),
                                 [end](const WalkStep &step) { return step.start < end; });
        return next != faults.steps.cbegin() && (next - 1)->end >= end;
    }
};

MarkupHighlighter::MarkupHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
{
    for (std::size_t style = 0; style < m_formats.size(); ++style)
        m_formats[style] = styleFormat(Style(style));
    m_changes =
        connect(document, &QTextDocument::contentsChange, this, &MarkupHighlighter::takeChange);
    m_edits = connect(document, &QTextDocument::contentsChanged, this,
                      &MarkupHighlighter::colourReaching);
}

MarkupHighlighter::~MarkupHighlighter()
{
    // The base class clears the document's formats as it goes, which the
    // document reports as a change: this class is gone by then.
    disconnect(m_changes);
    disconnect(m_edits);
}

void MarkupHighlighter::setDictionary(std::shared_ptr<const LanguageDictionary> dictionary)
{
    if (dictionary && !dictionary->isAvailable())
        dictionary.reset();
    if (dictionary == m_dictionary)
        return;
    m_dictionary = std::move(dictionary);
    recheckSpelling();
}

void MarkupHighlighter::setSwitchedOff(const QStringList &checks)
{
    if (checks == m_switchedOff)
        return;
    m_switchedOff = checks;
    recheckSpelling();
}

const LanguageDictionary *MarkupHighlighter::speller() const
{
    return m_switchedOff.contains(SpellingChecks::Spelling) ? nullptr : m_dictionary.get();
}

bool MarkupHighlighter::isSwitchedOff(QStringView check) const
{
    return m_switchedOff.contains(check);
}

void MarkupHighlighter::recheckSpelling()
{
    QTextDocument *doc = document();
    if (!doc)
        return;
    // Every block waits to be coloured again.
    ++m_generation;
    if (doc->characterCount() > ColouredAtOnce || m_held) {
        // Those on screen are coloured at once, the others as they are shown.
        emit waiting();
        return;
    }
    // Each block coloured again tells the document's layout of a change, and
    // a layout that is done lays out again at each one, walking every block
    // behind it: thousands of short lines would take a while for each. A
    // document without a page size is not laid out at all, so the blocks are
    // coloured first and the whole is laid out once, at its size.
    const QSizeF pageSize = doc->pageSize();
    doc->setPageSize(QSizeF(0, 0));
    const bool colouring = std::exchange(m_colouring, true);
    rehighlight();
    m_colouring = colouring;
    doc->setPageSize(pageSize);
}

void MarkupHighlighter::holdColouring(bool hold)
{
    QTextDocument *doc = document();
    if (!doc || hold == m_held)
        return;
    m_held = hold;
    // The base class colours every block that a change reaches as the
    // document reports it, laying each one out for its formats: for a long
    // write, thousands that nobody may ever scroll to. While held, it is
    // not told; the blocks of the change are left with data of another text,
    // or none, which is what tells a block that waits.
    // What a block hands on to the next is forgotten from the first change
    // on, and found again as the blocks are coloured.
    if (hold) {
        disconnect(doc, SIGNAL(contentsChange(int, int, int)), this,
                   SLOT(_q_reformatBlocks(int, int, int)));
        m_heldFrom = std::numeric_limits<int>::max();
    } else {
        connect(doc, SIGNAL(contentsChange(int, int, int)), this,
                SLOT(_q_reformatBlocks(int, int, int)));
        if (m_heldFrom != std::numeric_limits<int>::max())
            forgetCarries(m_heldFrom);
        emit waiting();
    }
}

bool MarkupHighlighter::isWaiting(const QTextBlock &block) const
{
    return block.isValid() && block.document() == document() && !currentData(block);
}

void MarkupHighlighter::colourBlock(const QTextBlock &block)
{
    if (m_held || !isWaiting(block))
        return;
    // What it hands on is found first: colouring then leaves it as it was,
    // and the base class goes on to no block after it, as it would for a
    // block whose state changed.
    carryOf(block);
    recolour(block);
}

void MarkupHighlighter::recolour(const QTextBlock &block)
{
    // The formats it sets tell the document of a change, which is none of
    // the text.
    const bool colouring = std::exchange(m_colouring, true);
    rehighlightBlock(block);
    m_colouring = colouring;
}

int MarkupHighlighter::carryOf(const QTextBlock &block) const
{
    if (!block.isValid())
        return 0;
    if (block.userState() >= 0)
        return carriedCount(block.userState());
    // Back to the block whose carry is known, or to the first of its run,
    // and on from there to block.
    QList<QTextBlock> unknown{block};
    while (followsCr(unknown.first()) && unknown.first().previous().userState() < 0)
        unknown.prepend(unknown.first().previous());
    for (QTextBlock at : std::as_const(unknown)) {
        const BlockContext context = contextOf(at);
        const QString text = at.text();
        const QString walk = context.walk(text);
        const BlockFaults found = faultsOf(walk, nullptr, nullptr);
        at.setUserState(carryAfter(walk, found.steps, context.before.size() + text.size()));
    }
    return carriedCount(block.userState());
}

MarkupHighlighter::BlockContext MarkupHighlighter::contextOf(const QTextBlock &block) const
{
    BlockContext context;
    if (followsCr(block)) {
        context.before =
            charactersBefore(*block.document(), block.position(), carryOf(block.previous()));
    }
    context.after = lookaheadOf(block);
    return context;
}

const MarkupHighlighter::BlockMarkers *MarkupHighlighter::currentData(const QTextBlock &block) const
{
    const auto *data = dynamic_cast<const BlockMarkers *>(block.userData());
    return data && data->generation == m_generation && data->text == block.text() &&
                   data->context == contextOf(block)
               ? data
               : nullptr;
}

MarkupHighlighter::BlockMarkers MarkupHighlighter::readBlock(const QTextBlock &block,
                                                             bool spell) const
{
    BlockMarkers read;
    read.text = block.text();
    read.context = contextOf(block);
    read.walk = read.context.walk(read.text);
    read.faults = faultsOf(read.walk, nullptr, nullptr);
    if (spell) {
        read.misspelt = misspeltIn(speller(), read.walk, read.faults, read.offset(),
                                   read.offset() + read.text.size());
    }
    return read;
}

void MarkupHighlighter::takeChange(int from, int removed, int added)
{
    Q_UNUSED(removed);
    Q_UNUSED(added);
    if (m_colouring)
        return;
    QTextDocument *doc = document();
    if (m_held) {
        m_heldFrom = std::min(m_heldFrom, from);
        return;
    }
    // The blocks before the change that may see it after them. A line
    // separator of the box counts here, though it is no character.
    QTextBlock block = doc->findBlock(from);
    QList<int> reaching;
    for (int distance = from - block.position();
         block.previous().isValid() && distance <= 2 * Lookahead;) {
        block = block.previous();
        reaching.prepend(block.position());
        distance += block.length();
    }
    m_reaching.append(reaching);
}

void MarkupHighlighter::colourReaching()
{
    if (m_colouring || m_held) {
        m_reaching.clear();
        return;
    }
    // Only a marker that reaches the end of such a block reads what follows
    // it for its extent; its faults and colour lie within that. Each is
    // coloured once the edit is over, as a change of its own: coloured inside
    // the edit, its new formats would make the layout take the edit for one
    // over several blocks and draw the whole box again, and would tell of
    // the edit before the box has placed its line separators. Coloured as the
    // base class colours a change, with no edit of the document's own.
    const QList<int> reaching = std::exchange(m_reaching, {});
    for (const int position : reaching) {
        const QTextBlock before = document()->findBlock(position);
        // A block that the edit merged with the one after it was coloured
        // with it.
        if (!before.isValid() || before.position() != position)
            continue;
        const auto *data = dynamic_cast<const BlockMarkers *>(before.userData());
        if (!data || (data->reachesEnd() && data->context.after != lookaheadOf(before))) {
            QMetaObject::invokeMethod(this, "_q_reformatBlocks", Qt::DirectConnection,
                                      Q_ARG(int, before.position()), Q_ARG(int, 0),
                                      Q_ARG(int, before.length() - 1));
        }
    }
}

void MarkupHighlighter::forgetCarries(int from)
{
    QTextBlock block = document()->findBlock(from);
    for (int distance = from - block.position();
         block.previous().isValid() && distance <= 2 * Lookahead;) {
        block = block.previous();
        distance += block.length();
    }
    for (; block.isValid(); block = block.next())
        block.setUserState(-1);
}

void MarkupHighlighter::colourWaiting(QTextBlock block, qreal height)
{
    if (!document() || m_held)
        return;
    const QAbstractTextDocumentLayout *layout = document()->documentLayout();
    for (qreal covered = 0; block.isValid() && covered <= height; block = block.next()) {
        if (!block.isVisible())
            continue;
        colourBlock(block);
        covered += layout->blockBoundingRect(block).height();
    }
}

QColor MarkupHighlighter::misspeltColour()
{
    return MisspeltColour;
}

QColor MarkupHighlighter::faultColour(FaultSeverity severity)
{
    return underlineColour(severity);
}

qsizetype MarkupHighlighter::offsetInBlock(const QTextBlock &block, int position)
{
    return position - block.position();
}

const QTextCharFormat &MarkupHighlighter::colourFormat(QRgb tint)
{
    const auto found = m_colourFormats.constFind(tint);
    if (found != m_colourFormats.constEnd())
        return *found;
    if (m_colourFormats.size() >= MaxSharedTints)
        m_colourFormats.clear();
    QTextCharFormat format = m_formats[std::size_t(Style::Colour)];
    format.setBackground(QColor::fromRgba(tint));
    return *m_colourFormats.insert(tint, format);
}

const QTextCharFormat &MarkupHighlighter::underlinedFormat(const QTextCharFormat &format,
                                                           const QColor &colour)
{
    for (const Underlined &known : std::as_const(m_underlined)) {
        if (known.colour == colour && known.plain == format)
            return known.underlined;
    }
    if (m_underlined.size() >= MaxUnderlined)
        m_underlined.clear();
    QTextCharFormat underlined = format;
    underlined.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    underlined.setUnderlineColor(colour);
    m_underlined.append({format, colour, underlined});
    return m_underlined.last().underlined;
}

std::optional<MarkupHighlighter::Word> MarkupHighlighter::misspeltWordAt(int position) const
{
    if (!document() || !speller())
        return std::nullopt;
    const QTextBlock block = document()->findBlock(position);
    const BlockMarkers *data = block.isValid() ? currentData(block) : nullptr;
    if (!data)
        return std::nullopt;
    const qsizetype offset = offsetInBlock(block, position);
    for (const WordSpan &word : data->misspelt) {
        // The caret just behind a word is on it too, as after typing it.
        if (word.position <= offset && offset <= word.end())
            return Word{block.position() + int(word.position), int(word.length),
                        data->text.sliced(word.position, word.length)};
    }
    return std::nullopt;
}

QString MarkupHighlighter::misspeltReason(const WordSpan &word, const QString &text) const
{
    return misspeltMessage(QStringView(text).sliced(word.position, word.length),
                           m_dictionary->language());
}

QString MarkupHighlighter::toolTipAt(int position) const
{
    if (!document())
        return {};
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return {};
    const qsizetype offset = offsetInBlock(block, position);
    QStringList reasons;
    BlockMarkers read;
    const BlockMarkers *data = currentData(block);
    if (!data) {
        read = readBlock(block, true);
        data = &read;
    }
    // The CR after the block stands at its end.
    const qsizetype at = data->offset() + offset;
    for (const ShownFault &fault : data->faults.faults) {
        if (fault.start <= at && at < fault.end && !isSwitchedOff(fault.check))
            reasons.append(fault.message);
    }
    if (speller()) {
        for (const WordSpan &word : data->misspelt) {
            if (word.position <= offset && offset < word.end())
                reasons.append(misspeltReason(word, data->text));
        }
    }
    return reasons.join(u'\n');
}

QStringList MarkupHighlighter::faults(qsizetype limit) const
{
    QStringList faults;
    if (!document() || limit == 0)
        return faults;
    // The editing box's own line separators are no characters of the text.
    int separators = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (VisualBreaks::beginsAfterBreak(block))
            ++separators;
        // What the block was last coloured with, when that is its text now; a
        // block not coloured yet is read whole.
        BlockMarkers read;
        const BlockMarkers *data = currentData(block);
        const bool coloured = data;
        if (!data) {
            read = readBlock(block, false);
            data = &read;
        }
        const QString &text = data->text;
        // Where each fault of the block starts, and its line; the marker
        // faults and the misspelt words told in one order of position.
        QList<std::pair<qsizetype, QString>> lines;
        const auto add = [&](qsizetype start, QStringView characters, const QString &reasons) {
            lines.append({start, tr("Character %1, \"%2\": %3")
                                     .arg(block.position() - separators + start + 1)
                                     .arg(characters, reasons)});
        };
        // A fault is told by the block it begins in, over all of its
        // characters; the CR after the block is the block's.
        for (const ShownFault &fault : data->faults.faults) {
            const qsizetype start = fault.start - data->offset();
            const bool atCr = fault.start < data->walk.size() && data->walk[fault.start] == u'\r';
            if (start >= 0 && (start < text.size() || (start == text.size() && atCr)) &&
                !isSwitchedOff(fault.check)) {
                add(start, QStringView(data->walk).sliced(fault.start, fault.end - fault.start),
                    fault.message);
            }
        }
        // Words are spelt as their lines are coloured: the description tells
        // the misspelt words of the lines coloured so far, rather than spell
        // a long body whole each time it is told.
        if (coloured && speller()) {
            for (const WordSpan &word : data->misspelt)
                add(word.position, QStringView(text).sliced(word.position, word.length),
                    misspeltReason(word, text));
        }
        std::stable_sort(lines.begin(), lines.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &line : std::as_const(lines)) {
            if (faults.size() == limit)
                return faults;
            faults.append(line.second);
        }
    }
    return faults;
}

void MarkupHighlighter::highlightBlock(const QString &text)
{
    // The block is walked with what stands around it in its run of
    // paragraphs; what it hands on to the next is its state.
    const BlockContext context = contextOf(currentBlock());
    const QString walk = context.walk(text);
    const qsizetype offset = context.before.size();
    const qsizetype end = offset + text.size();
    auto *last = dynamic_cast<BlockMarkers *>(currentBlockUserData());
    QList<MarkerSpan> spans;
    BlockFaults faults;
    if (last) {
        spans = markersOf(walk, &last->walk, &last->spans);
        faults = faultsOf(walk, &last->walk, &last->faults);
    } else {
        walkWhole(walk, spans, faults);
    }

    // Markers that follow one another looking alike are set as one range: the
    // layout splits its text at every range, and shapes each part apart. What
    // lies outside the block is coloured with the block it is in.
    const auto apply = [&](const MarkerSpan &look, qsizetype start, qsizetype stop) {
        start = std::clamp(start, offset, end);
        stop = std::clamp(stop, offset, end);
        if (start < stop) {
            setFormat(int(start - offset), int(stop - start),
                      look.style == Style::Colour ? colourFormat(look.tint)
                                                  : m_formats[std::size_t(look.style)]);
        }
    };
    for (qsizetype i = 0; i < spans.size();) {
        qsizetype j = i + 1;
        while (j < spans.size() && spans[j].start == spans[j - 1].end() &&
               spans[j].looksLike(spans[i]))
            ++j;
        apply(spans[i], spans[i].start, spans[j - 1].end());
        i = j;
    }

    // keep: characters underlined already stay as they are. start and stop
    // are placed in the block.
    const auto underline = [this](qsizetype start, qsizetype stop, const QColor &colour,
                                  bool keep) {
        for (qsizetype pos = start; pos < stop;) {
            QTextCharFormat merged = format(int(pos));
            qsizetype run = pos + 1;
            while (run < stop && format(int(run)) == merged)
                ++run;
            if (keep && merged.underlineStyle() == QTextCharFormat::SpellCheckUnderline) {
                pos = run;
                continue;
            }
            setFormat(int(pos), int(run - pos), underlinedFormat(merged, colour));
            pos = run;
        }
    };

    const QList<WordSpan> misspelt = misspeltIn(speller(), walk, faults, offset, end);
    for (const WordSpan &word : misspelt)
        underline(word.position, word.end(), MisspeltColour, false);

    // A fault is underlined over whatever colour its characters have, the
    // markers' or none; its colour tells an error from a warning, and an
    // error wins where a warning's characters are an error's too.
    for (const FaultSeverity severity : {FaultSeverity::Warning, FaultSeverity::Error}) {
        for (const ShownFault &fault : std::as_const(faults.faults)) {
            if (isSwitchedOff(fault.check))
                continue;
            const qsizetype start = std::clamp(fault.start, offset, end) - offset;
            const qsizetype stop = std::clamp(fault.end, offset, end) - offset;
            if (fault.severity == severity)
                underline(start, stop, underlineColour(severity),
                          severity == FaultSeverity::Warning);
        }
    }

    if (!last) {
        last = new BlockMarkers;
        setCurrentBlockUserData(last);
    }
    setCurrentBlockState(carryAfter(walk, faults.steps, end));
    last->text = text;
    last->context = context;
    last->walk = walk;
    last->generation = m_generation;
    last->spans = std::move(spans);
    last->faults = std::move(faults);
    last->misspelt = std::move(misspelt);
}
