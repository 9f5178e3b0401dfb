/*
 * Keeps a table in step with a folder tree through three kinds of work on a thread pool: scans
 * that find files, reads that check them in batches, and a run of the checks across entries once
 * all is read. Each task gets copies of what it needs and posts its result back as a queued call,
 * so the rows and counters change only on the model's own thread. Results of an earlier folder are
 * told by their generation, outdated reads and runs by their ticket, and both are dropped. What a
 * row shows is derived from its stored findings, which stay unfiltered.
 */
#include "projectview/ProjectModel.h"

#include "check/CheckNames.h"
#include "check/CheckWalk.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// Files read and checked by one task: enough that handing results back
// costs little, few enough that rows fill in steadily.
constexpr qsizetype ReadBatch = 32;
// Changes on disk come in bursts (a checkout, an editor's save): the
// folders are looked at again once a burst pauses.
constexpr int RescanPause = 100;

// Without a slash lastIndexOf gives -1, so the slice starts at 0 and the whole path is the name.
QString fileNameOf(const QString &path)
{
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

} // namespace

// The checks start as an empty object, not null, since tasks and derive use them without asking.
ProjectModel::ProjectModel(QObject *parent)
    : QAbstractTableModel(parent), m_checks(std::make_shared<const ProjectChecks>())
{
    m_rescan.setSingleShot(true);
    m_rescan.setInterval(RescanPause);
    connect(&m_rescan, &QTimer::timeout, this, &ProjectModel::rescanDirty);
    // A signal only notes the folder; the scan waits for the timer. The set keeps a folder named
    // several times once.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &path) {
        m_dirty.insert(path);
        m_rescan.start();
    });
}

ProjectModel::~ProjectModel()
{
    // The workers hand their results to this object: none may be left.
    m_pool.clear();
    // clear drops the tasks not yet started, and this waits for those running, which still use
    // this object. Calls they have queued are discarded by Qt together with it.
    m_pool.waitForDone();
}

void ProjectModel::open(const QString &folder)
{
    // From here on, results of tasks started for the folder before are recognised as old.
    ++m_generation;
    m_pool.clear();
    beginResetModel();
    m_entries.clear();
    m_rowOf.clear();
    m_acceptance.clear();
    m_readCount = 0;
    // The counters can go straight to 0 although tasks may still run: their results return at the
    // generation check, before they count down.
    m_readsInFlight = 0;
    m_scansInFlight = 0;
    m_completed = false;
    m_acrossPending = false;
    m_root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    m_canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    endResetModel();
    m_dirty.clear();
    m_rescan.stop();
    if (const QStringList watched = m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    // Counted before the task starts. Otherwise reportProgress below would find 0 of 0 files read
    // and nothing under way, and announce an empty table as complete.
    ++m_scansInFlight;
    const quint64 generation = m_generation;
    m_pool.start([this, generation, root = m_root, checks = m_checks] {
        TreeScan scan = scanTree(root, checks->folderSettings);
        QMetaObject::invokeMethod(
            this, [this, generation, scan = std::move(scan)] { applyScan(generation, scan, true); },
            Qt::QueuedConnection);
    });
    reportProgress();
}

void ProjectModel::setChecks(const ProjectChecks &checks)
{
    // Kept as given because setSpelling builds on it: starting from m_checks would wrap the
    // folders' settings in one more lock each time.
    m_given = checks;
    ProjectChecks own = checks;
    // The folders' settings are asked for by one scan at a time.
    if (checks.folderSettings) {
        // std::function needs something it can copy, which a mutex is not; through the shared
        // pointer all copies also lock the same one.
        own.folderSettings = [settingsOf = checks.folderSettings,
                              mutex = std::make_shared<std::mutex>()](const QString &folder) {
            const std::lock_guard lock(*mutex);
            return settingsOf(folder);
        };
    }
    // Tasks under way keep the object they captured, so replacing it here does not disturb them.
    m_checks = std::make_shared<const ProjectChecks>(std::move(own));
    // Every file is read again with them; the rows keep what they show until
    // their new results come.
    rederiveAll();
    QList<int> rows;
    for (int row = 0; row < int(m_entries.size()); ++row) {
        // A row with a failure has no file to read; its one problem was made by applyScan.
        if (!m_entries[std::size_t(row)].failure)
            rows.append(row);
    }
    // Each row gets a new ticket, so a read still running with the checks before cannot overwrite
    // the new result.
    readRows(rows);
}

void ProjectModel::setSpelling(std::shared_ptr<const SpellingDictionaries> spelling)
{
    ProjectChecks checks = m_given;
    checks.spelling = std::move(spelling);
    setChecks(checks);
}

QString ProjectModel::walkPath(const QString &anyPath) const
{
    const QString clean = QDir::cleanPath(QFileInfo(anyPath).absoluteFilePath());
    // The slash keeps neighbours out: with the root /w/a, the path /w/ab/x is not below it.
    if (clean.startsWith(m_root + u'/'))
        return clean;
    // Another spelling of a path under the folder: through its canonical form.
    QFileInfo info(clean);
    QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty()) // gone: its folder may still be there
        canonical = QFileInfo(info.absolutePath()).canonicalFilePath() + u'/' + info.fileName();
    // With the root /home/p a link to /data/p, the canonical path /data/p/s/x loses its first 7
    // characters and becomes /home/p/s/x, the form in which m_rowOf knows it.
    if (!m_canonicalRoot.isEmpty() && canonical.startsWith(m_canonicalRoot + u'/'))
        return m_root + canonical.sliced(m_canonicalRoot.size());
    return {};
}

