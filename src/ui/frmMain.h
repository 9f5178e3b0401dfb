#pragma once

// The program's only window. Its controls hold the whole schema: the folder
// and name, the font, and per language the title, the marked-up body and its
// in-game preview on a tab of its own. Each handler reads the controls,
// runs the core's rules and writes the result back.

#include "markup/Commands.h"
#include "markup/Language.h"
#include "schema/LoadTarget.h"
#include "schema/SchemaDocument.h"

#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class FindDialog;
class ProblemsDialog;
struct Finding;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class LanguageDictionary;
class MarkupHighlighter;
class QMenu;
class SpellingDictionaries;
class PreviewFollower;
class QPushButton;
class QTimer;
class RecoveryKeeper;
struct UnreadableRecoveryCopy;
class EditingBox;
class PreviewBox;
class RichTextBox;
class TabControl;
class WindowServices;

class frmMain : public QWidget, private LoadTarget
{
    Q_OBJECT

public:
    // services shows the window's dialogs and stays the caller's; without
    // one the window shows Qt's own.
    explicit frmMain(WindowServices *services = nullptr, QWidget *parent = nullptr);
    ~frmMain() override;

    // Writes the schema in the controls to the folder filename under
    // SchemaName. Reports a failure itself and returns whether it saved.
    bool Save(const QString &SchemaName, const QString &filename);
    // Reads the schema from the folder filename under SchemaName into the
    // font, title and editing boxes. Reports a failure itself.
    void Load(const QString &SchemaName, const QString &filename);

    // Opens a schema file given by its path, as a file named on the command
    // line or dropped on the window: the folder and name boxes take it as the
    // chooser splits a path, and it loads as Load Schema does, after asking
    // when there is unsaved work. A file that does not exist yet begins a new
    // schema there, with no message.
    void openSchemaFile(const QString &path);

    // Offers, newest first, the recovery copies that runs which did not end
    // cleanly left, until one is restored; returns whether one was. Restored
    // work counts as unsaved until it is saved or a load replaces it.
    bool offerRecovery();
    // The session is ending: writes the unsaved work to the recovery copy now
    // and keeps it for the next start. Until the next change, the window then
    // closes without asking. Nothing when the copy holds the work, else why
    // it could not be written.
    std::optional<QString> keepForNextStart();

protected:
    void closeEvent(QCloseEvent *event) override;
    // The first show begins loading the dictionaries.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createPage(Language language);
    void setFocusOrder();
    void connectHandlers();

    bool cmdSave_Click();
    void cmdLoad_Click();
    void cmdLoc_Click();
    void cmdLeftJus_Click(int Index);
    void cmdCent_Click(int Index);
    void cmdRightJus_Click(int Index);
    void cmdColor_Click(int Index);
    void cmdOK_Click(int Index);
    void cmdCopy_Click(int Index);
    void rtbText_KeyPress(int Index, int &code);
    void rtbText_Change(int Index);
    // Puts the spelling of a misspelt word under the menu's position ahead
    // of the editing box's usual actions: the suggestions, then Add to
    // Dictionary.
    void rtbText_ContextMenu(int Index, QMenu *menu, int position);

    // What Load writes, through the same seam as a load into a document.
    void selectFont(qsizetype index) override;
    void setFontName(const QString &name) override;
    void setTitle(Language language, const QString &title) override;
    void setBody(Language language, const QString &body) override;

    void justify(Justification justification, int Index);
    // Zooms the text of both boxes of the page in front by steps points; 0
    // gives them the window's size again. Nothing moves or resizes.
    void zoomPage(int steps);
    // Presses each marker button of the language exactly while its flag is on.
    void showFlags(int Index);
    void applyEdit(int Index, const MarkupEdit &edit);
    void setColourEntryEnabled(int Index, bool enabled);
    // The red, green and blue boxes of a language's page.
    std::array<QLineEdit *, 3> colourBoxes(Language language) const;

    // The schema as the controls show it now, under the name and folder of
    // txtName and txtLoc.
    SchemaDocument currentDocument() const;
    // The window holds unsaved work while its font, a title or a body
    // differs from how it stood at start or after the last successful save
    // or complete load.
    bool hasUnsavedWork() const;
    // Notes whether the body of the editing box Index, the title of
    // language Index or the font now differs from how it was last stored,
    // comparing that text alone and its length first.
    void noteBody(int Index);
    void noteTitle(int Index);
    void noteFont();
    // Whether saving may go on to path: always for a new file or the one this
    // window last loaded whole or saved; for another existing file only when
    // the writer agrees to replace it.
    bool mayReplace(const QString &path, const QString &SchemaName);
    void markUnchanged();
    void updateModified();
    // Tells assistive technology of the faults in the editing box Index,
    // when they may have changed since it last did.
    void describeFaults(int Index);
    // The description of an editing box told anew once typing pauses, or
    // sooner when assistive technology asks for it.
    void describeFaultsLater(int Index);
    // Names each recovery copy that could not be read, to keep aside or
    // delete.
    void offerUnreadableCopies(std::vector<UnreadableRecoveryCopy> &unreadable);
    // Fills every control from a recovery copy's document.
    void restoreDocument(const SchemaDocument &document);

