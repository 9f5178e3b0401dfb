#pragma once

// The program's command line: scrivant [FILE.sch] or scrivant DIR (the
// project view of the folder, beside the window), with --help and --version,
// and what the window does with it at start.

#include <QString>
#include <QStringList>

class frmMain;

struct CommandLine
{
    enum class Action
    {
        Run,         // open the window, and the file when one is given
        ShowHelp,    // print text and end with success
        ShowVersion, // print text and end with success
        Fail         // print text and end with a usage error
    };
    Action action = Action::Run;
    QString file;   // the schema file to open; empty for none
    QString folder; // the folder to open the project view on; empty for none
    QString text;   // what to print for the other actions
};

// Reads the program's arguments, the program's own name first. It needs no
// window, so that --help and --version work where no display is.
CommandLine parseCommandLine(const QStringList &arguments);

// Starts the window as the program does: a recovery copy left by a run that
// did not end cleanly is offered first; the file given is opened only when
// nothing was restored.
void startWindow(frmMain &window, const QString &file);

// The exit status of a command line that could not be used.
inline constexpr int UsageError = 2;
