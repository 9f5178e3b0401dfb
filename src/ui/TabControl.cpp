#include "ui/TabControl.h"

#include "ui/TabControlAccessible.h"

#include <QDataStream>
#include <QHelpEvent>
#include <QIODevice>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QToolTip>

namespace {

// The side of a tab's warning mark: small beside the caption, whatever the
// tab's height.
int warningMarkSize(const QRect &tab)
{
    return qMax(8, tab.height() * 3 / 5);
}

} // namespace

TabControl::TabControl(int rows, int rowHeight, QWidget *parent)
    : QWidget(parent), m_rows(rows), m_rowHeight(rowHeight), m_pages(new QStackedWidget(this))
{
    installTabControlAccessible();
    setFocusPolicy(Qt::StrongFocus);

    const auto addShortcut = [this](QKeyCombination keys, int step) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        // Pages switch from every control of the window, the font box and
        // the schema boxes above the tabs included.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { moveBy(step); });
    };
    addShortcut(Qt::CTRL | Qt::Key_Tab, 1);
    addShortcut(Qt::CTRL | Qt::Key_PageDown, 1);
    // X11 reports Shift+Tab as Backtab; other platforms as Tab with Shift.
    addShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1);
    addShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1);
    addShortcut(Qt::CTRL | Qt::Key_PageUp, -1);
}

QWidget *TabControl::addPage(const QString &caption)
{
    auto *page = new QWidget(m_pages);
    page->setAccessibleName(caption);
    page->installEventFilter(this);
    m_captions.append(caption);
    m_warnings.append(false);
    m_pages->addWidget(page);
    layoutPages();
    if (m_current < 0)
        setCurrentIndex(0);
    update();
    return page;
}

QWidget *TabControl::page(int index) const
{
    return m_pages->widget(index);
}

void TabControl::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == m_current)
        return;
    const int previous = m_current;
    m_current = index;
    m_pages->setCurrentIndex(index);
    // A screen reader names the tab strip after the tab in front.
    setAccessibleName(m_captions.at(index));
    notifyCurrentTabChanged(this, previous, index);
    update();
    emit currentChanged(index);
}

void TabControl::setTabWarning(int index, bool warning)
{
    if (index < 0 || index >= count() || m_warnings.at(index) == warning)
        return;
    m_warnings[index] = warning;
    notifyTabDescriptionChanged(this, index);
    update(tabRect(index));
}

int TabControl::stripHeight() const
{
    return m_rows * m_rowHeight;
}

QRect TabControl::tabRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const int row = index / TabsPerRow;
    const int column = index % TabsPerRow;
    // Edges rounded on their own keep the four tabs of a row exactly as
    // wide as the control between them.
    const int left = width() * column / TabsPerRow;
    const int right = width() * (column + 1) / TabsPerRow;
    return {left, row * m_rowHeight, right - left, m_rowHeight};
}

int TabControl::tabAt(const QPoint &position) const
{
    for (int index = 0; index < count(); ++index) {
        if (tabRect(index).contains(position))
            return index;
    }
    return -1;
}

void TabControl::moveBy(int step)
{
    if (count() == 0)
        return;
    setCurrentIndex((m_current + step + count()) % count());
}

void TabControl::paintEvent(QPaintEvent *)
{
    // The frame and the tabs change only with the tab in front, a warning
    // mark, a caption, the focus and the window's looks: a repaint of the
    // window around them, as each key makes, copies what they last were.
    QStyleOption state;
    state.initFrom(this);
    QByteArray key = KeptPicture::keyOf(*this, state);
    QDataStream stream(&key, QIODevice::Append);
    stream << m_current << m_captions << m_warnings << hasFocus();
    QPainter painter(this);
    m_kept.paint(*this, painter, key, [this](QPainter &into) { drawTabs(into); });
}

