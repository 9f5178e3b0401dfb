/*
 * Finds the words of a text and judges them against Nuspell dictionaries and lists of words the
 * writer accepts. forEachWord steps over markers and reports where each word stands; isCorrect
 * asks Nuspell first, through a cache of its verdicts, and turns to the personal and extra words
 * only for a word Nuspell refuses. SpellingDictionaries loads a language when first asked for it
 * and shares the result between callers. Verdicts and accepted words are guarded by separate
 * mutexes, while the dictionary itself is only read once loaded, so several threads can check at
 * once.
 */
#include "spelling/Spelling.h"

#include "markup/MarkerScanner.h"
#include "spelling/PersonalWordList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <nuspell/dictionary.hxx>
#include <string>

using namespace Qt::StringLiterals;

// --- Words ---

namespace {

bool isApostrophe(char32_t c)
{
    return c == U'\'' || c == U'\u2019';
}

bool isHyphen(char32_t c)
{
    return c == U'-';
}

// Combining marks count as letters, so that an "e" followed by U+0301 stays within its word
// instead of ending it. ASCII is settled first, without a look-up of the category.
bool isLetter(char32_t c)
{
    if (c < 0x80)
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    const QChar::Category category = QChar::category(c);
    return QChar::isLetter(c) || category == QChar::Mark_NonSpacing ||
           category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing;
}

// Characters that make a token no word: it is a number, a code or a name
// the dictionaries cannot judge.
bool isNonWordPart(char32_t c)
{
    return QChar::isDigit(c) || c == U'_' || c == U'\\';
}

// The code point at, and how many UTF-16 units it takes.
char32_t codePointAt(QStringView text, qsizetype at, qsizetype &units)
{
    // An unpaired surrogate comes back as itself, one unit long, so that a scan still moves on;
    // being no letter, it ends the word.
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text[at + 1]);
    }
    units = 1;
    return c.unicode();
}

// Calls onWord for the words of text[from, to), which holds no marker.
void wordsBetween(QStringView text, qsizetype from, qsizetype to, qsizetype offset,
                  const std::function<void(const WordSpan &)> &onWord)
{
    qsizetype at = from;
    while (at < to) {
        qsizetype units = 1;
        char32_t c = codePointAt(text, at, units);
        if (!isLetter(c) && !isNonWordPart(c)) {
            at += units;
            continue;
        }
        // A token: letters, digits and the like, joined by single inner
        // apostrophes and hyphens.
        const qsizetype start = at;
        // A digit, underscore or backslash spoils the whole token, not just its own part:
        // "abc12-def" is read to its end and then yields no word, where splitting it would offer
        // "abc" and "def".
        bool isWord = true;
        qsizetype end = at;
        while (at < to) {
            c = codePointAt(text, at, units);
            if (isLetter(c) || isNonWordPart(c)) {
                if (isNonWordPart(c))
                    isWord = false;
                at += units;
                end = at;
                continue;
            }
            // A joiner counts only with a letter or the like right after it. "well-known" is one
            // word, "well-" gives "well", and "one--two" gives two words, as the first hyphen is
            // followed by another.
            if ((isApostrophe(c) || isHyphen(c)) && at + units < to) {
                qsizetype nextUnits = 1;
                const char32_t next = codePointAt(text, at + units, nextUnits);
                if (isLetter(next) || isNonWordPart(next)) {
                    at += units;
                    continue;
                }
            }
            break;
        }
        if (isWord)
            onWord(WordSpan{offset + start, end - start});
        at = std::max(end, at);
    }
}

} // namespace

void forEachWord(QStringView text, qsizetype offset,
                 const std::function<void(const WordSpan &)> &onWord)
{
    // Markers and the faults between them (a "\n<" with a keyword that is no
    // marker) are not text; a fault is reported by the checks on its own.
    MarkerScanner scanner(text, 0, ScanMode::MarkersAndFaults);
    qsizetype at = 0;
    while (const auto item = scanner.next()) {
        qsizetype start = 0;
        qsizetype end = 0;
        if (item->type == MarkerScanItem::Type::Marker) {
            start = item->marker.position;
            end = item->marker.end();
        } else {
            start = item->fault.position;
            end = item->fault.end();
        }
        if (start < at) // a marker's own fault, within it
            continue;
        wordsBetween(text, at, start, offset, onWord);
        at = std::max(at, end);
    }
    wordsBetween(text, at, text.size(), offset, onWord);
}

