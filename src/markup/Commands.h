#pragma once

// The rules of the marker commands of a language page, the Enter key and
// copying between languages: text, caret and per-language state in; the
// change to make and the new state out. The window applies the result.

#include "markup/Language.h"
#include "markup/MarkupEdit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

// The per-language state of the marker buttons. At most one of the three
// justification flags is on; colorOn is independent of them.
struct LanguageFlags
{
    bool leftJusOn = false;
    bool centOn = false;
    bool rightJusOn = false;
    bool colorOn = false;

    friend bool operator==(const LanguageFlags &, const LanguageFlags &) = default;
};

enum class Justification
{
    Left,
    Center,
    Right
};

// A click of a justification button: flips the flags and returns the marker
// insertion at the caret, or nothing when the click switched the button off.
std::optional<MarkupEdit> justifyClick(Justification justification, LanguageFlags &flags,
                                       QStringView text, qsizetype caret);

struct ColourClick
{
    bool unlockBoxes = false;         // colour entry switched on: enable the boxes and OK
    std::optional<MarkupEdit> insert; // colour entry switched off: the colour reset marker
};

// A click of the colour button. The reset marker leaves the caret after the
// whole marker, so that what is typed next is not swallowed by it.
ColourClick colourClick(LanguageFlags &flags, QStringView text, qsizetype caret);

// Whether a colour box's text is a number that rounds to 0 to 255.
bool colourBoxPasses(QStringView boxText);

// A click of OK: the colour marker built from the numbers the boxes read
// (each rounded, in plain digits), inserted at the caret with the caret after
// it; nothing when a box fails.
std::optional<MarkupEdit> colourOkClick(QStringView red, QStringView green, QStringView blue,
                                        QStringView text, qsizetype caret);

// The Enter key: a line break at the caret, or the marker just before the
// caret turned into the next stronger one (line break, paragraph, page
// break), the caret right after the marker written.
MarkupEdit enterKey(QStringView text, qsizetype caret);

// The languages that copying from source writes, in the order it writes them.
QList<Language> copyTargets(Language source);

// The targets of copying from source, in that order, whose body copying
// would lose: those that hold text of their own, beyond blanks and markers,
// and differ from the source's body. bodies are the four bodies by language.
QList<Language> copyLosses(Language source, const std::array<QString, LanguageCount> &bodies);

// "A", "A and B", "A, B and C": names joined by ", " and a last " and ".
QString joinedNames(const QStringList &names);

// The question before copying replaces text: "Replace the text of French,
// German and Italian with the English text?", with the languages named as
// given (their tab captions).
QString copyQuestion(const QString &sourceName, const QStringList &losingNames);

// Copying source over a target language's text: the one change that turns
// target into source, only the middle in which the two differ, so that the
// rest keeps its place. The caret stays at caret, or the end of the new text.
MarkupEdit copyEdit(QStringView target, QStringView source, qsizetype caret);
