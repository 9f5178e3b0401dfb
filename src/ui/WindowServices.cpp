#include "ui/WindowServices.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

WindowServices::~WindowServices() = default;

void WindowServices::showMessage(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

SaveChangesAnswer WindowServices::askSaveChanges(QWidget *parent)
{
    QMessageBox box(QMessageBox::NoIcon, MessageTitle.toString(), SaveChangesQuestion.toString(),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChangesAnswer::Save;
    case QMessageBox::Discard:
        return SaveChangesAnswer::Discard;
    default:
        return SaveChangesAnswer::Cancel;
    }
}

QString WindowServices::chooseSchemaFile(QWidget *parent)
{
    // A save-style dialog, so that a schema that does not exist yet can be
    // named; the chooser writes nothing, so there is no overwrite to confirm.
    QFileDialog dialog(parent, ChooserTitle.toString(), QString(), ChooserFilter.toString());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(ChooserSuffix.toString());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen.first());
}
