#include "ui/TabControlAccessible.h"

#include "ui/TabControl.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// One tab of the strip. The tab is no widget of its own, so it has no object:
// the strip's interface makes it and keeps it.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TabAccessible(TabControl *control, int index) : m_control(control), m_index(index) {}

    TabControl *control() const { return m_control; }
    int index() const { return m_index; }

    bool isValid() const override
    {
        // The strip's own interface stops being valid as soon as the control
        // starts going; the tab must not read a control that is half gone.
        const QAccessibleInterface *strip = parent();
        return strip && strip->isValid() && m_index < m_control->count();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_control ? m_control->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface *parent() const override
    {
        return m_control ? QAccessible::queryAccessibleInterface(m_control.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override
    {
        if (!isValid())
            return {};
        if (type == QAccessible::Name)
            return m_control->tabText(m_index);
        if (type == QAccessible::Description && m_control->tabWarning(m_index))
            return TabControl::tr("Has problems");
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = m_control->tabRect(m_index);
        return {m_control->mapToGlobal(tab.topLeft()), tab.size()};
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QAccessible::State strip = parent()->state();
        state.disabled = strip.disabled;
        state.invisible = strip.invisible;
        state.offscreen = strip.offscreen;
        state.focusable = strip.focusable;
        state.selectable = true;
        state.selected = m_index == m_control->currentIndex();
        // The strip takes the focus as a whole; the tab in front is the one
        // that the arrow keys move on from.
        state.focused = state.selected && strip.focused;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && isValid() && m_control->isEnabled())
            m_control->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<TabControl> m_control;
    int m_index;
};

// The strip: its tabs first, then the widgets that the control holds, which
// are the stack of pages.
class TabControlAccessibleInterface : public QAccessibleWidget
{
public:
    explicit TabControlAccessibleInterface(TabControl *control)
        : QAccessibleWidget(control, QAccessible::PageTabList)
    {}
    ~TabControlAccessibleInterface() override
    {
        for (QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        if (!isValid())
            return 0;
        return tabCount() + QAccessibleWidget::childCount();
    }

    QAccessibleInterface *child(int index) const override
    {
        if (!isValid() || index < 0)
            return nullptr;
        if (index >= tabCount())
            return QAccessibleWidget::child(index - tabCount());
        if (const QAccessible::Id id = m_tabs.value(index))
            return QAccessible::accessibleInterface(id);
        auto *tab = new TabAccessible(control(), index);
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!isValid() || !child)
            return -1;
        if (const auto *tab = dynamic_cast<const TabAccessible *>(child))
            return tab->control() == control() && tab->index() < tabCount() ? tab->index() : -1;
        const int index = QAccessibleWidget::indexOfChild(child);
        return index < 0 ? -1 : tabCount() + index;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!isValid())
            return nullptr;
        const QPoint point = control()->mapFromGlobal(QPoint(x, y));
        for (int index = 0; index < tabCount(); ++index) {
            if (control()->tabRect(index).contains(point))
                return child(index);
        }
        return QAccessibleWidget::childAt(x, y);
    }

    QAccessibleInterface *focusChild() const override
    {
        if (isValid() && control()->hasFocus() && control()->currentIndex() >= 0)
            return child(control()->currentIndex());
        return QAccessibleWidget::focusChild();
    }

private:
    TabControl *control() const { return static_cast<TabControl *>(widget()); }
    int tabCount() const { return control()->count(); }

    // The tabs made so far, by index; each is made the first time it is asked
    // for and lives as long as the strip's interface.
    mutable QHash<int, QAccessible::Id> m_tabs;
};

QAccessibleInterface *tabControlFactory(const QString &className, QObject *object)
{
    if (className != QLatin1StringView(TabControl::staticMetaObject.className()))
        return nullptr;
    auto *control = qobject_cast<TabControl *>(object);
    return control ? new TabControlAccessibleInterface(control) : nullptr;
}

} // namespace

void installTabControlAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(tabControlFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

void notifyCurrentTabChanged(TabControl *control, int previous, int current)
{
    // Nobody listens: no interface need be made for the tabs.
    if (!QAccessible::isActive())
        return;
    // Each tab tells whether it is selected now: the one that went to the
    // back, then the one in front, which also takes the focus when the strip
    // holds it.
    if (previous >= 0) {
        QAccessibleEvent removed(control, QAccessible::SelectionRemove);
        removed.setChild(previous);
        QAccessible::updateAccessibility(&removed);
    }
    if (current < 0)
        return;
    QAccessibleEvent selected(control, QAccessible::Selection);
    selected.setChild(current);
    QAccessible::updateAccessibility(&selected);
    if (control->hasFocus()) {
        QAccessibleEvent focus(control, QAccessible::Focus);
        focus.setChild(current);
        QAccessible::updateAccessibility(&focus);
    }
}

void notifyTabDescriptionChanged(TabControl *control, int index)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent changed(control, QAccessible::DescriptionChanged);
    changed.setChild(index);
    QAccessible::updateAccessibility(&changed);
}
