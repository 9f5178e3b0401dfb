#include "ui/MakeControls.h"

#include "ui/EditingBox.h"
#include "ui/FlagButton.h"
#include "ui/PreviewBox.h"
#include "ui/TabControl.h"
#include "ui/Twips.h"
#include "ui/WrapButton.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

namespace {

// A single-line box keeps whatever it is given: a title, folder, name or font
// longer than Qt's default cap would otherwise be cut, and saved cut.
void keepWholeTexts(QLineEdit *box)
{
    box->setMaxLength(std::numeric_limits<int>::max());
}

QComboBox *makeFontBox(const ControlLayout &control, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    // Typed text is a font name of its own: it is neither completed from
    // the list nor added to it.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (QStringView font : FontList)
        box->addItem(font.toString());
    box->setCurrentIndex(-1);
    box->setEditText(control.caption.toString());
    // The edit box inside takes the typing: it bears the box's name too,
    // rather than none.
    box->lineEdit()->setAccessibleName(control.accessibleName.toString());
    keepWholeTexts(box->lineEdit());
    return box;
}

} // namespace

QWidget *makeControl(const ControlLayout &control, Language language, QWidget *parent,
                     const QRect &geometry)
{
    const QString caption = control.caption.toString();
    QWidget *made = nullptr;
    switch (control.kind) {
    case ControlKind::Frame:
        made = new QGroupBox(caption, parent);
        break;
    case ControlKind::Label:
        made = new QLabel(caption, parent);
        break;
    case ControlKind::TextBox: {
        auto *box = new QLineEdit(caption, parent);
        keepWholeTexts(box);
        made = box;
        break;
    }
    case ControlKind::ColourBox:
        made = new QLineEdit(caption, parent);
        break;
    case ControlKind::Button:
        made = new QPushButton(caption, parent);
        break;
    case ControlKind::FlagButton:
        made = new FlagButton(caption, parent);
        break;
    case ControlKind::WrapButton:
        made = new WrapButton(caption, parent);
        break;
    case ControlKind::ComboBox:
        made = makeFontBox(control, parent);
        break;
    case ControlKind::TabControl:
        made = new TabControl(TabRows, twipsRect(parent, 0, 0, 0, TabRowHeight).height(), parent);
        break;
    case ControlKind::RichTextBox: {
        const int index = arrayIndex(control.index, language);
        if (index < int(LanguageCount))
            made = new EditingBox(index, parent);
        else
            made = new PreviewBox(index, parent);
        break;
    }
    }
    made->setObjectName(objectNameOf(control, language));
    made->setGeometry(geometry);
    if (const QStringView toolTip = control.toolTip[language]; !toolTip.isEmpty())
        made->setToolTip(toolTip.toString());
    if (!control.accessibleName.isEmpty())
        made->setAccessibleName(accessibleNameOf(control, language));
    if (control.state == InitialState::Disabled)
        made->setEnabled(false);
    return made;
}
