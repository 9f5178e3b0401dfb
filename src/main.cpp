#include "ui/SessionEnd.h"
#include "ui/frmMain.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"The Scrivant"_s);
    frmMain window;
    window.show();
    // Work left by a run that did not end cleanly is offered before anything
    // else is done.
    window.offerRecovery();
    // From here on the window may hold unsaved work that the end of the
    // session must not lose.
    SessionEnd sessionEnd(window);
    return app.exec();
}