QList<WordSpan> wordsOf(QStringView text, qsizetype offset)
{
    QList<WordSpan> words;
    forEachWord(text, offset, [&words](const WordSpan &word) { words.append(word); });
    return words;
}

QString misspeltMessage(QStringView word, Language language)
{
    QString message = u"\""_s;
    message += word;
    message += u"\" is not in the "_s;
    message += languageInfo(language).name;
    message += u" dictionary."_s;
    return message;
}

// --- Sources ---

DictionarySources DictionarySources::systemDefault()
{
    DictionarySources sources;
    const QString path = qEnvironmentVariable("SCRIVANT_DICTIONARY_PATH");
    // Asks whether the variable is set, not whether it holds anything: set but empty, it leaves no
    // folders at all instead of the system's.
    if (qEnvironmentVariableIsSet("SCRIVANT_DICTIONARY_PATH"))
        sources.folders = path.split(u':', Qt::SkipEmptyParts);
    else
        sources.folders = {u"/usr/share/hunspell"_s, u"/usr/share/myspell"_s};
    return sources;
}

QString DictionarySources::codeFor(Language language) const
{
    const QString &code = codes[std::size_t(indexOf(language))];
    return code.isEmpty() ? dictionaryCode(language).toString() : code;
}

// Letters, digits, "_" and "-" alone: findDictionary builds file names from the code, and a "/" or
// ".." in it would lead out of the folders listed.
bool isDictionaryName(QStringView code)
{
    if (code.isEmpty())
        return false;
    return std::all_of(code.begin(), code.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'_' || c == u'-';
    });
}

QString findDictionary(QStringView code, const QStringList &folders)
{
    if (!isDictionaryName(code))
        return {};
    const QString name = code.toString();
    for (const QString &folder : folders) {
        const QDir dir(folder);
        const QString aff = dir.filePath(name + u".aff"_s);
        if (QFileInfo::exists(aff) && QFileInfo::exists(dir.filePath(name + u".dic"_s)))
            return aff;
    }
    return {};
}

QStringView dictionaryCode(Language language)
{
    switch (language) {
    case Language::English:
        return u"en_US";
    case Language::French:
        return u"fr_FR";
    case Language::German:
        return u"de_DE";
    case Language::Italian:
        return u"it_IT";
    }
    return u"en_US";
}

// --- One language ---

