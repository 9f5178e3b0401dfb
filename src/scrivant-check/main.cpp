#include "check/CheckCommand.h"

#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"scrivant-check"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(SCRIVANT_VERSION));

    const CheckCommandLine commandLine = parseCheckCommandLine(QCoreApplication::arguments());
    switch (commandLine.action) {
    case CheckCommandLine::Action::Run:
        break;
    case CheckCommandLine::Action::ShowHelp:
    case CheckCommandLine::Action::ShowVersion:
        std::fputs(commandLine.text.toUtf8().constData(), stdout);
        return CheckExit::Clean;
    case CheckCommandLine::Action::Fail:
        std::fputs(commandLine.text.toUtf8().constData(), stderr);
        return CheckExit::Failed;
    }
    return runChecks(
        commandLine.options,
        [](const QString &line) { std::fputs((line + u'\n').toUtf8().constData(), stdout); },
        [](const QString &note) {
            std::fputs((u"scrivant-check: "_s + note + u'\n').toUtf8().constData(), stderr);
        });
}
