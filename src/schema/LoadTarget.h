#pragma once

// Where a load writes what a schema file gives: the window's controls, or a
// document. Loading calls it section by section, in the order in which each
// section gives its language its parts: the font, the title, the body.

#include "markup/Language.h"

#include <QString>

class LoadTarget
{
public:
    virtual ~LoadTarget() = default;

    // Selects the entry at index of the font list that the load was given.
    virtual void selectFont(qsizetype index) = 0;
    // Takes a font that the list lacks, as the file spells it.
    virtual void setFontName(const QString &name) = 0;
    virtual void setTitle(Language language, const QString &title) = 0;
    virtual void setBody(Language language, const QString &body) = 0;

protected:
    LoadTarget() = default;
    LoadTarget(const LoadTarget &) = default;
    LoadTarget &operator=(const LoadTarget &) = default;
};
