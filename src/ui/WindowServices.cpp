/*
 * Puts the window's questions and messages to the user in modal boxes and turns the button pressed
 * into a plain answer. The free functions at the top only build the wording; some of the methods
 * call them, while askCopy, askRestore and askUnreadableCopy take their text ready made from the
 * caller. The two choosers return a path with native separators, or an empty string when the user
 * cancels. Nothing here saves, loads or deletes a file: acting on an answer is left to the caller.
 */
#include "ui/WindowServices.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

WindowServices::~WindowServices() = default;

QString discardAndLoadQuestion(const QString &schemaName)
{
    return u"Discard the unsaved changes and load "_s + schemaName + u".sch?"_s;
}

// "<folder>/<name>.sch", the folder as the box holds it.
static QString schemaPlace(const QString &folder, const QString &schemaName)
{
    // A folder that ends in its separator, as the chooser gives it, gets no
    // second one.
    const bool separated = folder.endsWith(u'/') || folder.endsWith(QDir::separator());
    // Both "C:/Schemas" and "C:/Schemas/" with the name "Quest" give "C:/Schemas/Quest.sch". The
    // separators already in the folder are not converted, so the question shows the path as the
    // user typed it.
    return folder + (separated ? QString() : u"/"_s) + schemaName + u".sch"_s;
}

QString replaceQuestion(const QString &folder, const QString &schemaName)
{
    return schemaPlace(folder, schemaName) + u" already exists. Do you want to replace it?"_s;
}

QString replaceChangedQuestion(const QString &folder, const QString &schemaName)
{
    return schemaPlace(folder, schemaName) +
           u" was changed by another program since it was opened. Replace it?"_s;
}

QString fileChangedNote(const QString &path)
{
    return QDir::toNativeSeparators(path) +
           u" was changed by another program since it was opened or saved. Save Schema asks "
           u"before replacing it; Load Schema reads it as it is now."_s;
}

QString restoreQuestion(const QString &schemaName, const QDateTime &writtenAt)
{
    const QLocale locale;
    // Date and time are both taken from this one converted value, so that they agree: 23:30 UTC on
    // the 1st reads as 00:30 on the 2nd in a zone one hour ahead.
    const QDateTime local = writtenAt.toLocalTime();
    // Without this case a schema that has no name yet would be shown as a bare ".sch".
    const QString schema = schemaName.isEmpty() ? u"an unnamed schema"_s : schemaName + u".sch"_s;
    return u"The Scrivant did not close properly. It kept a recovery copy of "_s + schema +
           u", written on "_s + locale.toString(local.date(), QLocale::LongFormat) + u" at "_s +
           locale.toString(local.time(), QLocale::ShortFormat) + u". Restore it, or discard it?"_s;
}

QString unreadableCopyQuestion(const QString &path, const QString &asideFolder)
{
    return u"The Scrivant found a recovery copy that could not be read: "_s +
           QDir::toNativeSeparators(path) + u". Keep it aside in "_s +
           QDir::toNativeSeparators(asideFolder) + u", or delete it?"_s;
}

QString wordNotAddedMessage(const QString &word)
{
    return u"The word \""_s + word + u"\" could not be added to the dictionary."_s;
}

void WindowServices::showMessage(QWidget *parent, const QString &title, const QString &text,
                                 const QString &detail)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    // The detail goes below the main text as informative text; an empty one adds nothing to the
    // box.
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    box.exec();
}

SaveChangesAnswer WindowServices::askSaveChanges(QWidget *parent)
{
    QMessageBox box(QMessageBox::NoIcon, MessageTitle.toString(), SaveChangesQuestion.toString(),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    // exec returns the standard button that ended the box. Escape and closing the box arrive as
    // Cancel through the escape button, and the default branch also turns any other result into
    // Cancel, so changes are dropped only on an explicit Discard.
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChangesAnswer::Save;
    case QMessageBox::Discard:
        return SaveChangesAnswer::Discard;
    default:
        return SaveChangesAnswer::Cancel;
    }
}

bool WindowServices::askDiscardAndLoad(QWidget *parent, const QString &schemaName)
{
    QMessageBox box(QMessageBox::NoIcon, MessageTitle.toString(),
                    discardAndLoadQuestion(schemaName), QMessageBox::Discard | QMessageBox::Cancel,
                    parent);
    // Enter and Escape both lead to Cancel, so the unsaved changes are given up only when Discard
    // itself is chosen.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Discard;
}

