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
    // The lines go out in large writes, not one a line.
    static char buffer[64 * 1024];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const int status = runChecks(commandLine.options, [](QByteArrayView lines) {
        std::fwrite(lines.data(), 1, std::size_t(lines.size()), stdout);
    });
    std::fflush(stdout);
    return status;
}
