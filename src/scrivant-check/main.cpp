#include "check/CheckCommand.h"
#include "project/ProjectSettings.h"

#include <QCoreApplication>
#include <cerrno>
#include <clocale>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    // The buffers of a large file (its bytes, its text, its bodies) are given
    // back to the system once it is checked. Left to itself, glibc raises the
    // size from which it does so after the first large buffer is freed, and
    // then keeps such buffers in each thread's arena: with a thread per core,
    // files checked one after the other would still hold a file's memory in
    // every thread.
    constexpr int LargeBuffer = 4 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, LargeBuffer);
#endif
    QCoreApplication::setApplicationName(u"scrivant-check"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(SCRIVANT_VERSION));
    // Checking needs no application object, and starts sooner without one:
    // the locale it would set is set here, and the arguments are read as it
    // reads them.
    std::setlocale(LC_ALL, "");
    // The paths are the bytes the system gives, in any encoding.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(fromSystemBytes(argv[i]));

    CheckCommandLine commandLine = parseCheckCommandLine(arguments);
    std::optional<QCoreApplication> app;
    if (commandLine.action == CheckCommandLine::Action::ShowHelp) {
        // The usage line names the program as it was started, which Qt takes
        // from the application object.
        app.emplace(argc, argv);
        commandLine = parseCheckCommandLine(QCoreApplication::arguments());
    }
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
    // Each file is checked with its project's settings.
    commandLine.options.settingsOf = projectFolderSettings(DictionarySources::systemDefault());
    // The lines go out in large writes, not one a line.
    static char buffer[64 * 1024];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    int writeError = 0;
    const auto failed = [&] {
        if (writeError == 0)
            writeError = errno != 0 ? errno : EIO;
        return false;
    };
    CheckSummary summary;
    int status = runChecks(
        commandLine.options,
        [&](QByteArrayView lines) {
            errno = 0;
            if (std::fwrite(lines.data(), 1, std::size_t(lines.size()), stdout) !=
                std::size_t(lines.size()))
                return failed();
            return true;
        },
        [](const QString &note) {
            std::fputs((u"scrivant-check: "_s + note + u'\n').toUtf8().constData(), stderr);
        },
        nullptr, &summary);
    errno = 0;
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && writeError == 0)
        failed();
    if (writeError != 0) {
        std::fputs((u"scrivant-check: could not write the report: "_s +
                    qt_error_string(writeError) + u".\n"_s)
                       .toUtf8()
                       .constData(),
                   stderr);
        status = CheckExit::Failed;
    } else {
        // A build log ends with what the run found, however long the report.
        std::fputs((u"scrivant-check: "_s + summaryText(summary) + u'\n').toUtf8().constData(),
                   stderr);
    }
    return status;
}
