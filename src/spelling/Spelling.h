#pragma once

// Spelling of the four languages with Nuspell and the system's Hunspell
// dictionaries: which characters of a body are words, whether a word is in a
// language's dictionary or in the writer's personal word list, and what to
// suggest for one that is not. Plain QtCore; the window and the checks share
// one loaded dictionary per language.

#include "markup/Language.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <functional>
#include <memory>

// Characters [position, position + length) of a text: one word.
struct WordSpan
{
    qsizetype position = 0;
    qsizetype length = 0;

    qsizetype end() const { return position + length; }
    friend bool operator==(const WordSpan &, const WordSpan &) = default;
};

// Calls onWord for every word of text in order, with positions counted from
// offset (the position of text's first character in the body it is a part
// of). A word is a run of letters (and combining marks), with an apostrophe
// (' or ’) or a hyphen inside it joining letters on both sides; a token that
// holds a digit is no word. Markers, as the marker scanner finds them, and
// their colour components are not text: a word ends at a marker. text may be
// a whole body, a title, or one paragraph of a body; the walk allocates
// nothing per word.
void forEachWord(QStringView text, qsizetype offset,
                 const std::function<void(const WordSpan &)> &onWord);

// Every word of text, as forEachWord finds them.
QList<WordSpan> wordsOf(QStringView text, qsizetype offset = 0);

// Why a word is marked as misspelt, as the checks and the editing boxes
// both tell it: "\"word\" is not in the English dictionary."
QString misspeltMessage(QStringView word, Language language);

// Where dictionaries are looked for and where the writer's personal word
// lists are kept.
struct DictionarySources
{
    // Searched in order for <code>.aff and <code>.dic (en_US, fr_FR, de_DE,
    // it_IT).
    QStringList folders;
    // Holds <code>.txt, one personal word a line in UTF-8 (PersonalWordList.h);
    // empty: no personal word list. The list of a language is named by its
    // usual code whichever dictionary is used, so that a writer's words
    // follow them from one project to another.
    QString personalFolder;
    // The dictionary of each language, in Language order, by its Hunspell
    // name ("en_GB"); an empty name is the language's usual one.
    std::array<QString, LanguageCount> codes{};
    // Words that each language accepts besides its dictionary's and the
    // personal ones, such as a project's word list.
    std::array<QStringList, LanguageCount> extraWords{};

    // The dictionary name that language uses here.
    QString codeFor(Language language) const;

    // The Debian folders /usr/share/hunspell and /usr/share/myspell, or the
    // folders that SCRIVANT_DICTIONARY_PATH lists (separated by ':') when it is
    // set; no personal folder.
    static DictionarySources systemDefault();
};

// The dictionary code of a language: "en_US", "fr_FR", "de_DE", "it_IT".
QStringView dictionaryCode(Language language);

// Whether code can name a dictionary: letters, digits, "_" and "-" only, so
// that it never reaches out of the folders it is looked for in.
bool isDictionaryName(QStringView code);

// The .aff file of the dictionary code in the first of folders that holds
// both its .aff and its .dic; empty when none does or code is no name.
QString findDictionary(QStringView code, const QStringList &folders);

// The dictionary of one language with the writer's personal words. Made by
// load(), shared as a const object: every const member may be called from any
// thread at the same time as any other.
class LanguageDictionary
{
public:
    // Loads the dictionary of language and its personal word list. Never
    // throws; a dictionary that is missing or does not load gives an object
    // that is not available and says why. Slow (a tenth of a second to a
    // second): callers that must stay responsive call it on a worker thread.
    static std::shared_ptr<const LanguageDictionary> load(Language language,
                                                          const DictionarySources &sources);

    ~LanguageDictionary();
    LanguageDictionary(const LanguageDictionary &) = delete;
    LanguageDictionary &operator=(const LanguageDictionary &) = delete;

    Language language() const;
    bool isAvailable() const;
    // Empty when available; else why spelling is off for the language, e.g.
    // "No German dictionary (de_DE) was found in /usr/share/hunspell."
    QString note() const;
    // Empty when the personal word list was read whole (or there is none);
    // else why it was not read, or which of its lines are ignored.
    QString personalListNote() const;

    // Whether word is spelt right: in the dictionary or in the personal word
    // list. True when the dictionary is not available, so that nothing is
    // reported. Safe to call from several threads at once: Nuspell's spell()
    // is a const function that keeps no state between calls, each thread
    // converts the word into its own buffer, and the verdicts kept for words
    // met before are guarded. A word checked before costs a look-up and no
    // allocation; a new one, Nuspell's analysis (0.3 to 2.5 microseconds).
    bool isCorrect(QStringView word) const;

    // What Nuspell suggests for word, best first. Slow (30 to 170 ms): for a
    // context menu only, never on the typing path or in the checks.
    QStringList suggestions(QStringView word) const;

    // Adds word to the personal word list: appends it to
    // <personalFolder>/<code>.txt as the file stands (the file is replaced
    // atomically, under a lock that keeps the words other windows add at
    // the same time) and accepts it at once in this object, for every holder
    // of it. False, with the reason in
    // errorMessage, when the file cannot be read or written or there is no
    // personal folder; the word is then not accepted and the file is as it
    // was.
    bool addPersonalWord(QStringView word, QString *errorMessage = nullptr) const;

    // The personal words, in the order they were added.
    QStringList personalWords() const;

    // Accepts word from now on, for every holder of this object, as one of
    // the extra words of its sources: a word the caller has just added to a
    // project's list. Writes nothing.
    void acceptExtraWord(QStringView word) const;

    class Private;

private:
    explicit LanguageDictionary(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

// The dictionaries of the four languages, each loaded on first use and then
// kept: what scrivant-check and the window hand to the checks. Thread-safe;
// dictionary() blocks while another thread loads the same language.
class SpellingDictionaries
{
public:
    explicit SpellingDictionaries(DictionarySources sources = DictionarySources::systemDefault());
    ~SpellingDictionaries();
    SpellingDictionaries(const SpellingDictionaries &) = delete;
    SpellingDictionaries &operator=(const SpellingDictionaries &) = delete;

    const DictionarySources &sources() const;

    // The language's dictionary, loaded on the first call; never null.
    std::shared_ptr<const LanguageDictionary> dictionary(Language language) const;
    // The dictionary if it has been loaded, else null; never loads.
    std::shared_ptr<const LanguageDictionary> loadedDictionary(Language language) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
