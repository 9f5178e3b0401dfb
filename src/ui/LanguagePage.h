#pragma once

// One language's controls, made four times: on its editing page the marker
// buttons with their flags, the colour boxes and OK, Copy, the title box and
// the editing box with its highlighter, and on its preview page the preview
// box. Each control bears the name of its place in the window's control
// arrays (cmdLeftJus_1, txtColor_5, rtbText_5). The page keeps what belongs
// to the language alone: the flags, the zoom, the colour boxes' selection on
// focus, the faults shown over the editing box and its description.

#include "markup/Commands.h"
#include "ui/WindowFacts.h"
#include "ui/WindowLayout.h"

#include <QObject>
#include <QRect>
#include <array>
#include <functional>

class MarkupHighlighter;
class QLabel;
class QLineEdit;
class QPushButton;
class EditingBox;
class PreviewBox;

class LanguagePage : public QObject
{
    Q_OBJECT

public:
    // Where a control of the layout table goes inside a page, in pixels.
    using PlaceOf = std::function<QRect(QWidget *page, const TwipsPlace &place)>;

    // Makes the controls of language on its editing page and its preview
    // page, at the places that placeOf gives.
    LanguagePage(Language language, QWidget *editingPage, QWidget *previewPage,
                 const PlaceOf &placeOf, QObject *parent = nullptr);

    Language language() const { return m_language; }

    QPushButton *cmdLeftJus() const { return m_cmdLeftJus; }
    QPushButton *cmdRightJus() const { return m_cmdRightJus; }
    QPushButton *cmdCent() const { return m_cmdCent; }
    QPushButton *cmdColor() const { return m_cmdColor; }
    QLineEdit *txtColor(ColourComponent component) const
    {
        return m_txtColor[std::size_t(component)];
    }
    // The red, green and blue boxes.
    const std::array<QLineEdit *, 3> &colourBoxes() const { return m_txtColor; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdCopy() const { return m_cmdCopy; }
    QLineEdit *txtTitle() const { return m_txtTitle; }
    EditingBox *editingBox() const { return m_editingBox; }
    PreviewBox *previewBox() const { return m_previewBox; }
    MarkupHighlighter *highlighter() const { return m_highlighter; }

    // The state of the marker buttons; showFlags presses each button
    // exactly while its flag is on.
    LanguageFlags &flags() { return m_flags; }
    void showFlags();
    // The colour boxes and OK take input, or are greyed out.
    void setColourEntryEnabled(bool enabled);

    // Zooms the text of both boxes by steps points from the window's font;
    // 0 gives them that font again. Nothing moves or resizes.
    void zoom(int steps, const QFont &windowFont);

    // The editing box's faults may have changed since its description was
    // last told.
    void setDescriptionPending() { m_descriptionPending = true; }
    // Tells assistive technology of the faults in the editing box, when they
    // may have changed since it last did.
    void describeFaults();
    // Colours the lines that the editing box shows, those of a long write
    // left waiting included.
    void colourShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Language m_language;
    QPushButton *m_cmdLeftJus = nullptr;
    QPushButton *m_cmdRightJus = nullptr;
    QPushButton *m_cmdCent = nullptr;
    QPushButton *m_cmdColor = nullptr;
    std::array<QLineEdit *, 3> m_txtColor{};
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCopy = nullptr;
    QLineEdit *m_txtTitle = nullptr;
    EditingBox *m_editingBox = nullptr;
    QWidget *m_editingViewport = nullptr;
    PreviewBox *m_previewBox = nullptr;
    MarkupHighlighter *m_highlighter = nullptr;

    LanguageFlags m_flags;
    // Points added to the text size of both boxes.
    int m_zoom = 0;
    bool m_descriptionPending = false;
    // The colour box whose focusing click has not been released yet.
    QLineEdit *m_selectOnRelease = nullptr;
};
