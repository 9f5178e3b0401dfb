#pragma once

// The benchmarks' 10,000 generated schema files, in a temporary folder: the
// entries are drawn from the dictionaries themselves, bodies of 200 to 2,000
// characters of each language's own words, about 2% of them misspelt by two
// letters swapped, with markers, and a tenth of the entries with marker
// faults. Made once, on first use.

#include "schema/SchemaFile.h"
#include "schema/Windows1252.h"
#include "spelling/Spelling.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <vector>

namespace BenchCorpus {

using namespace Qt::StringLiterals;

constexpr int EntryCount = 10000;
constexpr quint32 Seed = 1252;
// Words drawn from each dictionary, of which those it accepts as they stand
// (a stem may need an affix) form the language's vocabulary.
constexpr int DrawnWords = 6000;
constexpr int MisspeltPercent = 2;
constexpr int FaultyEveryNth = 10;

inline const QStringList Markers = {u"\\n<jc>\\n"_s, u"\\n<br>\\n"_s, u"\\n<dc=255,0,0>\\n"_s,
                                    u"\\n<dc=0,0,0>\\n"_s, u"\\n<p>\\n"_s};
inline const QStringList Faults = {u"\\n<jx>\\n"_s, u"\\n<JL>\\n"_s, u"\\n<dc=300,0,0>\\n"_s,
                                   u"\\n<br>x"_s};
inline const QString DictionaryFolder = u"/usr/share/hunspell"_s;

// The words of a .dic file: its first field, without the affix flags after
// an unescaped '/', and only words of letters (and inner apostrophes) that a
// schema file can hold.
inline QStringList dictionaryWords(Language language)
{
    const QString path = DictionaryFolder + u'/' + dictionaryCode(language).toString() + u".dic"_s;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    const QString text = QString::fromUtf8(file.readAll());
    QStringList words;
    bool first = true;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (first) { // the count of entries
            first = false;
            continue;
        }
        if (line.isEmpty() || line[0] == u'\t' || line[0] == u'/' || line[0] == u'#')
            continue;
        qsizetype end = 0;
        while (end < line.size() && line[end] != u' ' && line[end] != u'\t' &&
               !(line[end] == u'/' && (end == 0 || line[end - 1] != u'\\')))
            ++end;
        const QStringView word = line.first(end);
        if (word.size() < 2 || word.size() > 16 || Windows1252::firstUnencodable(word))
            continue;
        bool letters = true;
        for (qsizetype i = 0; i < word.size() && letters; ++i) {
            const bool inner = i > 0 && i + 1 < word.size();
            letters = word[i].isLetter() || (inner && word[i] == u'\'');
        }
        if (letters)
            words.append(word.toString());
    }
    return words;
}

struct Vocabulary
{
    QStringList words;
    // Misspelt forms, each one that the dictionary rejects.
    QStringList misspelt;
};

inline Vocabulary vocabulary(Language language, QRandomGenerator &random)
{
    const QStringList all = dictionaryWords(language);
    DictionarySources sources;
    sources.folders = {DictionaryFolder};
    const auto dictionary = LanguageDictionary::load(language, sources);
    if (!dictionary->isAvailable())
        qFatal("%s", qPrintable(dictionary->note()));
    Vocabulary result;
    for (int i = 0; i < DrawnWords; ++i) {
        const QString &word = all[random.bounded(int(all.size()))];
        if (!dictionary->isCorrect(word))
            continue;
        result.words.append(word);
        QString swapped = word;
        const int at = random.bounded(int(word.size()) - 1);
        std::swap(swapped[at], swapped[at + 1]);
        if (!dictionary->isCorrect(swapped))
            result.misspelt.append(swapped);
    }
    return result;
}

// A body of about length characters: words with blanks, a marker now and
// then, some of the words misspelt.
inline QString body(QRandomGenerator &random, const Vocabulary &words, qsizetype length)
{
    QString text;
    while (text.size() < length) {
        if (!text.isEmpty())
            text += random.bounded(8) == 0 ? Markers[random.bounded(int(Markers.size()))] : u" "_s;
        text += random.bounded(100) < MisspeltPercent
                    ? words.misspelt[random.bounded(int(words.misspelt.size()))]
                    : words.words[random.bounded(int(words.words.size()))];
    }
    return text;
}

inline QString title(QRandomGenerator &random, const Vocabulary &words)
{
    return words.words[random.bounded(int(words.words.size()))] + u' ' +
           words.words[random.bounded(int(words.words.size()))];
}

struct Corpus
{
    Corpus()
    {
        QRandomGenerator random(Seed);
        std::array<Vocabulary, LanguageCount> words;
        for (const LanguageInfo &info : Languages)
            words[std::size_t(indexOf(info.language))] = vocabulary(info.language, random);

        const QDateTime moment(QDate(2005, 9, 1), QTime(14, 5, 9));
        for (int n = 0; n < EntryCount; ++n) {
            SchemaDocument document;
            document.schemaName = u"entry%1"_s.arg(n, 5, 10, QChar(u'0'));
            document.fontName = u"SmallFont10"_s;
            const qsizetype length = 200 + random.bounded(1800);
            for (const LanguageInfo &info : Languages) {
                const Vocabulary &own = words[std::size_t(indexOf(info.language))];
                // Translations run somewhat longer or shorter than English.
                const qsizetype ownLength = length * (90 + random.bounded(30)) / 100;
                QString text = body(random, own, std::clamp<qsizetype>(ownLength, 200, 2000));
                if (n % FaultyEveryNth == 0 && random.bounded(2) == 0)
                    text.insert(text.indexOf(u' ') + 1, Faults[random.bounded(int(Faults.size()))]);
                document.entry(info.language) = {title(random, own), text};
            }
            const QString path = folder.filePath(document.schemaName + u".sch"_s);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(Windows1252::encode(schemaFileText(document, moment))) < 0)
                qFatal("cannot write %s", qPrintable(path));
            files.append(path);
        }
    }

    QTemporaryDir folder;
    QStringList files;
};