void ProjectModel::fileWritten(const QString &path)
{
    const QString walked = walkPath(path);
    if (walked.isEmpty())
        return;
    // The folder is scanned, not the file read directly: so a new file gets its row, and one with
    // the same stamp is left alone.
    m_dirty.insert(folderOf(walked));
    m_rescan.start(0);
}

void ProjectModel::refresh()
{
    if (m_root.isEmpty())
        return;
    m_dirty.insert(m_root);
    m_rescan.start(0);
}

void ProjectModel::setOpenFile(const QString &path)
{
    // Taken before the path changes, so that the row losing the mark is repainted as well as the
    // one gaining it. A path below the folder is kept even when it has no row yet; data compares
    // paths, so the row is marked once it comes.
    const int before = openRow();
    m_openPath = path.isEmpty() ? QString() : walkPath(path);
    const int after = openRow();
    if (before == after)
        return;
    for (const int row : {before, after}) {
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1),
                             {OpenRole, Qt::AccessibleDescriptionRole});
    }
}

int ProjectModel::openRow() const
{
    return m_openPath.isEmpty() ? -1 : rowOfPath(m_openPath);
}

int ProjectModel::rowOfRelative(const QString &relative) const
{
    return rowOfPath(m_root + u'/' + relative);
}

bool ProjectModel::isComplete() const
{
    // All three are needed: a scan may still bring rows, and a row being read again already counts
    // as read, so only the reads in flight tell of it.
    return m_scansInFlight == 0 && m_readsInFlight == 0 && m_readCount == int(m_entries.size());
}

void ProjectModel::watch(const QStringList &folders)
{
    const QStringList watched = m_watcher.directories();
    const QSet<QString> known(watched.begin(), watched.end());
    QStringList added;
    for (const QString &folder : folders) {
        if (!known.contains(folder))
            added.append(folder);
    }
    // Qt warns when it is given an empty list.
    if (!added.isEmpty())
        m_watcher.addPaths(added);
}

