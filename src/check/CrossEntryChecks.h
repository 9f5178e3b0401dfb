#pragma once

// The checks across entries: entries whose English title, or English body,
// is the same (blanks at the edges aside) but whose translation in a
// language differs. Each entry is reduced to fingerprints of its texts, so
// that the checks keep a few bytes an entry however many entries there are
// and however long their texts, and take the entries one after the other, in
// the order of their paths: an entry's findings depend on the entries before
// it alone, and are known as soon as it is added.

#include "check/Finding.h"
#include "schema/SchemaDocument.h"

#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// A 128-bit fingerprint of a text: equal texts have equal fingerprints, and
// different ones, for any practical number of texts, different ones.
struct TextFingerprint
{
    quint64 first = 0;
    quint64 second = 0;

    friend bool operator==(const TextFingerprint &, const TextFingerprint &) = default;
};

size_t qHash(const TextFingerprint &fingerprint, size_t seed = 0) noexcept;

TextFingerprint fingerprintOf(QStringView text);

// What the checks across entries keep of one entry: for its title and its
// body, the English and each translation (French, German, Italian), each
// trimmed of blanks at the edges; nothing for an empty one.
struct CrossEntryKeys
{
    struct Texts
    {
        std::optional<TextFingerprint> english;
        std::array<std::optional<TextFingerprint>, LanguageCount - 1> translations;
    };
    Texts title;
    Texts body;
};

CrossEntryKeys crossEntryKeys(const SchemaDocument &document);

// The entries seen so far, by their English title and body. Each entry's
// translation in a language is held against that of the first entry with the
// same English and a translation in that language.
class CrossEntryIndex
{
public:
    // The findings of the entry that follows those added so far in the order
    // of paths: an inconsistent-translation finding at the start of each of
    // its titles and bodies that differs from the first entry's, naming that
    // entry's path. path is the entry's path as later findings name it.
    QList<Finding> add(const QString &path, const CrossEntryKeys &keys);

private:
    struct Reference
    {
        TextFingerprint translation;
        QString path;
    };
    using Group = std::array<std::optional<Reference>, LanguageCount - 1>;

    void addTexts(const QString &path, const CrossEntryKeys::Texts &texts, FindingField field,
                  QHash<TextFingerprint, Group> &groups, QList<Finding> &findings);

    QHash<TextFingerprint, Group> m_titles;
    QHash<TextFingerprint, Group> m_bodies;
};

// The entry of one file, for checkAcrossEntries.
struct CrossEntry
{
    QString path; // as findings name it
    const SchemaDocument *document = nullptr;
};

// The findings of each entry, in the order given, which is taken for the
// order of their paths (that of walkSchemaFiles).
QList<QList<Finding>> checkAcrossEntries(const QList<CrossEntry> &entries);
