#pragma once

// Colours the markers in an editing box as they are typed: each marker that
// the preview acts on, and the font and title markers, in a colour of its own.
// A colour marker is tinted with its colour; one whose numbers are not 0 to
// 255 is underlined as an error, and toolTipAt tells why.

#include <QString>
#include <QSyntaxHighlighter>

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

protected:
    void highlightBlock(const QString &text) override;
};
