#include "ui/SchemaDrop.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

using namespace Qt::StringLiterals;

SchemaDrop::SchemaDrop(QWidget *window, std::function<void(const QString &path)> open)
    : QObject(window), m_window(window), m_open(std::move(open))
{
    // Drags go to the innermost control that takes drops, or a box's
    // viewport: watching the application sees them wherever they are.
    m_window->setAcceptDrops(true);
    qApp->installEventFilter(this);
}

SchemaDrop::~SchemaDrop()
{
    qApp->removeEventFilter(this);
}

QString SchemaDrop::schemaFileIn(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    // The schema's name is its file name without ".sch", as saving and
    // loading add it again.
    const QString path = urls.first().toLocalFile();
    return path.endsWith(u".sch"_s) ? path : QString();
}

bool SchemaDrop::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    const QString path = schemaFileIn(drop->mimeData());
    if (path.isEmpty())
        return false;

    // The file is opened, not moved: the cursor shows a copy.
    if (drop->possibleActions() & Qt::CopyAction)
        drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        // Opening may ask a question; the drag ends first.
        QTimer::singleShot(0, m_window, [open = m_open, path] { open(path); });
    }
    return true;
}
