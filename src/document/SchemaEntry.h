#pragma once

// The schema entry that a window edits: the document, the state it was last
// stored or loaded as, whether it holds unsaved work, and the schema file it
// belongs to. Every change of a field is announced with the field and its
// language, so that the controls that show the entry and the views that
// follow it (previews, checks, the recovery copy) need no copy of their own.

#include "schema/SchemaDocument.h"
#include "schema/StoredFile.h"

#include <QObject>
#include <QStringList>
#include <array>

class QFileSystemWatcher;
struct LoadResult;
struct RecoveryCopy;

enum class EntryField
{
    Folder,
    SchemaName,
    Font,
    Title, // of one language
    Body,  // of one language
};

class SchemaEntry : public QObject
{
    Q_OBJECT

public:
    // Starts as initial, stored as it stands and belonging to no file.
    explicit SchemaEntry(const SchemaDocument &initial, QObject *parent = nullptr);

    const SchemaDocument &document() const { return m_document; }
    // The document as it was last stored or loaded whole, or as it started.
    const SchemaDocument &stored() const { return m_stored; }
    // Whether the font, a title or a body differs from how it was stored, or
    // the entry was restored from a recovery copy and not stored since. The
    // folder and name only say where the schema goes: no work to lose.
    bool isModified() const { return m_modified; }
    bool isRestored() const { return m_restored; }
    // The file that the entry was last loaded whole from or saved to; no
    // file before, and after a load that stopped part way.
    const StoredFile &file() const { return m_file; }
    // Whether the entry's file no longer stands as it was stored or loaded:
    // another program wrote, replaced or removed it since. Found by watching
    // the file and its folder as the event loop turns, and looked at anew by
    // checkFile(); nothing is ever reloaded.
    bool isFileChanged() const { return m_fileChanged; }
    // Looks at the entry's file now, as Save does before it replaces it.
    void checkFile();

    // Each announces the change, and nothing when the field holds text already.
    void setFolder(const QString &folder);
    void setSchemaName(const QString &schemaName);
    void setFontName(const QString &fontName);
    void setTitle(Language language, const QString &title);
    void setBody(Language language, const QString &body);
    // Sets every field that differs, in the order of loading: the folder,
    // the name, the font, then per language the title and the body.
    void setDocument(const SchemaDocument &document);

    // The document was saved to the file at path: it is stored as it stands
    // and belongs to that file.
    void markSaved(const QString &path);

    // What a load of the file at path did to the entry.
    enum class LoadOutcome
    {
        Loaded,  // every language: stored as loaded, belonging to the file
        Partial, // the languages before the section that did not fit; no file
        Nothing, // the file could not be read or held no section: unchanged
    };
    // Writes a load's result into the entry, section by section as far as
    // each got, with the font as fontList spells it, or as the file does
    // where the list lacks it.
    LoadOutcome applyLoad(const LoadResult &result, const QStringList &fontList,
                          const QString &path);

    // Takes the work of a recovery copy. It counts as unsaved until it is
    // stored, and belongs to the file the copy was written for while that
    // file stands as it did then.
    void restore(const RecoveryCopy &copy);

signals:
    // A field changed; language is English for the fields of the whole entry.
    void changed(EntryField field, Language language);
    // The modified state, the stored state or the file changed, or a field did.
    void stateChanged();
    void modifiedChanged(bool modified);
    void fileChangedChanged(bool changed);

private:
    void fieldChanged(EntryField field, Language language);
    void markStored(const StoredFile &file);
    void updateModified();
    // Watches the entry's file from now on.
    void watchFile();

    SchemaDocument m_document;
    SchemaDocument m_stored;
    // Which bodies and titles, and whether the font, differ from m_stored.
    std::array<bool, LanguageCount> m_bodyDiffers{};
    std::array<bool, LanguageCount> m_titleDiffers{};
    bool m_fontDiffers = false;
    bool m_restored = false;
    bool m_modified = false;
    StoredFile m_file;
    bool m_fileChanged = false;
    // Watches the file, for writes in place, and its folder, for a file
    // replaced, removed or made anew there: a replace ends the watch on the
    // file itself. Made when the entry first belongs to a file.
    QFileSystemWatcher *m_watcher = nullptr;
};