void ProjectModel::applyScan(quint64 generation, const TreeScan &scan, bool whole)
{
    // Must come before the count goes down: open has set it to 0, and an old result would take it
    // to -1, after which isComplete could not hold.
    if (generation != m_generation)
        return;
    --m_scansInFlight;
    watch(scan.folders);
    // The folders' accepted findings, where they changed.
    QSet<QString> acceptanceChanged;
    // Done before the rows are handled, because derive and readRows take a folder's findings and
    // settings from m_acceptance.
    for (auto it = scan.acceptance.cbegin(); it != scan.acceptance.cend(); ++it) {
        const auto known = m_acceptance.constFind(it.key());
        if (known == m_acceptance.cend() || known->stamp != it->stamp) {
            m_acceptance.insert(it.key(), *it);
            acceptanceChanged.insert(it.key());
        }
    }
    // Files gone from the scanned tree lose their rows.
    QSet<QString> present;
    present.reserve(scan.files.size());
    for (const ScannedFile &file : scan.files)
        present.insert(file.path);
    // The first scan after open meets an emptied table; only later ones can find rows missing.
    if (!whole) {
        // A scan speaks only for its own folder: one of /w/a says nothing about /w/b/x, whose row
        // must stay.
        const QString prefix = scan.root + u'/';
        QList<int> gone;
        for (int row = 0; row < int(m_entries.size()); ++row) {
            const QString &path = m_entries[std::size_t(row)].path;
            if (path.startsWith(prefix) && !present.contains(path))
                gone.append(row);
        }
        // Before the lookups below, since removing rows shifts those after them and toRead holds
        // row numbers.
        dropRows(gone);
    }
    // New files get rows; changed ones are read again.
    QList<int> toRead;
    QList<ProjectEntry> added;
    for (const ScannedFile &file : scan.files) {
        const int row = rowOfPath(file.path);
        if (row >= 0) {
            ProjectEntry &entry = m_entries[std::size_t(row)];
            if (!entry.failure && entry.stamp != file.stamp) {
                // Noted at once, so that another scan arriving before the read is done does not
                // ask for the same read again. The row goes on showing its old results meanwhile.
                entry.stamp = file.stamp;
                toRead.append(row);
            }
            continue;
        }
        ProjectEntry entry;
        entry.path = file.path;
        // One more than the root's length drops the slash too: /w/p/a/x under /w/p is sliced at 5
        // and gives a/x.
        entry.relative =
            file.path.startsWith(m_root + u'/') ? file.path.sliced(m_root.size() + 1) : file.path;
        entry.shown = shownPath(entry.relative);
        entry.stamp = file.stamp;
        entry.failure = file.failure;
        if (file.failure) {
            Problem problem;
            problem.path = entry.shown;
            problem.check = FileChecks::ReadError.toString();
            problem.message = u"Could not read "_s + entry.shown + u": "_s + *file.failure + u'.';
            entry.fileProblems = {problem};
            // Nothing will be read for it, so it counts as read now; otherwise the number read
            // would never reach the number of rows.
            entry.read = true;
        }
        added.append(std::move(entry));
    }
    if (!added.isEmpty()) {
        const int first = int(m_entries.size());
        // Both ends are included: 3 files added to 10 rows are rows 10 to 12.
        beginInsertRows({}, first, first + int(added.size()) - 1);
        m_entries.reserve(m_entries.size() + std::size_t(added.size()));
        for (ProjectEntry &entry : added) {
            // The size before the entry is appended is the row it is about to get.
            m_rowOf.insert(entry.path, int(m_entries.size()));
            if (entry.read) {
                derive(entry);
                ++m_readCount;
            } else {
                toRead.append(int(m_entries.size()));
            }
            m_entries.push_back(std::move(entry));
        }
        endInsertRows();
    }
    if (!acceptanceChanged.isEmpty()) {
        // The stored findings are enough to apply a changed acceptance, so no file is read for it.
        // Rows not yet read get it when applyReads derives them.
        for (int row = 0; row < int(m_entries.size()); ++row) {
            ProjectEntry &entry = m_entries[std::size_t(row)];
            if (entry.read && acceptanceChanged.contains(folderOf(entry.path))) {
                derive(entry);
                emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
            }
        }
    }
    // Before reportProgress, so that the reads are counted as under way and completion is not
    // announced too early.
    readRows(toRead);
    reportProgress();
}

