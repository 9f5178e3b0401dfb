#pragma once

// One change that a command makes to a marked-up text: the characters
// [position, position + removed) are replaced by inserted, and the caret goes
// to caret afterwards. All offsets are 0-based.

#include <QString>
#include <QStringView>

struct MarkupEdit
{
    qsizetype position = 0;
    qsizetype removed = 0;
    QString inserted;
    qsizetype caret = 0;

    // The text with the change made.
    QString applyTo(QStringView text) const;

    friend bool operator==(const MarkupEdit &, const MarkupEdit &) = default;
};
