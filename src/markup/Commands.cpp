#include "markup/Commands.h"

#include "markup/MarkerScanner.h"
#include "markup/Markers.h"
#include "markup/MatchMarker.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A caret that a box reports beyond its text stands at the end of it.
qsizetype clampedCaret(QStringView text, qsizetype caret)
{
    return std::clamp<qsizetype>(caret, 0, text.size());
}

// Whether a body holds anything but blanks and markers: a body laid out with
// markers and nothing else is no translation yet.
bool holdsOwnText(QStringView body)
{
    qsizetype from = 0;
    const auto blank = [](QStringView between) {
        return std::all_of(between.begin(), between.end(), [](QChar c) { return c.isSpace(); });
    };
    for (const ScannedMarker &marker : bodyMarkers(body)) {
        if (!blank(body.sliced(from, marker.position - from)))
            return true;
        from = marker.end();
    }
    return !blank(body.sliced(from));
}

MarkupEdit insertAt(QStringView text, qsizetype caret, QStringView marker)
{
    const qsizetype position = clampedCaret(text, caret);
    return {position, 0, marker.toString(), position + marker.size()};
}

MarkupEdit replaceBefore(qsizetype caret, QStringView old, QStringView marker)
{
    const qsizetype position = caret - old.size();
    return {position, old.size(), marker.toString(), position + marker.size()};
}

struct JustificationRule
{
    bool LanguageFlags::*own;
    // The flags that a switched-on button turns off, the first one found on.
    bool LanguageFlags::*offFirst;
    bool LanguageFlags::*offSecond;
    QStringView marker;
};

JustificationRule ruleFor(Justification justification)
{
    switch (justification) {
    case Justification::Left:
        return {&LanguageFlags::leftJusOn, &LanguageFlags::rightJusOn, &LanguageFlags::centOn,
                Markers::LeftJustify};
    case Justification::Center:
        return {&LanguageFlags::centOn, &LanguageFlags::leftJusOn, &LanguageFlags::rightJusOn,
                Markers::Center};
    case Justification::Right:
        break;
    }
    return {&LanguageFlags::rightJusOn, &LanguageFlags::leftJusOn, &LanguageFlags::centOn,
            Markers::RightJustify};
}

// The Boolean negation with which the buttons flip their flags.
bool Toggle(bool Data)
{
    return !Data;
}

} // namespace

std::optional<MarkupEdit> justifyClick(Justification justification, LanguageFlags &flags,
                                       QStringView text, qsizetype caret)
{
    const JustificationRule rule = ruleFor(justification);
    bool &own = flags.*rule.own;
    own = Toggle(own);
    if (!own)
        return std::nullopt;

    bool &first = flags.*rule.offFirst;
    bool &second = flags.*rule.offSecond;
    if (first)
        first = Toggle(first);
    else if (second)
        second = Toggle(second);
    return insertAt(text, caret, rule.marker);
}

ColourClick colourClick(LanguageFlags &flags, QStringView text, qsizetype caret)
{
    flags.colorOn = Toggle(flags.colorOn);
    if (flags.colorOn)
        return {true, std::nullopt};
    return {false, insertAt(text, caret, Markers::ColourReset)};
}

bool colourBoxPasses(QStringView boxText)
{
    const std::optional<int> number = readColourNumber(boxText);
    return number && *number >= 0 && *number <= 255;
}

std::optional<MarkupEdit> colourOkClick(QStringView red, QStringView green, QStringView blue,
                                        QStringView text, qsizetype caret)
{
    if (!colourBoxPasses(red) || !colourBoxPasses(green) || !colourBoxPasses(blue))
        return std::nullopt;
    // The marker carries the numbers the check read, in plain digits: blanks,
    // fractions or leading zeros typed in a box would push the components
    // into each other where the marker is read back.
    const auto digits = [](QStringView boxText) {
        return QString::number(readColourNumber(boxText).value_or(0));
    };
    return insertAt(text, caret, Markers::colour(digits(red), digits(green), digits(blue)));
}

MarkupEdit enterKey(QStringView text, qsizetype caret)
{
    const qsizetype position = clampedCaret(text, caret);
    const QStringView before = text.first(position);
    if (before.endsWith(Markers::LineBreak))
        return replaceBefore(position, Markers::LineBreak, Markers::Paragraph);
    // After a page break, the strongest marker, the next Enter starts over
    // with a line break of its own.
    if (before.endsWith(Markers::PageBreak))
        return insertAt(text, position, Markers::LineBreak);
    if (before.endsWith(Markers::Paragraph))
        return replaceBefore(position, Markers::Paragraph, Markers::PageBreak);
    return insertAt(text, position, Markers::LineBreak);
}

QList<Language> copyTargets(Language source)
{
    QList<Language> targets;
    for (const LanguageInfo &info : Languages) {
        if (info.language != source)
            targets.append(info.language);
    }
    return targets;
}

QList<Language> copyLosses(Language source, const std::array<QString, LanguageCount> &bodies)
{
    const QString &copied = bodies[std::size_t(indexOf(source))];
    QList<Language> losses;
    for (Language target : copyTargets(source)) {
        const QString &body = bodies[std::size_t(indexOf(target))];
        if (body != copied && holdsOwnText(body))
            losses.append(target);
    }
    return losses;
}

QString joinedNames(const QStringList &names)
{
    if (names.size() < 2)
        return names.value(0);
    return names.first(names.size() - 1).join(u", "_s) + u" and "_s + names.last();
}

QString copyQuestion(const QString &sourceName, const QStringList &losingNames)
{
    return u"Replace the text of "_s + joinedNames(losingNames) + u" with the "_s + sourceName +
           u" text?"_s;
}

MarkupEdit copyEdit(QStringView target, QStringView source, qsizetype caret)
{
    const qsizetype shorter = std::min(target.size(), source.size());
    qsizetype head = 0;
    while (head < shorter && target[head] == source[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head &&
           target[target.size() - 1 - tail] == source[source.size() - 1 - tail])
        ++tail;
    return MarkupEdit{head, target.size() - head - tail,
                      source.sliced(head, source.size() - head - tail).toString(),
                      std::clamp<qsizetype>(caret, 0, source.size())};
}
