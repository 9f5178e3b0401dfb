// The yardstick of keytoscreen: a plain Qt text edit holding 200 characters
// in a window of its own, about the size of an editing box of the window.
// Its caption gains a "*" once its text changes, which tells keytoscreen that
// the keys it typed arrived.

#include <QApplication>
#include <QTextEdit>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextEdit edit;
    edit.setAcceptRichText(false);
    edit.setWindowTitle(u"Plain text edit[*]"_s);
    QString text;
    while (text.size() < 200)
        text += u"the keep stands on a hill, dark and silent. "_s;
    text.truncate(200);
    edit.setPlainText(text);
    QObject::connect(&edit, &QTextEdit::textChanged, &edit,
                     [&edit] { edit.setWindowModified(true); });
    edit.resize(377, 217);
    edit.show();
    return app.exec();
}
