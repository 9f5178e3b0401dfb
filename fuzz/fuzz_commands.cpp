// The marker commands on arbitrary text, caret and flags. Every command
// changes only the range it reports, inserts the marker it stands for there,
// leaves the caret inside the new text and moves the flags as the markup
// tests' table of flag moves says; what it inserts is recognised by
// MatchMarker as that marker.
//
// Input: a flag byte (bits 0 to 3 the flags left, centre, right and colour;
// bits 4 and 5 how the caret is read; bit 6 the text as UTF-16), eight bytes
// of caret, three bytes with the lengths of the red, green and blue box texts
// (0 to 7 each), the box texts, then the text.

#include "FlagTransitions.h"
#include "FuzzCheck.h"
#include "FuzzText.h"
#include "markup/Commands.h"
#include "markup/Markers.h"
#include "markup/MatchMarker.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

class InputReader
{
public:
    InputReader(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t byte() { return m_offset < m_size ? m_data[m_offset++] : 0; }

    std::int64_t int64()
    {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value |= std::uint64_t(byte()) << (8 * i);
        std::int64_t result;
        std::memcpy(&result, &value, sizeof result);
        return result;
    }

    QByteArrayView bytes(std::size_t count)
    {
        count = std::min(count, m_size - m_offset);
        const QByteArrayView view(m_data + m_offset, qsizetype(count));
        m_offset += count;
        return view;
    }

    QByteArrayView rest() { return bytes(m_size - m_offset); }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
};

struct Input
{
    LanguageFlags flags;
    qsizetype caret = 0;
    QString red;
    QString green;
    QString blue;
    QString text;
};

Input readInput(const std::uint8_t *data, std::size_t size)
{
    InputReader reader(data, size);
    Input input;
    const std::uint8_t flags = reader.byte();
    input.flags = {bool(flags & 1), bool(flags & 2), bool(flags & 4), bool(flags & 8)};
    const std::int64_t caret = reader.int64();
    const std::size_t redLength = reader.byte() & 7;
    const std::size_t greenLength = reader.byte() & 7;
    const std::size_t blueLength = reader.byte() & 7;
    input.red = QString::fromLatin1(reader.bytes(redLength));
    input.green = QString::fromLatin1(reader.bytes(greenLength));
    input.blue = QString::fromLatin1(reader.bytes(blueLength));
    input.text = fuzzText(reader.rest(), flags & 64 ? FuzzEncoding::Utf16 : FuzzEncoding::Latin1);

    // Any caret at all, one inside the text, one near its end, or a 16-bit
    // one as a rich text box reports it.
    const qsizetype size1 = input.text.size() + 1;
    switch ((flags >> 4) & 3) {
    case 0:
        input.caret = caret;
        break;
    case 1:
        input.caret = qsizetype(std::uint64_t(caret) % std::uint64_t(size1));
        break;
    case 2:
        input.caret = input.text.size() - (caret & 15);
        break;
    default:
        input.caret = std::int16_t(caret & 0xFFFF);
        break;
    }
    return input;
}

qsizetype clamped(const Input &input)
{
    return std::clamp<qsizetype>(input.caret, 0, input.text.size());
}

// The edit stays inside the text, keeps everything outside its range, and
// leaves the caret inside the new text. Returns the new text.
QString checkEdit(QStringView text, const MarkupEdit &edit)
{
    FUZZ_CHECK(edit.position >= 0 && edit.removed >= 0);
    FUZZ_CHECK(edit.position + edit.removed <= text.size());
    const QString changed = edit.applyTo(text);
    FUZZ_CHECK(changed.size() == text.size() - edit.removed + edit.inserted.size());
    FUZZ_CHECK(QStringView(changed).first(edit.position) == text.first(edit.position));
    FUZZ_CHECK(QStringView(changed).sliced(edit.position, edit.inserted.size()) == edit.inserted);
    FUZZ_CHECK(QStringView(changed).sliced(edit.position + edit.inserted.size()) ==
               text.sliced(edit.position + edit.removed));
    FUZZ_CHECK(edit.caret >= 0 && edit.caret <= changed.size());
    return changed;
}

// The marker inserted at the caret, the caret right after it.
void checkInsertion(const Input &input, const MarkupEdit &edit, QStringView marker, MarkerKind kind)
{
    const QString changed = checkEdit(input.text, edit);
    FUZZ_CHECK(edit.position == clamped(input) && edit.removed == 0);
    FUZZ_CHECK(edit.inserted == marker);
    FUZZ_CHECK(edit.caret == edit.position + marker.size());
    const MarkerMatch match = MatchMarker(changed, edit.position);
    FUZZ_CHECK(match.kind == kind && match.extent == marker.size());
}

MarkerKind kindOf(Justification justification)
{
    switch (justification) {
    case Justification::Left:
        return MarkerKind::LeftJustify;
    case Justification::Center:
        return MarkerKind::Center;
    case Justification::Right:
        break;
    }
    return MarkerKind::RightJustify;
}

int justificationsOn(const LanguageFlags &flags)
{
    return int(flags.leftJusOn) + int(flags.centOn) + int(flags.rightJusOn);
}

// The move of the markup tests' table for the input's justification flags and
// the click; the table holds every state and click.
const JustificationMove &moveFor(const LanguageFlags &flags, Justification justification)
{
    LanguageFlags state = flags;
    state.colorOn = false;
    for (const JustificationMove &move : JustificationMoves)
        if (move.before == state && move.click == justification)
            return move;
    fuzzFailure("a justification move for every state", __FILE__, __LINE__);
}

void checkJustify(const Input &input, Justification justification)
{
    const JustificationMove &move = moveFor(input.flags, justification);
    LanguageFlags expected = move.after;
    expected.colorOn = input.flags.colorOn;

    LanguageFlags flags = input.flags;
    const std::optional<MarkupEdit> edit =
        justifyClick(justification, flags, input.text, input.caret);
    FUZZ_CHECK(flags == expected);
    if (justificationsOn(input.flags) <= 1)
        FUZZ_CHECK(justificationsOn(flags) <= 1);
    FUZZ_CHECK(edit.has_value() == !move.marker.isEmpty());
    if (edit)
        checkInsertion(input, *edit, move.marker, kindOf(justification));
}

// The colour click of the markup tests' table from the input's colour flag,
// with the boxes locked: whether it unlocks them shows in what follows.
const ColourMove &colourMoveFor(const LanguageFlags &flags)
{
    for (const ColourMove &move : ColourMoves)
        if (move.click == ColourButton::Colour && move.colorOn == flags.colorOn && !move.unlocked)
            return move;
    fuzzFailure("a colour click for either colour flag", __FILE__, __LINE__);
}

void checkColour(const Input &input)
{
    const ColourMove &move = colourMoveFor(input.flags);
    LanguageFlags expected = input.flags;
    expected.colorOn = move.colorOnAfter;

    LanguageFlags flags = input.flags;
    const ColourClick click = colourClick(flags, input.text, input.caret);
    FUZZ_CHECK(flags == expected);
    FUZZ_CHECK(click.unlockBoxes == move.unlockedAfter);
    FUZZ_CHECK(move.insertion != ColourInsertion::Colour);
    FUZZ_CHECK(click.insert.has_value() == (move.insertion == ColourInsertion::Reset));
    if (click.insert)
        checkInsertion(input, *click.insert, WrittenMarkers::Reset, MarkerKind::Colour);
}

void checkColourOk(const Input &input)
{
    const auto passes = [](const QString &box) {
        const std::optional<int> number = readColourNumber(box);
        FUZZ_CHECK(colourBoxPasses(box) == (number && *number >= 0 && *number <= 255));
        if (number && *number >= 0 && *number <= 255)
            FUZZ_CHECK(colourComponentValue(box) == *number);
        return colourBoxPasses(box);
    };
    const bool accepted = passes(input.red) && passes(input.green) && passes(input.blue);

    const std::optional<MarkupEdit> edit =
        colourOkClick(input.red, input.green, input.blue, input.text, input.caret);
    FUZZ_CHECK(edit.has_value() == accepted);
    if (!edit)
        return;

    const auto digits = [](const QString &box) { return QString::number(*readColourNumber(box)); };
    const QString marker =
        Markers::colour(digits(input.red), digits(input.green), digits(input.blue));
    const QString changed = checkEdit(input.text, *edit);
    FUZZ_CHECK(edit->position == clamped(input) && edit->removed == 0);
    FUZZ_CHECK(edit->inserted == marker);
    FUZZ_CHECK(edit->caret == edit->position + marker.size());

    // The marker carries the numbers 0 to 255 in plain digits, whatever the
    // boxes held, so it always reads back whole with the colour they meant.
    const MarkerMatch match = MatchMarker(changed, edit->position);
    FUZZ_CHECK(match.kind == MarkerKind::Colour);
    FUZZ_CHECK(match.extent == marker.size());
    FUZZ_CHECK(match.red == digits(input.red) && match.green == digits(input.green) &&
               match.blue == digits(input.blue));
    FUZZ_CHECK(colourValue(match.red, match.green, match.blue) ==
               colourValue(*readColourNumber(input.red), *readColourNumber(input.green),
                           *readColourNumber(input.blue)));
}

// Enter: a line break at the caret, or the marker just before the caret
// turned into the next stronger one; the caret right after what was written.
void checkEnter(const Input &input)
{
    const qsizetype caret = clamped(input);
    const QStringView before = QStringView(input.text).first(caret);
    MarkupEdit expected{caret, 0, WrittenMarkers::Br.toString(), caret + 8};
    MarkerKind kind = MarkerKind::LineBreak;
    if (before.endsWith(WrittenMarkers::Br)) {
        expected = {caret - 8, 8, WrittenMarkers::P.toString(), caret - 1};
        kind = MarkerKind::Paragraph;
    } else if (before.endsWith(WrittenMarkers::P)) {
        expected = {caret - 7, 7, WrittenMarkers::Pb.toString(), caret + 1};
        kind = MarkerKind::PageBreak;
    }

    const MarkupEdit edit = enterKey(input.text, input.caret);
    FUZZ_CHECK(edit == expected);
    const QString changed = checkEdit(input.text, edit);
    const MarkerMatch match = MatchMarker(changed, edit.position);
    FUZZ_CHECK(match.kind == kind && match.extent == edit.inserted.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Input input = readInput(data, size);
    // A copy of its own, not one that shares the text's characters.
    const QString text(input.text.constData(), input.text.size());

    for (Justification justification :
         {Justification::Left, Justification::Center, Justification::Right})
        checkJustify(input, justification);
    checkColour(input);
    checkColourOk(input);
    checkEnter(input);

    FUZZ_CHECK(input.text == text);
    return 0;
}