inline const Corpus &corpus()
{
    static const Corpus instance;
    return instance;
}

// The same entries for the checks across entries, in a tree of 100 folders
// of 100 files: every third entry's English title and body is one of
// SharedLines lines that many entries share (as "Press any key to continue."
// is), translated as the first entry that has it, but one time in
// OtherwiseEveryNth otherwise. The root holds a project file, .scrivant.ini,
// whose [terms] file is a glossary of GlossaryTerms names, one entry in
// TermEveryNth beginning with one.
constexpr int FilesPerFolder = 100;
constexpr int SharedEveryNth = 3;
constexpr int SharedLines = 200;
constexpr int OtherwiseEveryNth = 10;
constexpr int GlossaryTerms = 1000;
constexpr int TermEveryNth = 4;

struct AcrossCorpus
{
    AcrossCorpus()
    {
        QRandomGenerator random(Seed);
        std::array<Vocabulary, LanguageCount> words;
        for (const LanguageInfo &info : Languages)
            words[std::size_t(indexOf(info.language))] = vocabulary(info.language, random);
        const auto own = [&](Language language) -> const Vocabulary & {
            return words[std::size_t(indexOf(language))];
        };

        // The shared lines, each with its translations.
        std::vector<std::array<LanguageEntry, LanguageCount>> shared(SharedLines);
        for (auto &line : shared) {
            const qsizetype length = 30 + random.bounded(150);
            for (const LanguageInfo &info : Languages)
                line[std::size_t(indexOf(info.language))] = {
                    title(random, own(info.language)),
                    body(random, own(info.language), length) + u'.'};
        }

        const QDir root(folder.path());
        // Each term a name made of two of its language's words, as a game's
        // places and things are, so that only the entries given one hold it.
        std::vector<std::array<QString, LanguageCount>> terms(GlossaryTerms);
        QString glossary;
        for (auto &term : terms) {
            QStringList cells;
            for (const LanguageInfo &info : Languages) {
                const QStringList &list = own(info.language).words;
                QString name = list[random.bounded(int(list.size()))] +
                               list[random.bounded(int(list.size()))].toLower();
                name[0] = name[0].toUpper();
                term[std::size_t(indexOf(info.language))] = name;
                cells.append(name);
            }
            glossary += cells.join(u'\t') + u'\n';
        }
        write(root.filePath(u"glossary.tsv"_s), glossary.toUtf8());
        write(root.filePath(u".scrivant.ini"_s), "[terms]\nfile=glossary.tsv\n");

        const QDateTime moment(QDate(2005, 9, 1), QTime(14, 5, 9));
        for (int n = 0; n < EntryCount; ++n) {
            const QString sub = u"chapter%1"_s.arg(n / FilesPerFolder, 3, 10, QChar(u'0'));
            if (n % FilesPerFolder == 0 && !root.mkpath(sub))
                qFatal("cannot make %s", qPrintable(sub));
            SchemaDocument document;
            document.schemaName = u"entry%1"_s.arg(n, 5, 10, QChar(u'0'));
            document.fontName = u"SmallFont10"_s;
            if (n % SharedEveryNth == 0) {
                const auto &line = shared[std::size_t(random.bounded(SharedLines))];
                for (const LanguageInfo &info : Languages) {
                    LanguageEntry entry = line[std::size_t(indexOf(info.language))];
                    if (info.language != Language::English &&
                        random.bounded(OtherwiseEveryNth) == 0)
                        entry.body = body(random, own(info.language), 30) + u'.';
                    document.entry(info.language) = entry;
                }
            } else {
                const qsizetype length = 200 + random.bounded(1800);
                for (const LanguageInfo &info : Languages) {
                    const qsizetype ownLength = length * (90 + random.bounded(30)) / 100;
                    document.entry(info.language) = {
                        title(random, own(info.language)),
                        body(random, own(info.language),
                             std::clamp<qsizetype>(ownLength, 200, 2000))};
                }
            }
            // One entry in TermEveryNth begins with a term, which its
            // translations keep but one time in OtherwiseEveryNth.
            if (n % TermEveryNth == 1) {
                const auto &term = terms[std::size_t(random.bounded(GlossaryTerms))];
                for (const LanguageInfo &info : Languages) {
                    if (info.language != Language::English &&
                        random.bounded(OtherwiseEveryNth) == 0)
                        continue;
                    QString &text = document.entry(info.language).body;
                    text.prepend(term[std::size_t(indexOf(info.language))] + u' ');
                }
            }
            const QString path = root.filePath(sub + u'/' + document.schemaName + u".sch"_s);
            write(path, Windows1252::encode(schemaFileText(document, moment)));
            files.append(path);
        }
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0)
            qFatal("cannot write %s", qPrintable(path));
    }

    QTemporaryDir folder;
    QStringList files;
};

inline const AcrossCorpus &acrossCorpus()
{
    static const AcrossCorpus instance;
    return instance;
}

} // namespace BenchCorpus
