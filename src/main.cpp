#include "ui/frmMain.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"The Scrivant"_s);
    frmMain window;
    window.show();
    return app.exec();
}
