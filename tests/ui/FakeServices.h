#pragma once

// The window's dialogs answered the way a test tells them to: every message
// and question is remembered, as its box would word it, and nothing modal
// ever opens.

#include "ui/WindowServices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

class FakeServices : public WindowServices
{
public:
    struct Message
    {
        QString title;
        QString text;
        friend bool operator==(const Message &, const Message &) = default;
    };

    using WindowServices::showMessage;
    void showMessage(QWidget *, const QString &title, const QString &text,
                     const QString &detail) override
    {
        messages.append({title, text});
        details.append(detail);
    }
    SaveChangesAnswer askSaveChanges(QWidget *) override
    {
        ++questions;
        asked.append(SaveChangesQuestion.toString());
        return answer;
    }
    bool askDiscardAndLoad(QWidget *, const QString &schemaName) override
    {
        asked.append(discardAndLoadQuestion(schemaName));
        return discardAndLoad;
    }
    bool askReplace(QWidget *, const QString &folder, const QString &schemaName) override
    {
        asked.append(replaceQuestion(folder, schemaName));
        return replace;
    }
    bool askReplaceChanged(QWidget *, const QString &folder, const QString &schemaName) override
    {
        asked.append(replaceChangedQuestion(folder, schemaName));
        return replaceChanged;
    }
    bool askCopy(QWidget *, const QString &question) override
    {
        asked.append(question);
        return copy;
    }
    RestoreAnswer askRestore(QWidget *, const QString &text) override
    {
        asked.append(text);
        return restoreAnswers.isEmpty() ? restore : restoreAnswers.takeFirst();
    }
    UnreadableCopyAnswer askUnreadableCopy(QWidget *, const QString &text,
                                           const QString &detail) override
    {
        asked.append(text);
        unreadableDetails.append(detail);
        return unreadableAnswers.isEmpty() ? UnreadableCopyAnswer::Keep
                                           : unreadableAnswers.takeFirst();
    }
    QString chooseSchemaFile(QWidget *, const QString &folder, const QString &name) override
    {
        ++choices;
        choiceStarts.append(folder + u'|' + name);
        return chosen;
    }

    QString chooseProjectFolder(QWidget *, const QString &start) override
    {
        ++choices;
        choiceStarts.append(start);
        return chosenFolder;
    }

    // The texts of the messages shown, in order.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const Message &message : messages)
            texts.append(message.text);
        return texts;
    }
    // Whether the window showed nothing and asked nothing at all.
    bool silent() const
    {
        return messages.isEmpty() && asked.isEmpty() && questions == 0 && choices == 0;
    }

    QList<Message> messages;
    QStringList details; // the informative text under each message
    QStringList asked;   // every question, as its box would word it
    bool discardAndLoad = false;
    bool replace = false;
    bool replaceChanged = false; // Yes, rather than No, for a file changed by another program
    bool copy = false;           // Replace, rather than Cancel, before a copy
    RestoreAnswer restore = RestoreAnswer::Discard;
    QList<RestoreAnswer> restoreAnswers;           // taken in turn before restore
    QList<UnreadableCopyAnswer> unreadableAnswers; // taken in turn, then Keep
    QStringList unreadableDetails;                 // why each unreadable copy was not read
    SaveChangesAnswer answer = SaveChangesAnswer::Cancel;
    int questions = 0;
    QString chosen;
    QString chosenFolder; // the project view's folder chooser answers this
    int choices = 0;
    QStringList choiceStarts; // "folder|name" the chooser opened with, each time
};

inline char *toString(const FakeServices::Message &message)
{
    return QTest::toString(QStringLiteral("(\"") + message.title + QStringLiteral("\", \"") +
                           message.text + QStringLiteral("\")"));
}
