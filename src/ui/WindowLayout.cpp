/*
 * Derives the object names and the accessible name of a control from its row in the layout table
 * and the language of its page.
 */
#include "ui/WindowLayout.h"

using namespace Qt::StringLiterals;

namespace {

QString nameAt(QStringView name, ArrayIndex index, Language language)
{
    // Green for the language with index 1 gives 3 * 1 + 1 = 4, so "txtColor" becomes "txtColor_4";
    // -1 leaves "txtLoc" bare.
    const int at = arrayIndex(index, language);
    return at < 0 ? name.toString() : objectNameAt(name, at);
}

} // namespace

QString objectNameAt(QStringView name, int index)
{
    return name.toString() + u'_' + QString::number(index);
}

QString objectNameOf(const ControlLayout &control, Language language)
{
    return nameAt(control.name, control.index, language);
}

QString buddyNameOf(const ControlLayout &label, Language language)
{
    return nameAt(label.buddy, label.index, language);
}

QString accessibleNameOf(const ControlLayout &control, Language language)
{
    QString name = control.accessibleName.toString();
    return name.replace(u"%1"_s, languageInfo(language).name.toString());
}
