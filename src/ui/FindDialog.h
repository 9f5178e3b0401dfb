#pragma once

// The window's find and replace dialog. It looks for its text in the editing
// boxes and, with "Titles too", the title boxes of all four languages or of
// the language in front, selects each match in its box with the language's
// page in front, and replaces matches; the markup rules of what matches are
// the core's (markup/FindText.h). It stays open beside the window and asks
// nothing: a line of its own tells what it did.

#include "markup/FindText.h"
#include "markup/Language.h"

#include <QDialog>
#include <QPointer>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class EditingBox;
class SchemaEntry;
class TabControl;

class FindDialog : public QDialog
{
    Q_OBJECT

public:
    // The texts are the entry's, which the boxes show; the boxes are the
    // window's, by language, and the dialog only selects in them and writes
    // them.
    FindDialog(TabControl *tabMain, const SchemaEntry &entry,
               const std::array<EditingBox *, LanguageCount> &bodies,
               const std::array<QLineEdit *, LanguageCount> &titles, QWidget *parent);
    ~FindDialog() override;

    // Brings the dialog to the front with its text to find selected; a
    // selection in the box last worked in becomes that text when it holds
    // no line end and no break marker (makesFindQuery). Find Next is the
    // dialog's default button: Enter in its boxes finds the next match.
    void showFind();
    // Selects the next or the previous match from the selection in the box
    // last worked in, going on through the other boxes in page order and
    // round from the last to the first. Without text to find they only
    // bring the dialog to the front.
    void findNext();
    void findPrevious();

private:
    // One box that is searched: a language's title or body.
    struct Field
    {
        int language = 0;
        bool title = false;

        // Boxes in the order of the pages and, on a page, from the top.
        int order() const { return 2 * language + (title ? 0 : 1); }
        friend bool operator==(const Field &, const Field &) = default;
    };
    // Where the search goes on from: a field and its selection.
    struct Place
    {
        Field field;
        TextSpan selection;
    };

    void createControls();
    FindQuery query() const;
    QList<Field> fieldsInScope() const;
    Place currentPlace() const;
    QString textOf(Field field) const;
    QWidget *boxOf(Field field) const;
    std::optional<Field> fieldOf(const QWidget *box) const;
    TextSpan selectionIn(Field field) const;
    void select(Field field, TextSpan span);
    // Write a replaced text as one undo step of the box. After a single
    // replacement of changed, the caret stands behind the replacement.
    void write(Field field, const QString &text, TextSpan changed, const QString &replacement);
    void writeWhole(Field field, const QString &text);

    // Selects the next match forwards or backwards; the status it leaves
    // says what it found.
    bool find(bool forward);
    void replaceOne();
    void replaceEvery();
    void setStatus(const QString &text);

    TabControl *m_tabMain;
    const SchemaEntry &m_entry;
    std::array<EditingBox *, LanguageCount> m_bodies;
    std::array<QLineEdit *, LanguageCount> m_titles;
    // The title or editing box the user or the dialog last worked in.
    QPointer<QWidget> m_last;
    QMetaObject::Connection m_followFocus;

    QLineEdit *m_find = nullptr;
    QLineEdit *m_replace = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWords = nullptr;
    QCheckBox *m_titlesToo = nullptr;
    QRadioButton *m_allLanguages = nullptr;
    QRadioButton *m_currentLanguage = nullptr;
    QPushButton *m_findNext = nullptr;
    QPushButton *m_findPrevious = nullptr;
    QPushButton *m_replaceButton = nullptr;
    QPushButton *m_replaceAll = nullptr;
    QPushButton *m_close = nullptr;
    QLabel *m_status = nullptr;
};