void ProjectModel::readRows(const QList<int> &rows)
{
    if (rows.isEmpty())
        return;
    // New reads open a new round: completed is sent again, and the checks across entries run
    // again, when they are done.
    m_completed = false;
    const quint64 generation = m_generation;
    QList<ReadJob> batch;
    const auto start = [&] {
        if (batch.isEmpty())
            return;
        // Counts batches, not files: 70 rows go out as 32, 32 and 6, which makes 3 in flight, and
        // each applyReads takes off one.
        ++m_readsInFlight;
        m_pool.start([this, generation, checks = m_checks, jobs = std::move(batch)] {
            QList<EntryRead> reads;
            QList<quint64> tickets;
            reads.reserve(jobs.size());
            for (const ReadJob &job : jobs) {
                reads.append(readEntry(job.path, job.shown, *checks, job.settings.get()));
                tickets.append(job.ticket);
            }
            QMetaObject::invokeMethod(
                this,
                [this, generation, reads = std::move(reads), tickets = std::move(tickets)] {
                    applyReads(generation, reads, tickets);
                },
                Qt::QueuedConnection);
        });
        // The list was moved into the task; it is given a definite empty state before it is filled
        // again.
        batch = {};
    };
    for (const int row : rows) {
        ProjectEntry &entry = m_entries[std::size_t(row)];
        // The latest ticket is the only one applyReads accepts for this row.
        entry.ticket = ++m_nextTicket;
        const auto folder = m_acceptance.constFind(folderOf(entry.path));
        batch.append({entry.path, entry.shown, entry.ticket,
                      folder == m_acceptance.cend() ? nullptr : folder->settings});
        if (batch.size() == ReadBatch)
            start();
    }
    // Sends the last batch, which may be smaller; with nothing left in it, start does nothing.
    start();
}

void ProjectModel::applyReads(quint64 generation, const QList<EntryRead> &reads,
                              const QList<quint64> &tickets)
{
    if (generation != m_generation)
        return;
    --m_readsInFlight;
    int first = -1;
    int last = -1;
    for (qsizetype i = 0; i < reads.size(); ++i) {
        const EntryRead &read = reads.at(i);
        // Looked up by path, because rows may have been removed or shifted since the batch was
        // sent.
        const int row = rowOfPath(read.path);
        if (row < 0)
            continue;
        ProjectEntry &entry = m_entries[std::size_t(row)];
        // A later read of the file is on its way.
        if (entry.ticket != tickets.at(i))
            continue;
        // A file read again is counted already.
        if (!entry.read)
            ++m_readCount;
        entry.read = true;
        entry.stamp = read.stamp;
        entry.loaded = read.loaded;
        entry.document = read.document;
        entry.starts = read.starts;
        entry.fileProblems = read.problems;
        derive(entry);
        // One signal covers the whole span: rows 4, 9 and 6 are told as 4 to 9, including those
        // between that did not change.
        first = first < 0 ? row : std::min(first, row);
        last = std::max(last, row);
    }
    if (first >= 0)
        emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
    reportProgress();
}

void ProjectModel::reportProgress()
{
    emit progress(m_readCount, int(m_entries.size()));
    if (isComplete() && !m_completed) {
        // Set before the signal, so that a progress report made from a slot does not announce the
        // same round twice.
        m_completed = true;
        emit completed();
        runAcross();
    }
}

void ProjectModel::runAcross()
{
    if (!m_checks->acrossEntries)
        return;
    QList<int> rows;
    for (int row = 0; row < int(m_entries.size()); ++row) {
        if (m_entries[std::size_t(row)].loaded)
            rows.append(row);
    }
    // Rows stand in the order in which they were found, while the checks are promised path order.
    std::sort(rows.begin(), rows.end(), [this](int a, int b) {
        return m_entries[std::size_t(a)].relative < m_entries[std::size_t(b)].relative;
    });
    QList<ProjectEntryText> texts;
    QStringList paths;
    texts.reserve(rows.size());
    // The two lists run side by side: problem list i belongs to paths[i]. The entries are copied,
    // so the table may change while the checks run.
    for (const int row : rows) {
        const ProjectEntry &entry = m_entries[std::size_t(row)];
        texts.append({entry.shown, entry.document, entry.starts});
        paths.append(entry.path);
    }
    // A later run outdates this one, whichever finishes first.
    const quint64 ticket = ++m_acrossTicket;
    m_acrossPending = true;
    const quint64 generation = m_generation;
    m_pool.start([this, generation, ticket, checks = m_checks, texts = std::move(texts),
                  paths = std::move(paths)] {
        QList<QList<Problem>> problems = checks->acrossEntries(texts);
        QMetaObject::invokeMethod(
            this,
            [this, generation, ticket, paths, problems = std::move(problems)] {
                applyAcross(generation, ticket, paths, problems);
            },
            Qt::QueuedConnection);
    });
}

