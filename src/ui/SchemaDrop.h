#pragma once

// Schema files dropped on a window: a drag of one local file whose name ends
// in ".sch" is taken wherever it is over the window, boxes included, and
// handed to the window to open; every other drag goes on to Qt's own handling,
// so that text still drops into the boxes.

#include <QObject>
#include <QString>
#include <functional>

class QMimeData;
class QWidget;

class SchemaDrop : public QObject
{
public:
    // open receives the dropped file's path, after the drop has finished.
    SchemaDrop(QWidget *window, std::function<void(const QString &path)> open);
    ~SchemaDrop() override;

    // The path of the one schema file that data carries, or nothing.
    static QString schemaFileIn(const QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<void(const QString &path)> m_open;
};
