#pragma once

// The window's tab control: tabs in fixed rows of four across the top, each a
// quarter of the width, over a stack of pages. The rows never swap places,
// whichever tab is in front. Clicking a tab, the arrow keys on the tab strip,
// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDown and Ctrl+PgUp bring a page to the
// front. A control on a page shows only its own tool tip, never the tab
// control's. A tab may carry a warning mark, drawn inside it at its right
// edge. Assistive technology reads the strip as a page tab list of page tabs
// (TabControlAccessible.h).

#include "ui/KeptPicture.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QPainter;
class QStackedWidget;

class TabControl : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TabsPerRow = 4;

    // The strip holds rows rows of tabs, each rowHeight pixels high, whether
    // or not every place in them gets a tab.
    TabControl(int rows, int rowHeight, QWidget *parent = nullptr);

    // Adds a tab with that caption; returns its page, on which the caller
    // places the page's controls.
    QWidget *addPage(const QString &caption);

    int count() const { return int(m_captions.size()); }
    QString tabText(int index) const { return m_captions.value(index); }
    QWidget *page(int index) const;
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);

    // Whether tab index carries the warning mark, which tells that its page
    // has problems; setting it changes nothing else of the strip.
    void setTabWarning(int index, bool warning);
    bool tabWarning(int index) const { return m_warnings.value(index); }

    // Where tab index is drawn and takes clicks, in this widget's coordinates.
    QRect tabRect(int index) const;
    // The height of the tab rows above the pages.
    int stripHeight() const;

signals:
    void currentChanged(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The frame and the tabs with their captions and marks.
    void drawTabs(QPainter &painter);
    void layoutPages();
    int tabAt(const QPoint &position) const;
    void moveBy(int step);

    int m_rows;
    int m_rowHeight;
    QStringList m_captions;
    QList<bool> m_warnings;
    QStackedWidget *m_pages;
    int m_current = -1;
    KeptPicture m_kept;
};