// Asks question with Yes and No, No the default; true for Yes.
static bool askYesOrNo(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::NoIcon, MessageTitle.toString(), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    // Pressing Enter at once, or dismissing the box, answers No, so a file is replaced only after
    // a deliberate Yes.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool WindowServices::askReplace(QWidget *parent, const QString &folder, const QString &schemaName)
{
    return askYesOrNo(parent, replaceQuestion(folder, schemaName));
}

bool WindowServices::askReplaceChanged(QWidget *parent, const QString &folder,
                                       const QString &schemaName)
{
    return askYesOrNo(parent, replaceChangedQuestion(folder, schemaName));
}

bool WindowServices::askCopy(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::NoIcon, MessageTitle.toString(), question, QMessageBox::NoButton,
                    parent);
    // No standard button reads "Replace", so it is added with its own caption. The box owns both
    // buttons; the pointers serve only to name the default and to compare with afterwards.
    QPushButton *replace = box.addButton(u"Replace"_s, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // For a button with its own caption the return value of exec is not a StandardButton, so the
    // answer is read from clickedButton while the box still exists.
    return box.clickedButton() == replace;
}

RestoreAnswer WindowServices::askRestore(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, MessageTitle.toString(), text, QMessageBox::NoButton,
                    parent);
    QPushButton *restore = box.addButton(u"Restore"_s, QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QMessageBox::Discard);
    box.setDefaultButton(restore);
    // Enter restores, while Escape or closing the box counts as Discard; the caller gets one of
    // two answers and no "ask later".
    box.setEscapeButton(discard);
    box.exec();
    return box.clickedButton() == restore ? RestoreAnswer::Restore : RestoreAnswer::Discard;
}

UnreadableCopyAnswer WindowServices::askUnreadableCopy(QWidget *parent, const QString &text,
                                                       const QString &detail)
{
    QMessageBox box(QMessageBox::NoIcon, MessageTitle.toString(), text, QMessageBox::NoButton,
                    parent);
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    QPushButton *keep = box.addButton(u"Keep"_s, QMessageBox::AcceptRole);
    QPushButton *remove = box.addButton(u"Delete"_s, QMessageBox::DestructiveRole);
    box.setDefaultButton(keep);
    // Unlike in askRestore, Enter and Escape give the same answer here: the copy is kept unless
    // Delete is pressed.
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == remove ? UnreadableCopyAnswer::Delete
                                         : UnreadableCopyAnswer::Keep;
}

QString WindowServices::chooseSchemaFile(QWidget *parent, const QString &folder,
                                         const QString &name)
{
    // A save-style dialog, so that a schema that does not exist yet can be
    // named; the chooser writes nothing, so there is no overwrite to confirm.
    // It starts where the boxes point; a folder that is not there leaves the
    // dialog where it would open anyway.
    const QFileInfo start(QDir::fromNativeSeparators(folder));
    const QString directory =
        !folder.isEmpty() && start.isDir() ? start.absoluteFilePath() : QString();
    QFileDialog dialog(parent, ChooserTitle.toString(), directory, ChooserFilter.toString());
    // Fills in the file name from the name box, with the extension that the box itself leaves out.
    if (!name.isEmpty())
        dialog.selectFile(name + u".sch"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Completes a name typed without an extension, so that the path returned carries one.
    dialog.setDefaultSuffix(ChooserSuffix.toString());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    // The caller sees the same empty string whether the dialog was cancelled or gave no file, so
    // one test for empty covers both.
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen.first());
}

QString WindowServices::chooseProjectFolder(QWidget *parent, const QString &start)
{
    // Starts at the given folder only if it exists, as chooseSchemaFile does. A cancelled dialog
    // gives an empty string, which the conversion of separators leaves empty.
    const QFileInfo folder(QDir::fromNativeSeparators(start));
    return QDir::toNativeSeparators(QFileDialog::getExistingDirectory(
        parent, ProjectChooserTitle.toString(),
        !start.isEmpty() && folder.isDir() ? folder.absoluteFilePath() : QString()));
}
