#pragma once

// The window's one way to the modal dialogs: the message box, the question
// before closing a changed window, and the file dialog of the schema
// location chooser. This class shows Qt's dialogs; a test puts a subclass in
// its place that answers them itself.

#include <QString>

class QWidget;

enum class SaveChangesAnswer
{
    Save,
    Discard,
    Cancel
};

class WindowServices
{
public:
    virtual ~WindowServices();

    // A modal message box with text, title and a single OK button.
    virtual void showMessage(QWidget *parent, const QString &title, const QString &text);

    // Asks whether to save the changed schema before the window closes.
    virtual SaveChangesAnswer askSaveChanges(QWidget *parent);

    // The full path of the schema file chosen in the file dialog, in the
    // platform's native separators; empty when the user cancelled.
    virtual QString chooseSchemaFile(QWidget *parent);
};

// The title of every message box but the colour check's.
inline constexpr QStringView MessageTitle = u"The Scrivant";
inline constexpr QStringView SaveChangesQuestion = u"Save changes to the schema before closing?";
inline constexpr QStringView ChooserTitle = u"Choose a schema location and name";
inline constexpr QStringView ChooserFilter = u"Schemas (*.sch)";
inline constexpr QStringView ChooserSuffix = u"sch";
