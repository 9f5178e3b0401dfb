#pragma once

// Every schema file under a folder, one row each: its path relative to the
// folder, its English title, the state of each translation, and its numbers
// of errors and warnings as scrivant-check counts them. The files are found,
// read and checked on worker threads; rows fill in as their results come,
// and progress tells how far. The model follows the tree on disk through its
// folders (the system watches a folder, not each file): a new file gets a
// row, a removed one loses it, and only a file whose size or modification
// time changed is read again.

#include "projectview/ProjectChecks.h"
#include "projectview/ProjectScan.h"

#include <QAbstractTableModel>
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <array>
#include <memory>
#include <vector>

struct ProjectEntry
{
    QString path;                   // as the walk gives it, under the model's folder
    QString relative;               // to the model's folder
    QString shown;                  // relative, as it is shown (see shownPath)
    FileStamp stamp;                // as it stood when last read, or when found
    std::optional<QString> failure; // a folder that could not be read
    bool read = false;
    bool loaded = false;
    SchemaDocument document;
    std::array<FilePosition, 2 * LanguageCount> starts{}; // see EntryRead
    // Everything that the checks of the file found, and the checks across
    // entries.
    QList<Problem> fileProblems;
    QList<Problem> acrossProblems;
    // What scrivant-check reports of them: neither ignored nor accepted.
    QList<Problem> problems;
    std::array<TranslationState, LanguageCount - 1> states{};
    int errors = 0;
    int warnings = 0;
    // Which read of the file the row waits for.
    quint64 ticket = 0;
};

class ProjectModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        PathColumn,
        TitleColumn,
        FrenchColumn,
        GermanColumn,
        ItalianColumn,
        ErrorsColumn,
        WarningsColumn,
        ColumnCount
    };
    enum Role
    {
        // What the column sorts by: the texts, the state's order, the count
        // (-1 while unread).
        SortRole = Qt::UserRole,
        // Whether the row is the entry open in the main window.
        OpenRole,
    };

    explicit ProjectModel(QObject *parent = nullptr);
    ~ProjectModel() override;

    // Lists the schema files under folder, in place of those listed before.
    void open(const QString &folder);
    QString folder() const { return m_root; }

    // The project's checks, with which every entry is checked again. The
    // folders' settings found already stay until the folder is opened again.
    void setChecks(const ProjectChecks &checks);
    const ProjectChecks &checks() const { return m_given; }
    // The same checks with these dictionaries for spelling.
    void setSpelling(std::shared_ptr<const SpellingDictionaries> spelling);

    // The file at path (any spelling of it) was written: it is read again
    // when it changed, and listed when it is new.
    void fileWritten(const QString &path);
    // Looks at every file again, reading those whose size or modification
    // time changed: what the folders tell nothing of, such as a file written
    // over in place, is found so too.
    void refresh();
    // Marks the row of the file at path (any spelling of it); nothing marked
    // for an empty path or a file not listed.
    void setOpenFile(const QString &path);
    int openRow() const;

    const ProjectEntry &entry(int row) const { return m_entries.at(std::size_t(row)); }
    // The row of the file whose path is given as the walk gives it; -1.
    int rowOfPath(const QString &path) const { return m_rowOf.value(path, -1); }
    int rowOfRelative(const QString &relative) const;
    // Every file found is read and checked, and nothing is being looked for.
    bool isComplete() const;
    // Complete, and the checks across entries have run on what it holds.
    bool isSettled() const { return isComplete() && !m_acrossPending; }
    int readCount() const { return m_readCount; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // read of total files are read and checked.
    void progress(int read, int total);
    // Every file is read and checked.
    void completed();

private:
    struct ReadJob
    {
        QString path;
        QString shown;
        quint64 ticket;
        std::shared_ptr<const FolderSettings> settings;
    };

    void applyScan(quint64 generation, const TreeScan &scan, bool whole);
    void applyReads(quint64 generation, const QList<EntryRead> &reads,
                    const QList<quint64> &tickets);
    void applyAcross(quint64 generation, quint64 ticket, const QStringList &paths,
                     const QList<QList<Problem>> &problems);
    void readRows(const QList<int> &rows);
    void rescanDirty();
    void runAcross();
    void derive(ProjectEntry &entry) const;
    void rederiveAll();
    void dropRows(QList<int> rows);
    void rebuildIndex();
    void watch(const QStringList &folders);
    void reportProgress();
    // The path of a file as the walk under the folder spells it.
    QString walkPath(const QString &anyPath) const;

    QString m_root;
    QString m_canonicalRoot;
    ProjectChecks m_given;
    // As given, but the folders' settings asked for one call at a time.
    std::shared_ptr<const ProjectChecks> m_checks;
    std::vector<ProjectEntry> m_entries;
    QHash<QString, int> m_rowOf;
    QHash<QString, FolderAcceptance> m_acceptance;
    int m_readCount = 0;
    int m_readsInFlight = 0;
    int m_scansInFlight = 0;
    bool m_completed = false;
    // A new folder, or new checks, leave the results of the work before.
    quint64 m_generation = 0;
    quint64 m_nextTicket = 0;
    quint64 m_acrossTicket = 0;
    bool m_acrossPending = false;
    QString m_openPath;
    QFileSystemWatcher m_watcher;
    QSet<QString> m_dirty;
    QTimer m_rescan;
    QThreadPool m_pool;
};
