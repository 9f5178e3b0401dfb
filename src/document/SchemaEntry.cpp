/*
 * Keeps one document being edited beside a copy of its stored state, and turns edits into signals.
 * A setter drops an equal value; otherwise it writes the field, refreshes the differs flag if the
 * field has one, and calls fieldChanged(). Saving, loading and restoring also replace m_file and
 * call watchFile(), which moves the watch there and compares the file at once. m_modified and
 * m_fileChanged hold the last announced answers, so their own signals go out only when the answer
 * flips.
 */
#include "document/SchemaEntry.h"

#include "schema/DocumentLoadTarget.h"
#include "schema/RecoveryCopy.h"
#include "schema/SchemaLoader.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <algorithm>

namespace {

bool anyOf(const std::array<bool, LanguageCount> &flags)
{
    return std::find(flags.cbegin(), flags.cend(), true) != flags.cend();
}

// Most changes differ in length, and need no comparison of characters.
bool differ(const QString &a, const QString &b)
{
    return a.size() != b.size() || a != b;
}

} // namespace

// Both copies start equal, which is why every differs flag can start false.
SchemaEntry::SchemaEntry(const SchemaDocument &initial, QObject *parent)
    : QObject(parent), m_document(initial), m_stored(initial)
{}

// Neither the folder nor the name has a differs flag, so updateModified() comes to the same answer
// after they change.
void SchemaEntry::setFolder(const QString &folder)
{
    if (m_document.folder == folder)
        return;
    m_document.folder = folder;
    fieldChanged(EntryField::Folder, Language::English);
}

void SchemaEntry::setSchemaName(const QString &schemaName)
{
    if (m_document.schemaName == schemaName)
        return;
    m_document.schemaName = schemaName;
    fieldChanged(EntryField::SchemaName, Language::English);
}

void SchemaEntry::setFontName(const QString &fontName)
{
    if (m_document.fontName == fontName)
        return;
    m_document.fontName = fontName;
    // Set before fieldChanged(), because updateModified() reads it there.
    m_fontDiffers = fontName != m_stored.fontName;
    fieldChanged(EntryField::Font, Language::English);
}

void SchemaEntry::setTitle(Language language, const QString &title)
{
    QString &current = m_document.entry(language).title;
    if (!differ(current, title))
        return;
    current = title;
    // Compared with the stored title, not the previous one: stored "A", changed to "B" and back to
    // "A", gives true and then false.
    m_titleDiffers[std::size_t(indexOf(language))] = differ(title, m_stored.entry(language).title);
    fieldChanged(EntryField::Title, language);
}

void SchemaEntry::setBody(Language language, const QString &body)
{
    QString &current = m_document.entry(language).body;
    if (!differ(current, body))
        return;
    current = body;
    m_bodyDiffers[std::size_t(indexOf(language))] = differ(body, m_stored.entry(language).body);
    fieldChanged(EntryField::Body, language);
}

// Slots run between the fields, so a listener can see a document that is part old and part new.
void SchemaEntry::setDocument(const SchemaDocument &document)
{
    setFolder(document.folder);
    setSchemaName(document.schemaName);
    setFontName(document.fontName);
    for (const LanguageInfo &info : Languages) {
        setTitle(info.language, document.entry(info.language).title);
        setBody(info.language, document.entry(info.language).body);
    }
}

void SchemaEntry::markSaved(const QString &path)
{
    markStored(storedFileAt(path));
}

SchemaEntry::LoadOutcome SchemaEntry::applyLoad(const LoadResult &result,
                                                const QStringList &fontList, const QString &path)
{
    if (result.sections.isEmpty() && result.failed)
        return LoadOutcome::Nothing;
    // Loading into a copy keeps the present value of what the load does not reach, and lets
    // setDocument() announce just the real differences.
    SchemaDocument loaded = m_document;
    DocumentLoadTarget target(loaded, fontList);
    ::applyLoad(result, target);
    setDocument(loaded);
    // m_stored stays as it was, so the differs flags still compare with the earlier stored state.
    if (result.failed) {
        // What stands in the entry now is in no file.
        m_file = {};
        watchFile();
        emit stateChanged();
        return LoadOutcome::Partial;
    }
    markStored(storedFileAt(path));
    return LoadOutcome::Loaded;
}

void SchemaEntry::restore(const RecoveryCopy &copy)
{
    // Set before the fields, since each setter updates the modified state.
    m_restored = true;
    setDocument(copy.document);
    // A file changed since the copy was written holds someone else's work.
    m_file = isUnchanged(copy.file) ? copy.file : StoredFile();
    watchFile();
    // Needed when the copy equals the document: no setter gets as far as fieldChanged() then, yet
    // the entry now counts as modified.
    updateModified();
    emit stateChanged();
}

void SchemaEntry::fieldChanged(EntryField field, Language language)
{
    // A slot of changed() still sees the old isModified(); stateChanged() comes after it is
    // updated.
    emit changed(field, language);
    updateModified();
    emit stateChanged();
}

void SchemaEntry::markStored(const StoredFile &file)
{
    // The flags below may be cleared without comparing because the two documents are now the same.
    m_stored = m_document;
    m_bodyDiffers.fill(false);
    m_titleDiffers.fill(false);
    m_fontDiffers = false;
    m_restored = false;
    m_file = file;
    watchFile();
    updateModified();
    emit stateChanged();
}

void SchemaEntry::watchFile()
{
    if (!m_watcher && !m_file.isNone()) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &SchemaEntry::checkFile);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &SchemaEntry::checkFile);
    }
    if (m_watcher) {
        const QStringList watched = m_watcher->files() + m_watcher->directories();
        // removePaths() warns when it is given an empty list.
        if (!watched.isEmpty())
            m_watcher->removePaths(watched);
        if (!m_file.isNone())
            m_watcher->addPaths({m_file.path, QFileInfo(m_file.path).path()});
    }
    // A change made before the watch began sends no signal, so the file is compared here. With no
    // file this clears an earlier changed state.
    checkFile();
}

void SchemaEntry::checkFile()
{
    const bool changed = !m_file.isNone() && !isUnchanged(m_file);
    // A file made anew at the place is watched again, for writes in place.
    if (m_watcher && !m_file.isNone() && m_watcher->files().isEmpty() &&
        QFileInfo::exists(m_file.path))
        m_watcher->addPath(m_file.path);
    if (changed == m_fileChanged)
        return;
    m_fileChanged = changed;
    emit fileChangedChanged(changed);
    emit stateChanged();
}

void SchemaEntry::updateModified()
{
    const bool modified =
        m_restored || m_fontDiffers || anyOf(m_bodyDiffers) || anyOf(m_titleDiffers);
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}
