#pragma once

// The program's only window. Its controls show the schema entry and write to
// it: the folder and name, the font, and per language the title, the
// marked-up body and its in-game preview on a tab of its own. Each handler
// reads the controls, runs the core's rules and writes the result back; the
// previews, the checks, the recovery copy and the descriptions follow the
// entry.

#include "document/SchemaEntry.h"
#include "markup/Commands.h"
#include "markup/Language.h"
#include "schema/SchemaDocument.h"
#include "ui/WindowFacts.h"

#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class FindDialog;
class LanguagePage;
struct LoadResult;
class ProblemsDialog;
class ProjectWindow;
struct Finding;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class LanguageDictionary;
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
class WindowProject;

class frmMain : public QWidget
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

    // Opens the project view on folder beside the window (Ctrl+Shift+O asks
    // for the folder): every schema under it, which open here when chosen.
    void openProjectView(const QString &folder);
    // Nothing until the project view is first opened.
    ProjectWindow *projectView() const { return m_projectView; }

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

private:
    void createControls();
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

    // Writes a field of the entry into the control that shows it, where the
    // control shows something else.
    void showField(EntryField field, Language language);
    // The entry's field has changed: the views that follow it learn of it.
    void entryChanged(EntryField field, Language language);
    // Loads the file at path, read already into result, into the entry, and
    // reports a failure.
    void applyLoad(const LoadResult &result, const QString &path);
    // Every editing box starts an undo history of its own text.
    void startHistories();

    // The controls of the language with index Index, 0 to 3.
    LanguagePage &page(int Index) const;
    LanguagePage &page(Language language) const { return page(indexOf(language)); }
    // The box of the rtbText array at index: the editing box of the
    // language with that index, or for index 4 to 7 the preview box of
    // the language with index - 4.
    RichTextBox *rtbText(int index) const;
    QLineEdit *txtTitle(int Index) const;

    void justify(Justification justification, int Index);
    // Zooms the text of both boxes of the page in front by steps points; 0
    // gives them the window's size again. Nothing moves or resizes.
    void zoomPage(int steps);
    void applyEdit(int Index, const MarkupEdit &edit);

    // The schema as the controls show it now.
    const SchemaDocument &currentDocument() const { return m_entry->document(); }
    // The window holds unsaved work while its entry does.
    bool hasUnsavedWork() const { return m_entry->isModified(); }
    // Whether saving may go on to path: always for a new file or the one the
    // entry belongs to; for another existing file only when the writer
    // agrees to replace it.
    bool mayReplace(const QString &path, const QString &folder, const QString &SchemaName);
    // The description of an editing box told anew once typing pauses, or
    // sooner when assistive technology asks for it: the one place where the
    // description catches up with the entry before it is read.
    void describeFaultsLater(int Index);
    // The page tabs' tool tip: their own, then while they last that the
    // entry's file was changed by another program and that the recovery copy
    // cannot be written, with why.
    void showTabNotes();
    // Names each recovery copy that could not be read, to keep aside or
    // delete.
    void offerUnreadableCopies(std::vector<UnreadableRecoveryCopy> &unreadable);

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
    // Opens the schema file at path as openSchemaFile does, and goes to the
    // finding's place once it holds that file as it was read.
    void openFinding(const QString &path, const Finding &finding);
    // Every problem of the entry; its spelling, unless spelling is false,
    // once every dictionary has loaded, so that the checks never wait for one.
    QList<Finding> entryFindings(bool spelling = true) const;

    // Loads each language's dictionary on a worker thread and hands it to
    // the language's editing box as it arrives.
    void loadDictionaries();
    void useDictionary(Language language, std::shared_ptr<const LanguageDictionary> dictionary);
    // Replaces the misspelt word [position, position + length) of a box's
    // document with a suggestion, as one edit.
    void replaceWord(int Index, int position, const QString &word, const QString &suggestion);
    void addToDictionary(int Index, const QString &word);
    // Appends word to the project's word list of the box's language, and
    // spells it right from now on.
    void addToProjectWordList(int Index, const QString &word);
    // Every editing box that spells with dictionary spells again.
    void respell(const std::shared_ptr<const LanguageDictionary> &dictionary);
    // Finds the schema's project for the folder in the entry, reading it
    // again with reread; a project that is another or reads otherwise is
    // spelt and checked with from now on.
    void followProject(bool reread);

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

    // Children of the window, in Language order.
    std::array<LanguagePage *, LanguageCount> m_pages{};
    // The entry that the controls show; a child of the window.
    SchemaEntry *m_entry = nullptr;
    // Refreshes the previews as they are shown or read; a child of the window.
    PreviewFollower *m_previews = nullptr;
    // What brings the editing boxes' descriptions up to date once typing
    // pauses.
    QTimer *m_descriptions = nullptr;
    // Holds a recovery copy of the unsaved work; a child of the window.
    RecoveryKeeper *m_recovery = nullptr;
    // A child of the window; nothing until Ctrl+F or F3 first needs it.
    FindDialog *m_find = nullptr;
    // Runs updateEntryMarks once for all the changes of one turn of the
    // event loop; a child of the window.
    QTimer *m_entryMarks = nullptr;
    // A child of the window; nothing until F8 first needs it.
    ProblemsDialog *m_problems = nullptr;
    // A window of its own, beside this one; nothing until first opened.
    ProjectWindow *m_projectView = nullptr;
    struct TabNotes
    {
        QString toolTip;     // the tabs' own
        QString copyFailure; // why the recovery copy cannot be written, if it cannot
    } m_tabNotes;
    // Shared by the windows of the program that look for dictionaries in the
    // same places; nothing until the window is first shown.
    std::shared_ptr<SpellingDictionaries> m_dictionaries;
    // How many languages' dictionaries have arrived, usable or not; each
    // arrives once.
    std::size_t m_dictionariesArrived = 0;
    bool allDictionariesArrived() const { return m_dictionariesArrived == LanguageCount; }
    // Counts the loads of dictionaries: one that another load has replaced
    // before it arrives is not used.
    int m_dictionaryLoads = 0;
    // The tool tips of the editing boxes and of the folder box without what
    // the dictionaries and the project add to them.
    std::array<QString, LanguageCount> m_boxToolTips;
    QString m_folderToolTip;
    // The project of the schema, if any.
    std::unique_ptr<WindowProject> m_project;
};
