/*
 * Finds the settings file that governs a folder, reads it into a Project and adds words to the
 * lists that it names. findProject climbs through findProjectFile and passes the path to
 * readProject, which sets the usual dictionaries and then runs a ProjectReader over the value. The
 * reader takes the bytes once, keeps them as text for lineOf, lets QSettings parse a copy and then
 * goes through the groups in a fixed order. An unusable value becomes a finding and reading goes
 * on; a project file that cannot be read, decoded or parsed ends it early. addProjectWord changes
 * the list on disk, not the Project it is given.
 */
#include "project/Project.h"

#include "check/CheckNames.h"
#include "schema/RegularFile.h"
#include "spelling/PersonalWordList.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace {

// In the order of indexOf(Language), by which readSpelling picks a key; in another order one
// language would get the dictionary of another.
constexpr std::array<QStringView, LanguageCount> LanguageKeys = {u"english", u"french", u"german",
                                                                 u"italian"};
constexpr QStringView SpellingGroup = u"spelling";
constexpr QStringView TermsGroup = u"terms";
constexpr QStringView ChecksGroup = u"checks";
constexpr QStringView WordsKey = u"words";
constexpr QStringView FileKey = u"file";
constexpr QStringView IgnoreKey = u"ignore";

// The line, from 1, of a group's header or of a key in it in the text of an
// INI file, as a writer finds it again; 1 when it cannot be told.
qsizetype lineOf(QStringView text, QStringView group, QStringView key = {})
{
    QString current;
    qsizetype number = 0;
    for (QStringView line : text.split(u'\n')) {
        ++number;
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            // A header without its closing bracket names the group by the rest of the line:
            // "[terms" gives sliced(1, 5), "terms", just as "[terms]" does with close at 6.
            current =
                trimmed.sliced(1, close < 0 ? trimmed.size() - 1 : close - 1).trimmed().toString();
            if (key.isEmpty() && current.compare(group, Qt::CaseInsensitive) == 0)
                return number;
            continue;
        }
        if (key.isEmpty() || current.compare(group, Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype equals = trimmed.indexOf(u'=');
        // Above 0 rules out both a line without an equals sign (-1) and one with nothing before
        // it.
        if (equals > 0 && trimmed.first(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return number;
    }
    // Reached, for example, by a key with a percent escape: QSettings hands it over decoded, while
    // the text searched here still has the escape.
    return 1;
}

// A value as the file gives it: QSettings reads "a, b" as a list.
QString valueText(const QVariant &value)
{
    // Joined again because the callers want one text: a path is used whole, and readChecks splits
    // at the commas itself.
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(u", "_s);
    return value.toString().trimmed();
}

QString quotedValue(QStringView value)
{
    return u'"' + value.toString() + u'"';
}

// "[spelling] words"
QString keyName(QStringView group, QStringView key)
{
    return u'[' + group.toString() + u"] "_s + key.toString();
}

// Fills one Project in place. It keeps references to both arguments, so they must outlive it;
// readProject uses it as a temporary within a single statement.
class ProjectReader
{
public:
    ProjectReader(Project &project, const QStringList &dictionaryFolders)
        : m_project(project), m_dictionaryFolders(dictionaryFolders)
    {}

    // An early return leaves the Project with the usual dictionaries from readProject, no words,
    // no glossary and the one finding that says why.
    void read()
    {
        QByteArray bytes;
        if (const auto reason = readRegularFile(m_project.path, ProjectFileSizeLimit, &bytes)) {
            fail(1, u"The project file could not be read: "_s + *reason + u'.');
            return;
        }
        // Must come before the decoding: fromUtf8 puts replacement characters for malformed bytes
        // and reports no error.
        if (!isUtf8(bytes)) {
            fail(1, u"The project file is not UTF-8 text."_s);
            return;
        }
        m_text = QString::fromUtf8(bytes);
        // QSettings reads only a file by its name: it reads a copy of the
        // bytes read here, so that it never opens what the path may have
        // become since (a FIFO, say).
        QTemporaryFile copy(QDir::tempPath() + u"/scrivant-project-XXXXXX.ini"_s);
        // Without the flush, bytes could still sit in the buffer of copy when QSettings opens the
        // file by its name, and it would parse a shortened text.
        if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush()) {
            fail(1, u"The project file could not be read: "_s + copy.errorString() + u'.');
            return;
        }
        // Closing keeps the file on disk; the destructor of copy removes it. As settings is
        // declared later it is destroyed first, so the file is there for as long as settings
        // exists.
        copy.close();
        QSettings settings(copy.fileName(), QSettings::IniFormat);
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            fail(1, settings.status() == QSettings::FormatError
                        ? u"The project file cannot be read as an INI file."_s
                        : u"The project file could not be read."_s);
            return;
        }
        // Keys under a [General] header arrive here too, since QSettings treats that group as the
        // keys without a group.
        for (const QString &key : settings.childKeys())
            fail(1, u"\""_s + key +
                        u"\" is outside any group; the keys of a project file are "
                        u"in [spelling], [terms] and [checks]."_s);
        for (const QString &group : settings.childGroups()) {
            // Compared with its case, so [Terms] is reported, although lineOf ignores case when it
            // looks for the header.
            if (group != SpellingGroup && group != TermsGroup && group != ChecksGroup)
                fail(lineOf(m_text, group),
                     u'[' + group +
                         u"] is no group of a project file; its groups are [spelling], [terms] "
                         u"and [checks]."_s);
        }
        readSpelling(settings);
        readTerms(settings);
        readChecks(settings);
    }

private:
    // For findings in the project file itself. Those inside a word list or the glossary go to
    // failAt with the path and line of that file.
    void fail(qsizetype line, const QString &message) { failAt(m_project.path, line, message); }
    void failAt(const QString &path, qsizetype line, const QString &message)
    {
        m_project.findings.append({path, line, message});
    }

    // The keys of group that are not among known, each a finding.
    void unknownKeys(QSettings &settings, QStringView group, const QList<QStringView> &known)
    {
        // Both lists are relative to the group that is open, so the caller must have called
        // beginGroup(group) first.
        for (const QString &key : settings.childKeys()) {
            if (!known.contains(key))
                fail(lineOf(m_text, group, key),
                     keyName(group, key) + u" is no key of a project file."_s);
        }
        // A key with a backslash, such as extra\a=1, reaches QSettings as a group within the
        // group, which childKeys does not list.
        for (const QString &sub : settings.childGroups())
            fail(lineOf(m_text, group, sub),
                 keyName(group, sub) + u" is no key of a project file."_s);
    }

    // A path of the file's, relative to its folder.
    QString resolved(const QString &value) const
    {
        // An absolute value is taken as it is. An empty one gives the project's folder itself,
        // which exists, so readWords and readGlossary test for an empty value separately.
        return QDir::cleanPath(QDir(m_project.folder()).filePath(value));
    }

    void readSpelling(QSettings &settings)
    {
        // The starting point for the loop below, which replaces a code only once it has passed
        // both tests; a rejected code leaves the usual one in force.
        for (const LanguageInfo &info : Languages)
            m_project.dictionaries[std::size_t(indexOf(info.language))] =
                dictionaryCode(info.language).toString();
        // Needs the endGroup at the end: groups nest, and without it the next beginGroup would
        // open spelling/terms instead of terms.
        settings.beginGroup(SpellingGroup.toString());
        QList<QStringView> known(LanguageKeys.cbegin(), LanguageKeys.cend());
        known.append(WordsKey);
        unknownKeys(settings, SpellingGroup, known);
        for (const LanguageInfo &info : Languages) {
            const QStringView key = LanguageKeys[std::size_t(indexOf(info.language))];
            if (!settings.contains(key.toString()))
                continue;
            const QString code = valueText(settings.value(key.toString()));
            const qsizetype line = lineOf(m_text, SpellingGroup, key);
            // The form is tested before the lookup, so that a malformed name and a dictionary that
            // is not installed give different findings.
            if (!isDictionaryName(code)) {
                fail(line, keyName(SpellingGroup, key) + u' ' + quotedValue(code) +
                               u" is no dictionary name (such as en_GB)."_s);
                continue;
            }
            if (findDictionary(code, m_dictionaryFolders).isEmpty()) {
                fail(line, u"The "_s + info.name.toString() + u" dictionary "_s + code + u" ("_s +
                               keyName(SpellingGroup, key) + u") is not installed"_s +
                               (m_dictionaryFolders.isEmpty()
                                    ? u"."_s
                                    : u" in "_s + m_dictionaryFolders.join(u" or "_s) + u'.'));
                continue;
            }
            m_project.dictionaries[std::size_t(indexOf(info.language))] = code;
        }
        if (settings.contains(WordsKey.toString()))
            readWords(valueText(settings.value(WordsKey.toString())),
                      lineOf(m_text, SpellingGroup, WordsKey));
        settings.endGroup();
    }

    void readWords(const QString &value, qsizetype line)
    {
        const QString folder = resolved(value);
        if (value.isEmpty() || !QFileInfo(folder).isDir()) {
            fail(line, u"The words folder "_s + quotedValue(value) + u" ("_s +
                           keyName(SpellingGroup, WordsKey) + u") does not exist."_s);
            return;
        }
        // Set before the loop, because wordListPath builds its result from it and returns an empty
        // path without it.
        m_project.wordsFolder = folder;
        for (const LanguageInfo &info : Languages) {
            const QString path = m_project.wordListPath(info.language);
            // A missing list is normal and passed over. For a link that leads nowhere exists() is
            // false, so isSymLink() lets it go on to the read, where the failure is reported.
            if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
                continue;
            QByteArray bytes;
            if (const auto reason = readRegularFile(path, PersonalWordListSizeLimit, &bytes)) {
                failAt(path, 1,
                       u"The "_s + info.name.toString() + u" word list could not be read: "_s +
                           *reason + u'.');
                continue;
            }
            PersonalWordList list = parsePersonalWordList(bytes);
            if (list.notUtf8Lines > 0)
                failAt(path, list.firstNotUtf8Line,
                       list.notUtf8Lines == 1
                           ? u"The line is not UTF-8: it holds no word."_s
                           : u"The line and %1 more are not UTF-8: they hold no words."_s.arg(
                                 list.notUtf8Lines - 1));
            m_project.words[std::size_t(indexOf(info.language))] = std::move(list.words);
        }
    }

    void readTerms(QSettings &settings)
    {
        settings.beginGroup(TermsGroup.toString());
        unknownKeys(settings, TermsGroup, {FileKey});
        if (settings.contains(FileKey.toString()))
            readGlossary(valueText(settings.value(FileKey.toString())),
                         lineOf(m_text, TermsGroup, FileKey));
        settings.endGroup();
    }

    void readGlossary(const QString &value, qsizetype line)
    {
        const QString path = resolved(value);
        if (value.isEmpty() || (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())) {
            fail(line, u"The glossary "_s + quotedValue(value) + u" ("_s +
                           keyName(TermsGroup, FileKey) + u") does not exist."_s);
            return;
        }
        // Set before the read, so a glossary that exists but cannot be read leaves a path here and
        // a null glossary.
        m_project.glossaryPath = path;
        QByteArray bytes;
        if (const auto reason = readRegularFile(path, GlossarySizeLimit, &bytes)) {
            fail(line, u"The glossary "_s + quotedValue(value) + u" ("_s +
                           keyName(TermsGroup, FileKey) + u") could not be read: "_s + *reason +
                           u'.');
            return;
        }
        QList<GlossaryTerm> terms;
        qsizetype number = 0;
        // Split as bytes and decoded line by line, so that a malformed line costs only itself and
        // the line numbers stay those of the file.
        for (QByteArrayView lineBytes : bytes.split('\n')) {
            ++number;
            if (lineBytes.endsWith('\r'))
                lineBytes.chop(1);
            // A byte order mark would otherwise become part of the first English term, or hide the
            // # of a comment.
            if (number == 1 && lineBytes.startsWith("\xEF\xBB\xBF"))
                lineBytes = lineBytes.sliced(3);
            if (!isUtf8(lineBytes)) {
                failAt(path, number, u"The glossary line is not UTF-8."_s);
                continue;
            }
            const QString text = QString::fromUtf8(lineBytes);
            const QString trimmed = text.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
                continue;
            // Splits text, not trimmed: in a line that starts with a tab the English cell is
            // empty, and trimming would remove that tab and move the translations one column to
            // the left.
            const QStringList cells = text.split(u'\t');
            if (cells.size() < 2) {
                failAt(path, number,
                       u"The glossary line has no tab between its English term and its "
                       u"translations."_s);
                continue;
            }
            if (cells.size() > qsizetype(LanguageCount)) {
                failAt(path, number,
                       u"The glossary line has %1 cells; a line has at most four: English, "
                       u"French, German and Italian."_s.arg(cells.size()));
                continue;
            }
            GlossaryTerm term;
            term.english = cells[0].trimmed();
            term.line = number;
            if (term.english.isEmpty()) {
                failAt(path, number, u"The glossary line has no English term."_s);
                continue;
            }
            // The column is the language index. "cat", "chat", an empty cell and "gatto" set
            // translations 1 to "chat", 2 to empty and 3 to "gatto"; entry 0 is left alone, as the
            // English is in term.english. Cells missing at the end leave their entries as they
            // were.
            for (qsizetype i = 1; i < cells.size(); ++i)
                term.translations[std::size_t(i)] = cells[i].trimmed();
            terms.append(std::move(term));
        }
        // Made even when no line gave a term, so that a null glossary means that none was named or
        // read, not that it was empty.
        m_project.glossary = std::make_shared<const Glossary>(std::move(terms));
    }

    void readChecks(QSettings &settings)
    {
        settings.beginGroup(ChecksGroup.toString());
        unknownKeys(settings, ChecksGroup, {IgnoreKey});
        if (settings.contains(IgnoreKey.toString())) {
            const qsizetype line = lineOf(m_text, ChecksGroup, IgnoreKey);
            const QString value = valueText(settings.value(IgnoreKey.toString()));
            for (const QString &part : value.split(u',', Qt::SkipEmptyParts)) {
                const QString name = part.trimmed();
                // SkipEmptyParts drops the gap in "a,,b" but not the blank one in "a, ,b".
                if (name.isEmpty())
                    continue;
                const CheckInfo *check = findCheck(name);
                if (!check) {
                    fail(line, keyName(ChecksGroup, IgnoreKey) + u" names no check \""_s + name +
                                   u"\"."_s);
                    continue;
                }
                if (!check->acceptable) {
                    fail(line, keyName(ChecksGroup, IgnoreKey) + u": the check \""_s + name +
                                   u"\" cannot be ignored."_s);
                    continue;
                }
                // A name given twice is kept once, at its first place.
                if (!m_project.ignored.contains(name))
                    m_project.ignored.append(name);
            }
        }
        settings.endGroup();
    }

    Project &m_project;
    const QStringList &m_dictionaryFolders;
    // The decoded project file, kept because QSettings tells no line numbers; lineOf searches it
    // for the place of each finding.
    QString m_text;
};

} // namespace