void ProjectModel::applyAcross(quint64 generation, quint64 ticket, const QStringList &paths,
                               const QList<QList<Problem>> &problems)
{
    // An outdated run leaves the pending flag alone, as it now stands for the newer run.
    if (generation != m_generation || ticket != m_acrossTicket)
        return;
    m_acrossPending = false;
    QSet<QString> given;
    // Only paths that have a list are taken in, so fewer lists than paths cannot lead to a
    // position beyond the end below.
    for (qsizetype i = 0; i < paths.size() && i < problems.size(); ++i)
        given.insert(paths.at(i));
    for (int row = 0; row < int(m_entries.size()); ++row) {
        ProjectEntry &entry = m_entries[std::size_t(row)];
        const qsizetype at = given.contains(entry.path) ? paths.indexOf(entry.path) : -1;
        // A row without a list gets an empty one, which clears what an earlier run found for it.
        QList<Problem> across = at >= 0 ? problems.at(at) : QList<Problem>{};
        if (across == entry.acrossProblems)
            continue;
        entry.acrossProblems = std::move(across);
        derive(entry);
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
}

// Works from the unfiltered findings and replaces the results, so it can be called any number of
// times. It sends no signal; callers tell the views of the change.
void ProjectModel::derive(ProjectEntry &entry) const
{
    const auto acceptance = m_acceptance.constFind(folderOf(entry.path));
    const AcceptedFindings *accepted =
        acceptance == m_acceptance.cend() ? nullptr : &acceptance->findings;
    // A copy, to which the folder's own ignored checks are added; a check is left out when either
    // names it.
    QStringList ignored = m_checks->ignored;
    if (acceptance != m_acceptance.cend() && acceptance->settings)
        ignored += acceptance->settings->ignored;
    const QString fileName = fileNameOf(entry.path);
    entry.problems = countedProblems(entry.fileProblems, fileName, ignored, accepted);
    entry.problems += countedProblems(entry.acrossProblems, fileName, ignored, accepted);
    // After the problems are put together, because the states depend on them.
    entry.states = translationStates(entry.document, entry.loaded, entry.problems);
    entry.errors = 0;
    entry.warnings = 0;
    // Whatever is not a warning counts as an error: 3 problems with one warning give 2 errors.
    for (const Problem &problem : entry.problems)
        ++(problem.severity == FaultSeverity::Warning ? entry.warnings : entry.errors);
}

void ProjectModel::rederiveAll()
{
    for (ProjectEntry &entry : m_entries) {
        if (entry.read)
            derive(entry);
    }
    if (!m_entries.empty())
        emit dataChanged(index(0, 0), index(int(m_entries.size()) - 1, ColumnCount - 1));
}

void ProjectModel::dropRows(QList<int> rows)
{
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end());
    // From the last run of rows to the first, each run at once.
    qsizetype end = rows.size();
    // For rows 2, 3 and 7, row 7 goes first and then 2 to 3. Starting at the end keeps the numbers
    // still to be handled valid, and Qt takes only unbroken runs.
    while (end > 0) {
        qsizetype begin = end - 1;
        while (begin > 0 && rows.at(begin - 1) == rows.at(begin) - 1)
            --begin;
        const int first = rows.at(begin);
        const int last = rows.at(end - 1);
        beginRemoveRows({}, first, last);
        for (int row = first; row <= last; ++row) {
            // Only rows that were counted are taken off, so the number read still matches the rows
            // that remain.
            if (m_entries[std::size_t(row)].read)
                --m_readCount;
        }
        m_entries.erase(m_entries.begin() + first, m_entries.begin() + last + 1);
        // Before endRemoveRows, since its signal may make others look up rows, which have shifted
        // by then.
        rebuildIndex();
        endRemoveRows();
        end = begin;
    }
}

