// The program that the recovery tests kill, end and close. It says on its
// standard output what happened, one line each:
//
//   recovery_child window <document.json>
//     The window as the program runs it, its session end included, with the
//     document typed into its controls; then "ready". After each write of
//     the recovery copy "written" (or "failed"); every question or message
//     the window shows is "question <what>", answered as a writer who wants
//     nothing kept would. "save" and "close" on its standard input click
//     "Save Schema" and close the window.
//
//   recovery_child churn
//     A recovery keeper that writes large documents again and again, each
//     of a generation other than the last; "written" after the first write.

#include "RecoveryFixture.h"
#include "schema/RecoverySlot.h"
#include "ui/EditingBox.h"
#include "ui/PreviewBox.h"
#include "ui/RecoveryKeeper.h"
#include "ui/SessionEnd.h"
#include "ui/WindowServices.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <cstdio>
#include <string_view>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

using namespace Qt::StringLiterals;

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

class SilentServices : public WindowServices
{
public:
    void showMessage(QWidget *, const QString &, const QString &text, const QString &) override
    {
        say(u"question message "_s + text);
    }
    SaveChangesAnswer askSaveChanges(QWidget *) override
    {
        say(u"question save changes"_s);
        return SaveChangesAnswer::Discard;
    }
    bool askDiscardAndLoad(QWidget *, const QString &) override
    {
        say(u"question discard and load"_s);
        return false;
    }
    bool askReplace(QWidget *, const QString &, const QString &) override
    {
        say(u"question replace"_s);
        return false;
    }
    bool askReplaceChanged(QWidget *, const QString &, const QString &) override
    {
        say(u"question replace changed"_s);
        return false;
    }
    RestoreAnswer askRestore(QWidget *, const QString &) override
    {
        say(u"question restore"_s);
        return RestoreAnswer::Discard;
    }
    UnreadableCopyAnswer askUnreadableCopy(QWidget *, const QString &, const QString &) override
    {
        say(u"question unreadable"_s);
        return UnreadableCopyAnswer::Keep;
    }
    QString chooseSchemaFile(QWidget *, const QString &, const QString &) override
    {
        say(u"question choose"_s);
        return {};
    }
};

void type(frmMain &window, const SchemaDocument &document)
{
    window.findChild<QLineEdit *>(u"txtLoc"_s)->setText(document.folder);
    window.findChild<QLineEdit *>(u"txtName"_s)->setText(document.schemaName);
    auto *font = window.findChild<QComboBox *>(u"cboFont"_s);
    const int item = font->findText(document.fontName);
    if (item >= 0)
        font->setCurrentIndex(item);
    else
        font->setEditText(document.fontName);
    for (int i = 0; i < int(LanguageCount); ++i) {
        const LanguageEntry &entry = document.entries[std::size_t(i)];
        window.findChild<QLineEdit *>(u"txtTitle_%1"_s.arg(i))->setText(entry.title);
        window.findChild<EditingBox *>(u"rtbText_%1"_s.arg(i))->setText(entry.body);
    }
}

int runWindow(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(recoveryTestApplication());
    SilentServices services;
    frmMain window(&services);
    window.show();
    window.offerRecovery();
    SessionEnd sessionEnd(window);

    QObject::connect(window.findChild<RecoveryKeeper *>(), &RecoveryKeeper::writeFinished,
                     [](bool succeeded) { say(succeeded ? u"written"_s : u"failed"_s); });
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char bytes[256];
        const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) {
            commands.setEnabled(false);
            return;
        }
        pending.append(bytes, count);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray command = pending.first(end);
            pending.remove(0, end + 1);
            if (command == "save")
                window.findChild<QPushButton *>(u"cmdSave"_s)->click();
            else if (command == "close")
                window.close();
        }
    });

    type(window, readDocumentFile(QApplication::arguments().at(2)));
    say(u"ready"_s);
    return app.exec();
}

int runChurn(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(recoveryTestApplication());
    const std::array<SchemaDocument, 2> generations = {largeDocument(0), largeDocument(1)};
    std::size_t next = 0;
    RecoveryKeeper keeper(
        [&] {
            return RecoveryCopy{generations[next++ % generations.size()], {}, {}};
        },
        recoveryFolder());
    keeper.setModified(true);
    bool first = true;
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, [&] {
        if (keeper.writeNow() && first) {
            first = false;
            say(u"written"_s);
        }
    });
    again.start(0);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_LINUX
    // A test that stops halfway leaves no window running.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (argc == 3 && mode == "window")
        return runWindow(argc, argv);
    if (argc == 2 && mode == "churn")
        return runChurn(argc, argv);
    say(u"usage: recovery_child window <document.json> | churn"_s);
    return 2;
}