void TabControl::drawTabs(QPainter &painter)
{
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = QRect(0, stripHeight(), width(), height() - stripHeight());
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarRect = QRect(0, 0, width(), stripHeight());
    frame.tabBarSize = frame.tabBarRect.size();
    frame.selectedTabRect = tabRect(m_current);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);

    const auto drawTab = [&](int index) {
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.state &= ~QStyle::State_HasFocus;
        tab.rect = tabRect(index);
        const int padding = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &tab, this);
        // A warning mark takes its room from the caption's right, so that the
        // caption stays centred in what is left and never runs under it.
        const int mark = m_warnings.at(index) ? warningMarkSize(tab.rect) : 0;
        tab.text = fontMetrics().elidedText(m_captions.at(index), Qt::ElideRight,
                                            tab.rect.width() - padding - 2 * mark);
        tab.shape = QTabBar::RoundedNorth;
        tab.row = index / TabsPerRow;
        const int column = index % TabsPerRow;
        const int rowStart = index - column;
        const int rowEnd = qMin(rowStart + TabsPerRow, count()) - 1;
        if (rowStart == rowEnd)
            tab.position = QStyleOptionTab::OnlyOneTab;
        else if (index == rowStart)
            tab.position = QStyleOptionTab::Beginning;
        else if (index == rowEnd)
            tab.position = QStyleOptionTab::End;
        else
            tab.position = QStyleOptionTab::Middle;
        if (m_current == index + 1 && index != rowEnd)
            tab.selectedPosition = QStyleOptionTab::NextIsSelected;
        else if (m_current == index - 1 && index != rowStart)
            tab.selectedPosition = QStyleOptionTab::PreviousIsSelected;
        if (index == m_current) {
            tab.state |= QStyle::State_Selected;
            if (hasFocus())
                tab.state |= QStyle::State_HasFocus;
        }
        // Some styles paint the tab in front far below its rectangle, where
        // the row below or the page lies; only the seam with the page may
        // be drawn over.
        painter.save();
        painter.setClipRect(tab.rect.adjusted(
            0, 0, 0, style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, &tab, this)));
        style()->drawControl(QStyle::CE_TabBarTab, &tab, &painter, this);
        if (mark > 0) {
            const QIcon warning =
                style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
            const QRect place(tab.rect.right() - padding / 2 - mark + 1,
                              tab.rect.top() + (tab.rect.height() - mark) / 2, mark, mark);
            warning.paint(&painter, place);
        }
        painter.restore();
    };
    // The tab in front is drawn last in its row, so that its shape lies over
    // its neighbours'.
    for (int rowStart = 0; rowStart < count(); rowStart += TabsPerRow) {
        const int rowEnd = qMin(rowStart + TabsPerRow, count());
        for (int index = rowStart; index < rowEnd; ++index) {
            if (index != m_current)
                drawTab(index);
        }
        if (m_current >= rowStart && m_current < rowEnd)
            drawTab(m_current);
    }
}

void TabControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int index = tabAt(event->position().toPoint());
    if (index < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    setCurrentIndex(index);
    event->accept();
}

void TabControl::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrentIndex(m_current - 1);
        break;
    case Qt::Key_Right:
        setCurrentIndex(m_current + 1);
        break;
    case Qt::Key_Up:
        setCurrentIndex(m_current - TabsPerRow);
        break;
    case Qt::Key_Down:
        setCurrentIndex(m_current + TabsPerRow);
        break;
    case Qt::Key_Home:
        setCurrentIndex(0);
        break;
    case Qt::Key_End:
        setCurrentIndex(count() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TabControl::resizeEvent(QResizeEvent *event)
{
    layoutPages();
    QWidget::resizeEvent(event);
}

void TabControl::layoutPages()
{
    m_pages->setGeometry(0, stripHeight(), width(), height() - stripHeight());
}

bool TabControl::eventFilter(QObject *watched, QEvent *event)
{
    // A tool tip request that reaches a page from one of its controls means
    // the control has no tool tip of its own; it must not show the tab
    // control's instead.
    if (event->type() == QEvent::ToolTip) {
        auto *page = qobject_cast<QWidget *>(watched);
        auto *help = static_cast<QHelpEvent *>(event);
        if (page && page->childAt(help->pos())) {
            QToolTip::hideText();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
