#pragma once

// The window's one way to the modal dialogs: the message box, the questions
// before work is lost or a file replaced, the offer to restore a recovery
// copy, and the file dialog of the schema location chooser. This class shows
// Qt's dialogs; a test puts a subclass in its place that answers them itself.

#include <QString>

class QDateTime;
class QWidget;

enum class SaveChangesAnswer
{
    Save,
    Discard,
    Cancel
};

enum class RestoreAnswer
{
    Restore,
    Discard
};

enum class UnreadableCopyAnswer
{
    Keep,
    Delete
};

class WindowServices
{
public:
    virtual ~WindowServices();

    // A modal message box with text, title and a single OK button; detail,
    // when there is one, stands under the text and says what happened.
    virtual void showMessage(QWidget *parent, const QString &title, const QString &text,
                             const QString &detail);
    void showMessage(QWidget *parent, const QString &title, const QString &text)
    {
        showMessage(parent, title, text, QString());
    }

    // Asks whether to save the changed schema before the window closes.
    virtual SaveChangesAnswer askSaveChanges(QWidget *parent);

    // Asks whether to drop the unsaved changes and load schemaName; true for
    // Discard. Cancel is the default.
    virtual bool askDiscardAndLoad(QWidget *parent, const QString &schemaName);

    // Asks whether to replace the existing schema file schemaName in folder;
    // true for Yes. No is the default.
    virtual bool askReplace(QWidget *parent, const QString &folder, const QString &schemaName);

    // Asks whether to replace the schema file schemaName in folder, which
    // another program changed since the window opened or saved it; true for
    // Yes. No is the default.
    virtual bool askReplaceChanged(QWidget *parent, const QString &folder,
                                   const QString &schemaName);

    // Asks question, whether copying a text may replace the texts it names;
    // true for Replace. Cancel is the default.
    virtual bool askCopy(QWidget *parent, const QString &question);

    // Offers the recovery copy that a run which did not end cleanly left;
    // text says what the copy holds.
    virtual RestoreAnswer askRestore(QWidget *parent, const QString &text);

    // Names a recovery copy that could not be read; text says which and
    // detail why. Keep sets it aside, Delete removes it.
    virtual UnreadableCopyAnswer askUnreadableCopy(QWidget *parent, const QString &text,
                                                   const QString &detail);

    // The full path of the schema file chosen in the file dialog, in the
    // platform's native separators; empty when the user cancelled. The
    // dialog opens in folder, when it is one, with name filled in.
    virtual QString chooseSchemaFile(QWidget *parent, const QString &folder, const QString &name);

    // The folder chosen for the project view, opening in start when it is
    // one; empty when the user cancelled.
    virtual QString chooseProjectFolder(QWidget *parent, const QString &start);
};

// The title of every message box but the colour check's.
inline constexpr QStringView MessageTitle = u"The Scrivant";
inline constexpr QStringView SaveChangesQuestion = u"Save changes to the schema before closing?";
inline constexpr QStringView ChooserTitle = u"Choose a schema location and name";
inline constexpr QStringView ChooserFilter = u"Schemas (*.sch)";
inline constexpr QStringView ChooserSuffix = u"sch";
inline constexpr QStringView ProjectChooserTitle = u"Choose a folder of schemas";

// "Discard the unsaved changes and load <name>.sch?"
QString discardAndLoadQuestion(const QString &schemaName);
// "<folder>/<name>.sch already exists. Do you want to replace it?", the folder
// as the box holds it.
QString replaceQuestion(const QString &folder, const QString &schemaName);
// "<folder>/<name>.sch was changed by another program since it was opened.
// Replace it?", the folder as the box holds it.
QString replaceChangedQuestion(const QString &folder, const QString &schemaName);
// The page tabs' tool tip while the file at path stands changed: "<path> was
// changed by another program since it was opened or saved. Save Schema asks
// before replacing it; Load Schema reads it as it is now."
QString fileChangedNote(const QString &path);
// "The Scrivant did not close properly. It kept a recovery copy of <name>.sch,
// written on <date> at <time>. Restore it, or discard it?"
QString restoreQuestion(const QString &schemaName, const QDateTime &writtenAt);
// "The Scrivant found a recovery copy that could not be read: <path>. Keep it
// aside in <folder>, or delete it?"
QString unreadableCopyQuestion(const QString &path, const QString &asideFolder);

// Told once when the recovery copy cannot be written, with the reason under
// it; the page tabs' tool tip says so while it lasts.
inline constexpr QStringView CopyFailingMessage =
    u"Your unsaved changes cannot be kept safe until you save them.";
// "The word "<word>" could not be added to the dictionary."
QString wordNotAddedMessage(const QString &word);
