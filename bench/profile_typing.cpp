// One key after another typed at the end of the English body of the shown
// window, each until the window has handled every pending event and been
// grabbed, as the typing benchmark measures it. Made to be profiled:
// typeKey is where a profiler starts and stops collecting, as in
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect=typeKey*
//   bench/profile_typing 524288 20
// Prints the median time of a key.
//   profile_typing [LENGTH [KEYS]]

#include "BenchEnvironment.h"
#include "BenchWorkload.h"
#include "ui/EditingBox.h"
#include "ui/PreviewBox.h"
#include "ui/WindowServices.h"
#include "ui/frmMain.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMap>
#include <QPixmap>
#include <QTextDocument>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

// Counts the paint events of each widget, by object name or else class.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const QString name = watched->objectName().isEmpty()
                                     ? QString::fromLatin1(watched->metaObject()->className())
                                     : watched->objectName();
            ++painted[name];
        }
        return false;
    }

    QMap<QString, int> painted;
};

// Kept out of line so that a profiler can name it.
[[gnu::noinline]] void typeKey(frmMain &window, EditingBox &box)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s);
    QApplication::sendEvent(&box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, u"a"_s);
    QApplication::sendEvent(&box, &release);
    QCoreApplication::processEvents();
    const QPixmap drawn = window.grab();
    if (drawn.isNull())
        std::fputs("the window was not drawn\n", stderr);
}

int main(int argc, char *argv[])
{
    const BenchEnvironment environment;
    if (!environment.isValid())
        return 1;
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype length = arguments.size() > 1 ? arguments[1].toLongLong() : BodyLength;
    const int keys = arguments.size() > 2 ? arguments[2].toInt() : 32;
    if (length <= 0 || keys <= 0) {
        std::fputs("usage: profile_typing [LENGTH [KEYS]]\n", stderr);
        return 2;
    }

    WindowServices services;
    frmMain window(&services);
    window.show();
    QCoreApplication::processEvents();
    auto *box = window.findChild<EditingBox *>(u"rtbText_0"_s);
    const QString body = workload(length);
    box->SetFocus();
    box->setText(body);
    box->setSelStart(body.size());
    // The document lays out what is not shown in steps of its own: those
    // are over before the first key, as they are once a load has settled.
    benchmark::DoNotOptimize(box->document()->documentLayout()->documentSize());
    QCoreApplication::processEvents();
    window.grab();

    // What the window paints of itself for one key, without a grab: the
    // widgets that the key made it draw again.
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, u"a"_s);
    QApplication::sendEvent(box, &release);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&counter);
    std::printf("painted for a key without a grab:");
    for (auto painted = counter.painted.cbegin(); painted != counter.painted.cend(); ++painted)
        std::printf(" %s x%d", qPrintable(painted.key()), painted.value());
    std::printf("\n");

    // The grab alone, with nothing changed: what any key costs at least.
    std::vector<double> grabs;
    for (int i = 0; i < keys; ++i) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(window.grab());
        grabs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("grab of the window alone: %.3f ms (median of %d)\n", median(grabs), keys);

    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        QElapsedTimer timer;
        timer.start();
        typeKey(window, *box);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    if (box->Text().size() != body.size() + keys + 1) {
        std::fputs("the keys did not reach the English body\n", stderr);
        return 1;
    }
    std::printf("key at the end of %lld characters: %.3f ms (median of %d)\n",
                static_cast<long long>(length), median(times), keys);
    return 0;
}
