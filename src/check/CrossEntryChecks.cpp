/*
 * Reports translations that differ between entries sharing the same English text, by comparing
 * fingerprints. A document is first reduced to keys for its title and body, and the index then
 * looks these up by their English fingerprint. The index carries its state from one entry to the
 * next, so the order of the add calls decides which translation is the reference and which are
 * reported.
 */
#include "check/CrossEntryChecks.h"

#include "check/CheckNames.h"

using namespace Qt::StringLiterals;

namespace {

// Two seeds of Qt's string hash, each giving 64 bits of its own.
constexpr size_t FirstSeed = 0x9e3779b97f4a7c15U;
constexpr size_t SecondSeed = 0xc2b2ae3d27d4eb4fU;

std::optional<TextFingerprint> trimmedFingerprint(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Only the edges are trimmed: a difference in letter case or inner spacing still gives another
    // fingerprint.
    return fingerprintOf(trimmed);
}

CrossEntryKeys::Texts textsOf(const SchemaDocument &document, bool title)
{
    const auto text = [&](Language language) -> QStringView {
        const LanguageEntry &entry = document.entry(language);
        return title ? QStringView(entry.title) : QStringView(entry.body);
    };
    CrossEntryKeys::Texts texts;
    texts.english = trimmedFingerprint(text(Language::English));
    // Translations are grouped by their English, so without it they are left unset.
    if (!texts.english)
        return texts;
    // Index 0 is English, so language 1 goes to slot 0; addTexts adds the 1 back.
    for (std::size_t i = 1; i < LanguageCount; ++i)
        texts.translations[i - 1] = trimmedFingerprint(text(languageAt(int(i))));
    return texts;
}

} // namespace

size_t qHash(const TextFingerprint &fingerprint, size_t seed) noexcept
{
    return qHashMulti(seed, fingerprint.first, fingerprint.second);
}

TextFingerprint fingerprintOf(QStringView text)
{
    // The seeds must stay the same between calls, or equal texts would no longer match.
    return {quint64(qHash(text, FirstSeed)), quint64(qHash(text, SecondSeed))};
}

CrossEntryKeys crossEntryKeys(const SchemaDocument &document)
{
    return {textsOf(document, true), textsOf(document, false)};
}

void CrossEntryIndex::addTexts(const QString &path, const CrossEntryKeys::Texts &texts,
                               FindingField field, QHash<TextFingerprint, Group> &groups,
                               QList<Finding> &findings)
{
    if (!texts.english)
        return;
    Group &group = groups[*texts.english];
    for (std::size_t i = 0; i < group.size(); ++i) {
        const std::optional<TextFingerprint> &own = texts.translations[i];
        if (!own)
            continue;
        std::optional<Reference> &reference = group[i];
        if (!reference) {
            // The reference is never replaced: after translations x, y, y, the second and third
            // entries are both reported against the first.
            reference = Reference{*own, path};
            continue;
        }
        if (reference->translation == *own)
            continue;
        const Language language = languageAt(int(i + 1));
        const QString name = languageInfo(language).name.toString();
        const QString what = field == FindingField::Title ? u"title"_s : u"body"_s;
        findings.append({language, field, 0, 0, severityOf(EntryChecks::InconsistentTranslation),
                         EntryChecks::InconsistentTranslation.toString(),
                         name + u' ' + what + u" differs from the "_s + name +
                             u" of the same English "_s + what + u" in "_s + reference->path +
                             u'.'});
    }
}

QList<Finding> CrossEntryIndex::add(const QString &path, const CrossEntryKeys &keys)
{
    QList<Finding> findings;
    // Titles and bodies have separate maps, so a title never matches a body with the same text.
    addTexts(path, keys.title, FindingField::Title, m_titles, findings);
    addTexts(path, keys.body, FindingField::Body, m_bodies, findings);
    return findings;
}

QList<QList<Finding>> checkAcrossEntries(const QList<CrossEntry> &entries)
{
    CrossEntryIndex index;
    QList<QList<Finding>> findings;
    findings.reserve(entries.size());
    // An entry without a document gets an empty list, which keeps the results at the indexes of
    // their entries.
    for (const CrossEntry &entry : entries)
        findings.append(entry.document ? index.add(entry.path, crossEntryKeys(*entry.document))
                                       : QList<Finding>());
    return findings;
}
