#include "ui/CommandLine.h"
#include "ui/SessionEnd.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(u"The Scrivant"_s);
    QApplication::setApplicationVersion(QStringLiteral(SCRIVANT_VERSION));
    // Help and version need no display, so the arguments are read before
    // the application connects to one.
    CommandLine commandLine;
    {
        const QCoreApplication reading(argc, argv);
        commandLine = parseCommandLine(QCoreApplication::arguments());
    }
    if (commandLine.action != CommandLine::Action::Run) {
        const bool failed = commandLine.action == CommandLine::Action::Fail;
        std::fputs(commandLine.text.toLocal8Bit().constData(), failed ? stderr : stdout);
        return failed ? UsageError : 0;
    }

    QApplication app(argc, argv);
    frmMain window;
    window.show();
    // Work left by a run that did not end cleanly is offered before anything
    // else is done, the file named on the command line included.
    startWindow(window, commandLine.file);
    if (!commandLine.folder.isEmpty())
        window.openProjectView(commandLine.folder);
    // From here on the window may hold unsaved work that the end of the
    // session must not lose.
    SessionEnd sessionEnd(window);
    return app.exec();
}
