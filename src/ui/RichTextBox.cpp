/*
 * Translates between the values the commands use for a box (text, alignment, colour) and Qt's, and
 * interprets key and wheel input. The check for text that reads back unchanged and the conversion
 * of other text share one test for paragraph breaks, so they agree. Only the wheel's angle is kept
 * between calls.
 */
#include "ui/RichTextBox.h"

#include "ui/BoxInput.h"

#include <QKeyEvent>
#include <QObject>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr QChar ParagraphBreak = u'\r';

// The characters that the document turns into a paragraph break when they
// are inserted; a CR LF pair makes one break.
bool breaksParagraph(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == u'\xfdd0' ||
           c == u'\xfdd1';
}

} // namespace

RichTextBox *RichTextBox::of(QObject *object)
{
    // RichTextBox is not a QObject, so this is a run-time cast across to it; null or another kind
    // of object gives null.
    return dynamic_cast<RichTextBox *>(object);
}

const RichTextBox *RichTextBox::of(const QObject *object)
{
    return dynamic_cast<const RichTextBox *>(object);
}

bool RichTextBox::readsBackAsWritten(QStringView text)
{
    return std::none_of(text.cbegin(), text.cend(),
                        [](QChar c) { return breaksParagraph(c) && c != ParagraphBreak; });
}

QString RichTextBox::withParagraphBreaks(const QString &text)
{
    if (readsBackAsWritten(text))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!breaksParagraph(c)) {
            result.append(c);
            continue;
        }
        result.append(ParagraphBreak);
        // The LF of a pair is skipped: "a\r\nb" becomes "a\rb", while "\n\r" gives two breaks.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return result;
}

Qt::Alignment RichTextBox::alignmentOf(int selAlignment)
{
    switch (selAlignment) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

QColor RichTextBox::colorOf(std::uint32_t selColor)
{
    // Red is the lowest byte: 0xff8000 gives red 0, green 128, blue 255. Bits above the third byte
    // are ignored.
    return QColor(int(selColor & 0xff), int((selColor >> 8) & 0xff), int((selColor >> 16) & 0xff));
}

namespace BoxInput {

bool isShortcut(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Ctrl with Alt doesn't count, because Windows reports AltGr that way and AltGr types
    // characters.
    return (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !(modifiers & Qt::AltModifier);
}

Qt::Key keyTyping(int code)
{
    switch (code) {
    case '\r':
        return Qt::Key_Return;
    case '\t':
        return Qt::Key_Tab;
    case '\b':
        return Qt::Key_Backspace;
    default:
        return Qt::Key_unknown;
    }
}

int ZoomWheel::turn(const QWheelEvent &event)
{
    // Fine-grained wheels and touchpads report parts of a notch.
    constexpr int Notch = 120;
    m_angle += event.angleDelta().y();
    // Division truncates toward zero, so the remainder keeps its sign: 150 gives 1 step and leaves
    // 30, -150 gives -1 and leaves -30.
    const int steps = m_angle / Notch;
    m_angle -= steps * Notch;
    return steps;
}

} // namespace BoxInput
