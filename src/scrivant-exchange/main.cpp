/*
 * Passes the command-line arguments to runExchangeCommand, which hands bytes back through one
 * callback for standard output and text lines through another for standard error; its status
 * becomes the exit code.
 */
#include "check/CheckWalk.h"
#include "exchange/ExchangeCommand.h"

#include <QCoreApplication>
#include <clocale>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(u"scrivant-exchange"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(SCRIVANT_VERSION));
    std::setlocale(LC_ALL, "");
    // The paths are the bytes the system gives, in any encoding.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(fromSystemBytes(argv[i]));
    // Static, as stdout uses this buffer until the stream closes, after main has returned.
    static char buffer[64 * 1024];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const int status = runExchangeCommand(
        arguments,
        [](QByteArrayView bytes) {
            std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), stdout);
        },
        [](const QString &line) { std::fputs((line + u'\n').toUtf8().constData(), stderr); });
    std::fflush(stdout);
    return status;
}