QString Project::folder() const
{
    return QFileInfo(path).path();
}

QString Project::wordListPath(Language language) const
{
    // Without this test the result would be "/en.txt", a path in the root folder.
    if (wordsFolder.isEmpty())
        return {};
    return wordsFolder + u'/' + wordListName(language);
}

bool Project::spellsAsUsual() const
{
    for (const LanguageInfo &info : Languages) {
        const auto index = std::size_t(indexOf(info.language));
        // Looks at the words, not at wordsFolder: a folder whose lists are absent or empty still
        // counts as usual.
        if (dictionaries[index] != dictionaryCode(info.language) || !words[index].isEmpty())
            return false;
    }
    return true;
}

DictionarySources Project::dictionarySources(DictionarySources base) const
{
    // Codes and extra words that base came with are replaced, not added to; its other members,
    // such as folders, pass through.
    for (std::size_t i = 0; i < LanguageCount; ++i) {
        base.codes[i] = dictionaries[i];
        base.extraWords[i] = words[i];
    }
    return base;
}

bool operator==(const Project &a, const Project &b)
{
    // Compares the terms and not the pointers, so that two reads of an unchanged glossary are
    // equal. A null glossary and an empty one give the same list here; the bool comparison below
    // tells them apart.
    const auto terms = [](const Project &project) {
        return project.glossary ? project.glossary->terms() : QList<GlossaryTerm>();
    };
    return a.path == b.path && a.dictionaries == b.dictionaries && a.wordsFolder == b.wordsFolder &&
           a.words == b.words && a.glossaryPath == b.glossaryPath &&
           bool(a.glossary) == bool(b.glossary) && terms(a) == terms(b) && a.ignored == b.ignored &&
           a.findings == b.findings;
}