namespace {

// UTF-16 to UTF-8 into a buffer that keeps its capacity between calls.
void toUtf8(QStringView word, std::string &out)
{
    out.clear();
    for (qsizetype i = 0; i < word.size(); ++i) {
        char32_t c = word[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < word.size() && word[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(word[i].unicode(), word[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            // A surrogate without its partner has no UTF-8 form, so the replacement character
            // stands in for it.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // For example "é", U+00E9: 0xC0 | 3 gives C3, and 0x80 | 0x29 gives A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

// Named by dictionaryCode, not by sources.codeFor: choosing another dictionary for a language
// leaves its personal list where it was.
QString personalFilePath(const QString &folder, Language language)
{
    return QDir(folder).filePath(dictionaryCode(language).toString() + u".txt"_s);
}

} // namespace

// What a LanguageDictionary holds. Its const methods reach this through a pointer whose target
// stays changeable, so the mutexes here are what keeps concurrent calls apart.
class LanguageDictionary::Private
{
public:
    Language language = Language::English;
    bool available = false;
    QString note;
    QString personalPath;
    QString personalNote;
    nuspell::Dictionary dictionary;

    // Nuspell's verdicts on the words checked so far, so that a word met
    // again (most words of a text are) costs a hash look-up instead of the
    // affix analysis. Split in shards by hash so that threads checking at
    // once rarely wait for each other; each shard stops growing at its
    // limit. A look-up allocates nothing; a word is stored once.
    struct VerdictShard
    {
        std::mutex mutex;
        std::unordered_map<std::string, bool> verdicts;
    };
    // At most 16 × 8192 = 131072 verdicts are kept for one dictionary.
    static constexpr std::size_t ShardCount = 16;
    static constexpr std::size_t ShardLimit = 8192;
    mutable std::array<VerdictShard, ShardCount> shards;

    // The shard is unlocked during the analysis, so two threads may work out the same new word at
    // once; both reach the same verdict, and emplace keeps the first. Only Nuspell's answer is
    // stored, not that of the personal words, so adding a word leaves no stale entry here.
    bool spell(const std::string &utf8) const
    {
        const std::size_t hash = std::hash<std::string>{}(utf8);
        VerdictShard &shard = shards[hash % ShardCount];
        {
            std::lock_guard lock(shard.mutex);
            const auto known = shard.verdicts.find(utf8);
            if (known != shard.verdicts.end())
                return known->second;
        }
        const bool correct = dictionary.spell(utf8);
        std::lock_guard lock(shard.mutex);
        // A full shard drops nothing and takes nothing new; words it lacks are analysed each time
        // they are met.
        if (shard.verdicts.size() < ShardLimit)
            shard.verdicts.emplace(utf8, correct);
        return correct;
    }

    // The personal words and the extra ones: read rarely (only for a word
    // that Nuspell does not know), written when the writer adds one.
    mutable std::mutex personalMutex;
    QStringList personalWords;
    QSet<QString> personalSet;
    QSet<QString> extraSet;

    // text must not be empty, as its first character is split off; isCorrect sees to that. The set
    // is asked for the spelling as it stands, then for the forms that capitals allow. A stored
    // "Zorblax" is thus not matched by "zorblax".
    static bool holds(const QSet<QString> &set, const QString &text)
    {
        if (set.isEmpty())
            return false;
        if (set.contains(text))
            return true;
        // A word at the start of a sentence ("Zorblax" for "zorblax"), or in
        // capitals ("ZORBLAX" for "zorblax" or "Zorblax").
        const QString lower = text.toLower();
        const QString rest = text.sliced(1);
        if (text == text.toUpper())
            return set.contains(lower) || set.contains(text.first(1) + rest.toLower());
        // "Zorblax" passes if "zorblax" is stored; "ZorBlax" fails here, since its rest, "orBlax",
        // is not in lower case.
        return rest == rest.toLower() && set.contains(lower);
    }

    bool isPersonal(QStringView word) const
    {
        std::lock_guard lock(personalMutex);
        if (personalSet.isEmpty() && extraSet.isEmpty())
            return false;
        const QString text = word.toString();
        return holds(personalSet, text) || holds(extraSet, text);
    }
};

LanguageDictionary::LanguageDictionary(std::unique_ptr<Private> p) : d(std::move(p)) {}
LanguageDictionary::~LanguageDictionary() = default;

// Returns an object even when the dictionary is missing or does not load: note() then says why,
// and isAvailable() is false. The personal list and the extra words are taken in all the same.
std::shared_ptr<const LanguageDictionary> LanguageDictionary::load(Language language,
                                                                   const DictionarySources &sources)
{
    auto p = std::make_unique<Private>();
    p->language = language;
    const QString code = sources.codeFor(language);
    const QString name = languageInfo(language).name.toString();

    const QString affPath = findDictionary(code, sources.folders);
    if (affPath.isEmpty()) {
        p->note =
            sources.folders.isEmpty()
                ? u"No %1 dictionary (%2) was found: no dictionary folder is set."_s.arg(name, code)
                : u"No %1 dictionary (%2) was found in %3."_s.arg(name, code,
                                                                  sources.folders.join(u" or "_s));
    } else {
        try {
            p->dictionary.load_aff_dic(std::filesystem::path(affPath.toStdString()));
            p->available = true;
        } catch (const std::exception &error) {
            QString reason = QString::fromLocal8Bit(error.what()).simplified();
            while (reason.endsWith(u'.'))
                reason.chop(1);
            p->note = u"The %1 dictionary %2 does not load: %3."_s.arg(name, affPath, reason);
        } catch (...) {
            p->note = u"The %1 dictionary %2 does not load."_s.arg(name, affPath);
        }
    }

    if (!sources.personalFolder.isEmpty()) {
        p->personalPath = personalFilePath(sources.personalFolder, language);
        // Read here, once: the window loads its dictionaries on a worker.
        PersonalWordListRead read = readPersonalWordList(p->personalPath);
        p->personalWords = std::move(read.list.words);
        p->personalNote = std::move(read.note);
        for (const QString &word : std::as_const(p->personalWords))
            p->personalSet.insert(word);
    }
    for (const QString &word : sources.extraWords[std::size_t(indexOf(language))])
        p->extraSet.insert(word);
    return std::shared_ptr<const LanguageDictionary>(new LanguageDictionary(std::move(p)));
}

Language LanguageDictionary::language() const
{
    return d->language;
}

bool LanguageDictionary::isAvailable() const
{
    return d->available;
}

QString LanguageDictionary::note() const
{
    return d->note;
}

QString LanguageDictionary::personalListNote() const
{
    return d->personalNote;
}

bool LanguageDictionary::isCorrect(QStringView word) const
{
    // Without a dictionary every word passes, so that a text is not flagged from end to end for
    // want of one. The empty word must stop here, as holds() takes its first character.
    if (!d->available || word.isEmpty())
        return true;
    // Nuspell's Dictionary keeps no state between calls: spell() and
    // suggest() only read the loaded dictionary, so that concurrent calls on
    // one object are safe. Each thread converts into its own buffer.
    thread_local std::string buffer;
    toUtf8(word, buffer);
    if (d->spell(buffer))
        return true;
    return d->isPersonal(word);
}

// Personal and extra words are not added to the suggestions, which come from Nuspell alone. If it
// throws, the list is empty, as when it has nothing to offer.
QStringList LanguageDictionary::suggestions(QStringView word) const
{
    QStringList result;
    if (!d->available || word.isEmpty())
        return result;
    std::string utf8;
    toUtf8(word, utf8);
    std::vector<std::string> out;
    try {
        d->dictionary.suggest(utf8, out);
    } catch (...) {
        return result;
    }
    for (const std::string &suggestion : out)
        result.append(QString::fromUtf8(suggestion.data(), qsizetype(suggestion.size())));
    return result;
}

// The file is written before the words in memory change, so that after a failure the word goes on
// being reported as before. A word of white space alone counts as done.
bool LanguageDictionary::addPersonalWord(QStringView word, QString *errorMessage) const
{
    const QString text = word.trimmed().toString();
    if (text.isEmpty())
        return true;
    const auto fail = [errorMessage](const QString &reason) {
        if (errorMessage)
            *errorMessage = reason;
        return false;
    };
    // The ends are trimmed already; an LF within the word would have it read back as two.
    if (text.contains(u'\n') || text.contains(u'\r'))
        return fail(u"A word holds no line break."_s);
    if (d->personalPath.isEmpty())
        return fail(u"There is no folder for personal word lists."_s);
    // Under the list's own lock, not this object's guard, so that spelling
    // goes on while the file is written.
    if (const std::optional<QString> reason = addToPersonalWordList(d->personalPath, text))
        return fail(*reason);
    std::lock_guard lock(d->personalMutex);
    // The file may have held the word already, which addToPersonalWordList reports as success too;
    // the check keeps a second copy out of the list.
    if (!d->personalSet.contains(text)) {
        d->personalSet.insert(text);
        d->personalWords.append(text);
    }
    return true;
}

QStringList LanguageDictionary::personalWords() const
{
    std::lock_guard lock(d->personalMutex);
    return d->personalWords;
}

// Accepted in memory alone: the word is not written to the personal list, nor given by
// personalWords(), and goes with this object.
void LanguageDictionary::acceptExtraWord(QStringView word) const
{
    const QString text = word.trimmed().toString();
    if (text.isEmpty())
        return;
    std::lock_guard lock(d->personalMutex);
    d->extraSet.insert(text);
}

// --- The four languages ---

struct SpellingDictionaries::State
{
    DictionarySources sources;
    // One mutex for each slot, so that loading one language does not hold up a caller asking for
    // another.
    mutable std::array<std::mutex, LanguageCount> mutexes;
    mutable std::array<std::shared_ptr<const LanguageDictionary>, LanguageCount> dictionaries;
};

SpellingDictionaries::SpellingDictionaries(DictionarySources sources)
    : m_state(std::make_unique<State>())
{
    m_state->sources = std::move(sources);
}

SpellingDictionaries::~SpellingDictionaries() = default;

const DictionarySources &SpellingDictionaries::sources() const
{
    return m_state->sources;
}

// Loads under the slot's mutex: a second caller for the same language waits and gets the same
// object instead of loading it again. A dictionary that was not found fills the slot as well, so
// it is not looked for again.
std::shared_ptr<const LanguageDictionary> SpellingDictionaries::dictionary(Language language) const
{
    const auto index = static_cast<std::size_t>(indexOf(language));
    std::lock_guard lock(m_state->mutexes[index]);
    auto &slot = m_state->dictionaries[index];
    if (!slot)
        slot = LanguageDictionary::load(language, m_state->sources);
    return slot;
}

// Null until dictionary() has loaded the language. It starts no load itself, but waits for one
// under way, which holds the same mutex.
std::shared_ptr<const LanguageDictionary>
SpellingDictionaries::loadedDictionary(Language language) const
{
    const auto index = static_cast<std::size_t>(indexOf(language));
    std::lock_guard lock(m_state->mutexes[index]);
    return m_state->dictionaries[index];
}
