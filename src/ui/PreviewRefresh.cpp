/*
 * Spreads the cost of rendering: a change only marks its language as pending and starts one of two
 * timers. The rendering follows when a timer fires, when the preview is about to be shown or when
 * the preview calls back before a read, whichever comes first. These paths meet in bringUpToDate,
 * which skips a language that is not pending.
 */
#include "ui/PreviewRefresh.h"

#include "preview/RenderPreview.h"
#include "ui/EditingBox.h"
#include "ui/PreviewApply.h"
#include "ui/PreviewBox.h"

#include <QEvent>
#include <QTimer>

void refreshPreview(const EditingBox &editing, PreviewBox &preview)
{
    // A text without markers renders as itself, so one write serves both.
    applyPreview(preview, RenderPreview(editing.Text()));
}

PreviewFollower::PreviewFollower(const std::array<EditingBox *, LanguageCount> &editing,
                                 const std::array<PreviewBox *, LanguageCount> &previews,
                                 QObject *parent)
    : QObject(parent), m_editing(editing), m_previews(previews), m_shown(new QTimer(this)),
      m_hidden(new QTimer(this))
{
    m_shown->setObjectName(QStringLiteral("shownPreviews"));
    m_shown->setSingleShot(true);
    m_shown->setInterval(0);
    connect(m_shown, &QTimer::timeout, this, [this] { refreshWaiting(true); });
    m_hidden->setObjectName(QStringLiteral("hiddenPreviews"));
    m_hidden->setSingleShot(true);
    m_hidden->setInterval(HiddenPause);
    connect(m_hidden, &QTimer::timeout, this, [this] { refreshWaiting(false); });
    for (const LanguageInfo &info : Languages) {
        const Language language = info.language;
        PreviewBox *preview = m_previews[std::size_t(indexOf(language))];
        preview->setCatchUp([this, language] { bringUpToDate(language); });
        preview->installEventFilter(this);
    }
}

PreviewFollower::~PreviewFollower()
{
    // The callbacks hold this follower and the previews outlive it, so a later read would
    // otherwise call into a destroyed object.
    for (PreviewBox *preview : m_previews)
        preview->setCatchUp({});
}

void PreviewFollower::changed(Language language)
{
    const auto at = std::size_t(indexOf(language));
    m_pending[at] = true;
    if (m_previews[at]->isVisible()) {
        // A running timer is left alone, so several changes in one turn of the event loop share
        // one refresh.
        if (!m_shown->isActive())
            m_shown->start();
    } else {
        // Starting a running timer begins its pause anew: changes at 0, 300 and 600 ms give one
        // refresh at about 1000 ms.
        m_hidden->start();
    }
}

void PreviewFollower::bringUpToDate(Language language)
{
    const auto at = std::size_t(indexOf(language));
    // Cleared first: the refresh reads both boxes, which asks again.
    if (!m_pending[at])
        return;
    m_pending[at] = false;
    refreshPreview(*m_editing[at], *m_previews[at]);
}

void PreviewFollower::refreshWaiting(bool shownOnly)
{
    for (const LanguageInfo &info : Languages) {
        if (!shownOnly || m_previews[std::size_t(indexOf(info.language))]->isVisible())
            bringUpToDate(info.language);
    }
}

bool PreviewFollower::eventFilter(QObject *watched, QEvent *event)
{
    // A preview brought to the front is painted with the current rendering.
    if (event->type() == QEvent::Show) {
        for (const LanguageInfo &info : Languages) {
            if (watched == m_previews[std::size_t(indexOf(info.language))])
                bringUpToDate(info.language);
        }
    }
    // The base class returns false, so the preview still receives the event.
    return QObject::eventFilter(watched, event);
}