QString wordListName(Language language)
{
    // Taken from the language's usual code, not from the project's choice: with english=en_GB the
    // list is still en.txt.
    return dictionaryCode(language).first(2).toString() + u".txt"_s;
}

QString findProjectFile(const QString &folder)
{
    // QDir takes an empty path as the working folder, so without this test the search would start
    // there.
    if (folder.trimmed().isEmpty())
        return {};
    QDir dir(QDir::cleanPath(QDir(folder).absolutePath()));
    for (;;) {
        const QString candidate = dir.filePath(ProjectFileName.toString());
        const QFileInfo info(candidate);
        // A link that leads nowhere is found too, so that it is reported.
        if (info.exists() || info.isSymLink())
            return QDir::cleanPath(candidate);
        // Tested after the candidate, so that the root folder is searched too. cdUp() also fails
        // where the parent does not exist, which ends the climb.
        if (dir.isRoot() || !dir.cdUp())
            return {};
    }
}

Project readProject(const QString &path, const QStringList &dictionaryFolders)
{
    Project project;
    // Made absolute now, because folder() and the paths resolved against it must not shift when
    // the working folder changes.
    project.path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const LanguageInfo &info : Languages)
        project.dictionaries[std::size_t(indexOf(info.language))] =
            dictionaryCode(info.language).toString();
    ProjectReader(project, dictionaryFolders).read();
    return project;
}

std::optional<Project> findProject(const QString &folder, const QStringList &dictionaryFolders)
{
    const QString path = findProjectFile(folder);
    if (path.isEmpty())
        return std::nullopt;
    return readProject(path, dictionaryFolders);
}

std::optional<QString> addProjectWord(const Project &project, Language language, QStringView word)
{
    const QString text = word.trimmed().toString();
    // A blank word leaves nothing to add, which counts as success.
    if (text.isEmpty())
        return std::nullopt;
    // Breaks at the ends are already trimmed away; one inside would turn the word into two lines
    // of the list.
    if (text.contains(u'\n') || text.contains(u'\r'))
        return u"A word holds no line break."_s;
    if (project.wordsFolder.isEmpty())
        return u"The project file %1 names no words folder ([spelling] words)."_s.arg(
            QDir::toNativeSeparators(project.path));
    return addToPersonalWordList(project.wordListPath(language), text);
}
