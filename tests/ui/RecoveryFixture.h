#pragma once

// What the recovery tests share with their child program: the application
// name under which both find the same recovery folder, the large documents
// of the copies written again and again, and the file that tells a child
// what to put into its window.

#include "schema/SchemaDocument.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

inline QString recoveryTestApplication()
{
    return QStringLiteral("The Scrivant");
}

// The bodies' length in a large document: the most a schema body holds.
inline constexpr qsizetype LargeBodyLength = 32767;

// A large document of its generation: every text carries the generation,
// every body at its start and its end, so a copy that mixed two generations
// would match neither.
inline SchemaDocument largeDocument(int generation)
{
    static const QStringList words = {
        QStringLiteral("Tallowmark "), QStringLiteral("\\n<br>\\n"),
        QStringLiteral("Zoë "),        QStringLiteral("Straße "),
        QStringLiteral("\r"),          QStringLiteral("\\n<dc=255,0,0>\\n"),
        QStringLiteral("città "),      QStringLiteral("Œuvre… ")};
    const QString tag = QStringLiteral("[%1]").arg(generation);
    SchemaDocument document;
    document.folder = QStringLiteral("/schemas/") + tag;
    document.schemaName = QStringLiteral("large") + tag;
    document.fontName = QStringLiteral("Papyrus14") + tag;
    for (std::size_t i = 0; i < LanguageCount; ++i) {
        LanguageEntry &entry = document.entries[i];
        entry.title = QStringLiteral("Title %1 ").arg(i) + tag;
        QString body;
        body.reserve(LargeBodyLength + 32);
        for (std::size_t word = i; body.size() < LargeBodyLength; word = word * 7 + 3)
            body += tag + words.at(qsizetype(word % std::size_t(words.size())));
        body.truncate(LargeBodyLength - tag.size());
        entry.body = body + tag;
    }
    return document;
}

inline bool writeDocumentFile(const QString &path, const SchemaDocument &document)
{
    QJsonArray entries;
    for (const LanguageEntry &entry : document.entries)
        entries.append(QJsonObject{{QStringLiteral("title"), entry.title},
                                   {QStringLiteral("body"), entry.body}});
    const QJsonObject object{{QStringLiteral("folder"), document.folder},
                             {QStringLiteral("name"), document.schemaName},
                             {QStringLiteral("font"), document.fontName},
                             {QStringLiteral("entries"), entries}};
    QFile file(path);
    const QByteArray bytes = QJsonDocument(object).toJson();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline SchemaDocument readDocumentFile(const QString &path)
{
    QFile file(path);
    const QJsonObject object = file.open(QIODevice::ReadOnly)
                                   ? QJsonDocument::fromJson(file.readAll()).object()
                                   : QJsonObject();
    SchemaDocument document;
    document.folder = object.value(QStringLiteral("folder")).toString();
    document.schemaName = object.value(QStringLiteral("name")).toString();
    document.fontName = object.value(QStringLiteral("font")).toString();
    const QJsonArray entries = object.value(QStringLiteral("entries")).toArray();
    for (qsizetype i = 0; i < entries.size() && i < qsizetype(LanguageCount); ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        document.entries[std::size_t(i)] = {entry.value(QStringLiteral("title")).toString(),
                                            entry.value(QStringLiteral("body")).toString()};
    }
    return document;
}
