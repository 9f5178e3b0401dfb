#include "ui/LanguagePage.h"

#include "ui/EditingBox.h"
#include "ui/MakeControls.h"
#include "ui/MarkupHighlighter.h"
#include "ui/PreviewBox.h"
#include "ui/WindowAccessible.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>

using namespace Qt::StringLiterals;

LanguagePage::LanguagePage(Language language, QWidget *editingPage, QWidget *previewPage,
                           const PlaceOf &placeOf, QObject *parent)
    : QObject(parent), m_language(language)
{
    for (QWidget *page : {editingPage, previewPage}) {
        const Container container =
            page == editingPage ? Container::LanguagePage : Container::PreviewPage;
        makeControls(
            language,
            [page, container](Container wanted) { return wanted == container ? page : nullptr; },
            placeOf);
    }

    const int i = indexOf(language);
    m_cmdLeftJus = madeControl<QPushButton>(editingPage, objectNameAt(u"cmdLeftJus", i));
    m_cmdRightJus = madeControl<QPushButton>(editingPage, objectNameAt(u"cmdRightJus", i));
    m_cmdCent = madeControl<QPushButton>(editingPage, objectNameAt(u"cmdCent", i));
    m_cmdColor = madeControl<QPushButton>(editingPage, objectNameAt(u"cmdColor", i));
    for (ColourComponent component : ColourComponents) {
        QLineEdit *box = madeControl<QLineEdit>(
            editingPage, objectNameAt(u"txtColor", colourBoxIndex(language, component)));
        box->installEventFilter(this);
        m_txtColor[std::size_t(component)] = box;
    }
    m_cmdOK = madeControl<QPushButton>(editingPage, objectNameAt(u"cmdOK", i));
    m_cmdCopy = madeControl<QPushButton>(editingPage, objectNameAt(u"cmdCopy", i));
    m_txtTitle = madeControl<QLineEdit>(editingPage, objectNameAt(u"txtTitle", i));
    m_editingBox =
        madeControl<EditingBox>(editingPage, objectNameAt(u"rtbText", editingBoxIndex(language)));
    m_previewBox =
        madeControl<PreviewBox>(previewPage, objectNameAt(u"rtbText", previewBoxIndex(language)));
    m_highlighter = new MarkupHighlighter(m_editingBox->document());
    // A long write is coloured where it is shown, and the rest as it comes
    // into view.
    connect(
        m_editingBox, &EditingBox::writingLong, this,
        [this](bool starts) {
            m_highlighter->holdColouring(starts);
            // A box on a page not shown is coloured as it is drawn.
            if (!starts && m_editingBox->isVisible())
                colourShown();
        },
        Qt::DirectConnection);
    // So is a box on a page not shown whose lines wait for another reason,
    // such as a copy into it.
    connect(m_highlighter, &MarkupHighlighter::waiting, this, [this] {
        if (m_editingBox->isVisible())
            colourShown();
    });
    m_editingBox->installEventFilter(this);
    m_editingViewport = m_editingBox->viewport();
    m_editingViewport->installEventFilter(this);
}

void LanguagePage::showFlags()
{
    m_cmdLeftJus->setChecked(m_flags.leftJusOn);
    m_cmdCent->setChecked(m_flags.centOn);
    m_cmdRightJus->setChecked(m_flags.rightJusOn);
    m_cmdColor->setChecked(m_flags.colorOn);
}

void LanguagePage::setColourEntryEnabled(bool enabled)
{
    for (QLineEdit *colourBox : m_txtColor)
        colourBox->setEnabled(enabled);
    m_cmdOK->setEnabled(enabled);
}

void LanguagePage::zoom(int steps, const QFont &windowFont)
{
    constexpr int Smallest = -4;
    constexpr int Largest = 24;
    const int wanted = steps == 0 ? 0 : std::clamp(m_zoom + steps, Smallest, Largest);
    if (wanted == m_zoom)
        return;
    m_zoom = wanted;
    QFont zoomed = windowFont;
    zoomed.setPointSizeF(windowFont.pointSizeF() + m_zoom);
    m_editingBox->setFont(zoomed);
    m_previewBox->setFont(zoomed);
}

void LanguagePage::colourShown()
{
    // From the line at the top of the box down through its height, each
    // line the highlighter has not coloured yet.
    const QTextBlock top = m_editingBox->cursorForPosition(QPoint(0, 0)).block();
    m_highlighter->colourWaiting(top, m_editingViewport->height());
}

void LanguagePage::describeFaults()
{
    if (!m_descriptionPending)
        return;
    m_descriptionPending = false;
    // A screen reader tells of an editing box its tool tip and, under it,
    // each marker that the box underlines as an error and why. Without any,
    // the description is left empty and the tool tip stands for it.
    // A long body may have thousands: the first ones are told, and that
    // there are more.
    constexpr qsizetype Told = 200;
    QStringList faults = m_highlighter->faults(Told + 1);
    if (faults.size() > Told) {
        faults.resize(Told);
        faults.append(tr("More are underlined after these."));
    }
    const QString description =
        faults.isEmpty() ? QString() : (QStringList{m_editingBox->toolTip()} + faults).join(u'\n');
    if (m_editingBox->accessibleDescription() != description)
        m_editingBox->setAccessibleDescription(description);
}

bool LanguagePage::eventFilter(QObject *watched, QEvent *event)
{
    // A colour box that takes the focus has its text selected, so that
    // typing replaces the "0" rather than adding to it. The Tab key selects
    // it already; a click places the caret on release, so the selection
    // follows the release of the click that brought the focus.
    // The page outlives its controls: it tells them apart by address alone,
    // so that the events of one being destroyed find nothing here.
    if (const auto colour = std::find(m_txtColor.cbegin(), m_txtColor.cend(), watched);
        colour != m_txtColor.cend()) {
        QLineEdit *colourBox = *colour;
        if (event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) {
            m_selectOnRelease = colourBox;
        } else if (event->type() == QEvent::MouseButtonRelease && m_selectOnRelease == colourBox) {
            m_selectOnRelease = nullptr;
            // A drag that selected part of the text keeps its selection.
            if (!colourBox->hasSelectedText())
                colourBox->selectAll();
        } else if (event->type() == QEvent::FocusOut && m_selectOnRelease == colourBox) {
            m_selectOnRelease = nullptr;
        }
        return QObject::eventFilter(watched, event);
    }

    // Assistive technology is about to read the editing box's description:
    // the one place where the description catches up with the box's faults.
    if (watched == m_editingBox && event->type() == descriptionWantedEvent()) {
        describeFaults();
        return QObject::eventFilter(watched, event);
    }

    // A line is coloured before it is painted.
    if (watched == m_editingViewport && event->type() == QEvent::Paint)
        colourShown();

    // Over a faulty marker the editing box tells what is wrong with it
    // rather than showing its own tool tip.
    if (watched == m_editingViewport && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int position = m_editingBox->cursorForPosition(help->pos()).position();
        const QString fault = m_highlighter->toolTipAt(position);
        if (!fault.isEmpty()) {
            QToolTip::showText(help->globalPos(), fault, m_editingBox->viewport());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