    QRect place(int left, int top, int width, int height) const;
    QRect placeOnPage(QWidget *page, int left, int top, int width, int height) const;

    // The find and replace dialog, made when it is first wanted.
    FindDialog *findDialog();
    // Marks each language's page tab while the checks of the entry find a
    // problem in that language; run once per turn of the event loop after a
    // change of a body or a title.
    void updateEntryMarks();
    // The list of every problem of the entry (F8), made when first wanted;
    // choosing one goes to its page and selects its place.
    void showProblems();
    void goToFinding(const Finding &finding);
    // Every problem of the entry; its spelling once every dictionary has
    // loaded, so that the checks never wait for one.
    QList<Finding> entryFindings() const;

    // Loads each language's dictionary on a worker thread and hands it to
    // the language's editing box as it arrives.
    void loadDictionaries();
    void useDictionary(Language language, std::shared_ptr<const LanguageDictionary> dictionary);
    // Replaces the misspelt word [position, position + length) of a box's
    // document with a suggestion, as one edit.
    void replaceWord(int Index, int position, const QString &word, const QString &suggestion);
    void addToDictionary(int Index, const QString &word);

    WindowServices *m_services;
    std::unique_ptr<WindowServices> m_ownServices;

    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *txtLoc = nullptr;
    QPushButton *cmdLoc = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtName = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *cboFont = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdLoad = nullptr;
    TabControl *tabMain = nullptr;

    std::array<QPushButton *, LanguageCount> cmdLeftJus{};
    std::array<QPushButton *, LanguageCount> cmdRightJus{};
    std::array<QPushButton *, LanguageCount> cmdCent{};
    std::array<QPushButton *, LanguageCount> cmdColor{};
    std::array<QLabel *, 3 * LanguageCount> Label5{};
    std::array<QLineEdit *, 3 * LanguageCount> txtColor{};
    std::array<QPushButton *, LanguageCount> cmdOK{};
    std::array<QPushButton *, LanguageCount> cmdCopy{};
    std::array<QLabel *, LanguageCount> Label3{};
    std::array<QLineEdit *, LanguageCount> txtTitle{};
    std::array<RichTextBox *, 2 * LanguageCount> rtbText{};
    // The same boxes by kind: rtbText(i) and rtbText(i + 4) of language i.
    std::array<EditingBox *, LanguageCount> m_editingBoxes{};
    std::array<PreviewBox *, LanguageCount> m_previewBoxes{};

    std::array<MarkupHighlighter *, LanguageCount> m_highlighters{};
    std::array<LanguageFlags, LanguageCount> m_flags{};
    // Points added to the text size of each language's two boxes.
    std::array<int, LanguageCount> m_zoom{};
    SchemaDocument m_lastStored;
    // Which bodies and titles, and whether the font, differ from
    // m_lastStored.
    std::array<bool, LanguageCount> m_bodyDiffers{};
    std::array<bool, LanguageCount> m_titleDiffers{};
    bool m_fontDiffers = false;
    // Refreshes the previews as they are shown or read; a child of the window.
    PreviewFollower *m_previews = nullptr;
    // The editing boxes whose accessible description may be out of date,
    // and what brings them up to date once per turn of the event loop.
    std::array<bool, LanguageCount> m_descriptionPending{};
    QTimer *m_descriptions = nullptr;
    // The canonical path of the file last loaded whole or saved; empty before.
    QString m_currentFile;
    // The colour box whose focusing click has not been released yet.
    QLineEdit *m_selectOnRelease = nullptr;
    // Holds a recovery copy of the unsaved work; a child of the window.
    RecoveryKeeper *m_recovery = nullptr;
    // The controls hold work restored from a recovery copy and not saved yet.
    bool m_restored = false;
    // A child of the window; nothing until Ctrl+F or F3 first needs it.
    FindDialog *m_find = nullptr;
    // Runs updateEntryMarks once for all the changes of one turn of the
    // event loop; a child of the window.
    QTimer *m_entryMarks = nullptr;
    // A child of the window; nothing until F8 first needs it.
    ProblemsDialog *m_problems = nullptr;
    // Shared by the windows of the program that look for dictionaries in the
    // same places; nothing until the window is first shown.
    std::shared_ptr<SpellingDictionaries> m_dictionaries;
    // How many languages' dictionaries have arrived, usable or not; each
    // arrives once.
    std::size_t m_dictionariesArrived = 0;
    bool allDictionariesArrived() const { return m_dictionariesArrived == LanguageCount; }
};
