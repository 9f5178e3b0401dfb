#pragma once

// Keeping a language's preview box in step with its editing box.

#include "markup/Language.h"

#include <QObject>
#include <array>

class QTimer;
class EditingBox;
class PreviewBox;

// The refresh of one language: the editing box's whole text written into the
// preview box and rendered there, in one update of the preview box.
void refreshPreview(const EditingBox &editing, PreviewBox &preview);

// Refreshes each language's preview when it can be seen or read rather than
// on every change of its editing box: a shown preview once per turn of the
// event loop, a hidden one once typing pauses. A preview that is shown, or
// read through Text or assistive technology, first catches up with every
// change of its editing box, so it always shows the current text rendered.
class PreviewFollower : public QObject
{
    Q_OBJECT

public:
    // How long typing pauses before the hidden previews catch up.
    static constexpr int HiddenPause = 400;

    // The editing boxes and, at the same places, their preview boxes; all
    // of them outlive the follower.
    PreviewFollower(const std::array<EditingBox *, LanguageCount> &editing,
                    const std::array<PreviewBox *, LanguageCount> &previews,
                    QObject *parent = nullptr);
    ~PreviewFollower() override;

    // The editing box of language has changed.
    void changed(Language language);
    // Whether the preview of language waits for a refresh.
    bool isPending(Language language) const { return m_pending[std::size_t(indexOf(language))]; }
    // Refreshes the preview of language now if it waits for a refresh.
    void bringUpToDate(Language language);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Refreshes every waiting preview that is shown, or every one at all.
    void refreshWaiting(bool shownOnly);

    std::array<EditingBox *, LanguageCount> m_editing;
    std::array<PreviewBox *, LanguageCount> m_previews;
    std::array<bool, LanguageCount> m_pending{};
    QTimer *m_shown;
    QTimer *m_hidden;
};