void ProjectModel::rebuildIndex()
{
    m_rowOf.clear();
    m_rowOf.reserve(qsizetype(m_entries.size()));
    for (int row = 0; row < int(m_entries.size()); ++row)
        m_rowOf.insert(m_entries[std::size_t(row)].path, row);
}

void ProjectModel::rescanDirty()
{
    if (m_dirty.isEmpty())
        return;
    QStringList folders(m_dirty.begin(), m_dirty.end());
    // Changes reported while the scans run gather for the next pass.
    m_dirty.clear();
    std::sort(folders.begin(), folders.end());
    // A folder below one looked at already is looked at with it.
    QStringList roots;
    // From /w/a, /w/a/b and /w/ab this keeps /w/a and /w/ab. The sorting puts a folder ahead of
    // those below it, and the slash keeps /w/ab from passing for one of them.
    for (const QString &folder : folders) {
        if (roots.isEmpty() || !(folder == roots.last() || folder.startsWith(roots.last() + u'/')))
            roots.append(folder);
    }
    const quint64 generation = m_generation;
    // For a removed /w/a/b, /w/a is scanned, and applyScan drops the rows whose files it no longer
    // finds. The model's own folder is exempt, since its parent lies outside the tree.
    for (const QString &root : roots) {
        // A folder that is gone is found missing by its parent's scan.
        const QString scanned = QFileInfo(root).isDir() || root == m_root ? root : folderOf(root);
        ++m_scansInFlight;
        m_pool.start([this, generation, scanned, whole = false, checks = m_checks] {
            TreeScan scan = scanTree(scanned, checks->folderSettings);
            QMetaObject::invokeMethod(
                this,
                [this, generation, whole, scan = std::move(scan)] {
                    applyScan(generation, scan, whole);
                },
                Qt::QueuedConnection);
        });
    }
    // Even a scan that finds nothing new ends in another completed signal and another run across
    // entries.
    m_completed = false;
}

int ProjectModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int ProjectModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProjectModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_entries.size()))
        return {};
    const ProjectEntry &entry = m_entries[std::size_t(index.row())];
    const int column = index.column();
    const bool open = !m_openPath.isEmpty() && entry.path == m_openPath;
    if (role == OpenRole)
        return open;
    // What the bold row shows, told to a screen reader.
    if (role == Qt::AccessibleDescriptionRole && column == PathColumn)
        return open ? u"Open in the main window"_s : QString();
    // Holds for the two counts because they are the last columns of the enum.
    if (role == Qt::TextAlignmentRole && column >= ErrorsColumn)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    const bool display = role == Qt::DisplayRole || role == Qt::ToolTipRole;
    if (!display && role != SortRole)
        return {};
    switch (column) {
    case PathColumn:
        return entry.shown;
    case TitleColumn:
        return entry.document.entry(Language::English).title;
    case FrenchColumn:
    case GermanColumn:
    case ItalianColumn: {
        // The three language columns must keep the order of the states: GermanColumn is 3 and
        // FrenchColumn 2, so German is place 1.
        const TranslationState state = entry.states[std::size_t(column - FrenchColumn)];
        if (role == SortRole)
            return int(state);
        return translationStateName(state);
    }
    case ErrorsColumn:
    case WarningsColumn: {
        const int count = column == ErrorsColumn ? entry.errors : entry.warnings;
        // An unread row sorts below one with no problems and shows an empty cell, so that it is
        // not taken for a file with 0 errors.
        if (role == SortRole)
            return entry.read ? count : -1;
        return entry.read ? QVariant(count) : QVariant();
    }
    default:
        return {};
    }
}

QVariant ProjectModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case PathColumn:
        return u"Schema"_s;
    case TitleColumn:
        return u"English title"_s;
    case FrenchColumn:
        return u"French"_s;
    case GermanColumn:
        return u"German"_s;
    case ItalianColumn:
        return u"Italian"_s;
    case ErrorsColumn:
        return u"Errors"_s;
    case WarningsColumn:
        return u"Warnings"_s;
    default:
        return {};
    }
}
