#pragma once

// Colours the markers in an editing box as they are typed: each marker that
// the preview acts on, and the font and title markers, in a colour of its own.
// A colour marker is tinted with its colour; one whose numbers are not 0 to
// 255 is underlined as an error, and toolTipAt tells why. So are the marker
// scanner's faults of a marker in capitals, one that swallows text and a font
// or title marker typed into a body, with the scanner's messages.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <array>

class QTextDocument;

class MarkupHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit MarkupHighlighter(QTextDocument *document);

    // Why the marker holding the character at the document position is an
    // error, one reason a line; empty where there is no faulty marker. Meant
    // for the editing box's tool tip event, ahead of the box's own tool tip.
    QString toolTipAt(int position) const;
    // Every marker that is underlined as an error, one line each in document
    // order: where it starts, counted from 1, the marker itself and why it is
    // an error. Meant for the editing box's accessible description.
    QStringList faults() const;

protected:
    // A block keeps the markers it was last coloured with, so that after a
    // key only the markers around the change are read again.
    void highlightBlock(const QString &text) override;

private:
    // The format of a colour marker of that tint, made once and shared by
    // every marker of the same tint and fault; valid until the next call.
    const QTextCharFormat &colourFormat(QRgb tint, bool faulty);

    // One shared format for each kind of marker, so that a block's formats
    // are a handful of shared ones however many markers it has; a colour
    // marker's adds its tint to the one for colour.
    std::array<QTextCharFormat, 5> m_formats;
    QHash<quint64, QTextCharFormat> m_colourFormats;
};
