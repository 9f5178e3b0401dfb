#include "ui/WindowLayout.h"

QString objectNameAt(QStringView name, int index)
{
    return name.toString() + u'_' + QString::number(index);
}

QString objectNameOf(const ControlLayout &control, Language language)
{
    const int index = arrayIndex(control.index, language);
    return index < 0 ? control.name.toString() : objectNameAt(control.name, index);
}

QString buddyNameOf(const ControlLayout &label, Language language)
{
    const int index = arrayIndex(label.index, language);
    return index < 0 ? label.buddy.toString() : objectNameAt(label.buddy, index);
}

QString accessibleNameOf(const ControlLayout &control, Language language)
{
    QString name = control.accessibleName.toString();
    return name.replace(u"%1", languageInfo(language).name);
}
