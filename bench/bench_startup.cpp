// Start-up of the program: how soon after its start the window is on the
// screen, which should be within 300 ms. The first start in this process is
// broken down into the application, the window's construction and its first
// showing up to the first paint; on an X display the real scrivant program is
// also launched and timed until its window is mapped. The benchmarks then
// repeat each part for steady figures.
//
//   QT_QPA_PLATFORM=offscreen bench_startup
//   xvfb-run -a bench_startup

#include "ui/frmMain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#ifdef SCRIVANT_BENCH_XCB
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr double StartupTargetMs = 300.0;
constexpr int PaintTimeoutMs = 5000;
constexpr int LaunchTimeoutMs = 10000;

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// Waits for a widget's first paint, which the platform asks for once the
// window is exposed; the paint is flushed to the screen before the wait ends.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *widget) { widget->installEventFilter(this); }

    bool wait()
    {
        if (!m_painted) {
            QTimer::singleShot(PaintTimeoutMs, &m_loop, &QEventLoop::quit);
            m_loop.exec();
        }
        return m_painted;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            m_loop.quit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop m_loop;
    bool m_painted = false;
};

// The window built and shown as the program does it; the time of each step
// in nanoseconds, or nothing when no paint came.
struct WindowTimes
{
    qint64 construction = 0;
    qint64 show = 0;
};

std::optional<WindowTimes> showWindow(std::unique_ptr<frmMain> &window)
{
    QElapsedTimer timer;
    timer.start();
    window = std::make_unique<frmMain>();
    WindowTimes times;
    times.construction = timer.nsecsElapsed();

    FirstPaint paint(window.get());
    window->show();
    if (!paint.wait())
        return std::nullopt;
    times.show = timer.nsecsElapsed() - times.construction;
    return times;
}

#ifdef SCRIVANT_BENCH_XCB

// A connection of its own to the X display that sees every top-level window
// being mapped. Without a reparenting window manager, as under Xvfb, a
// program's top-level windows are children of the root window.
class MapWatch
{
public:
    MapWatch() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            return;
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);

        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr);
        if (atom) {
            m_pidAtom = atom->atom;
            std::free(atom);
        }
    }
    ~MapWatch()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }
    MapWatch(const MapWatch &) = delete;
    MapWatch &operator=(const MapWatch &) = delete;

    bool isOpen() const { return m_connection && m_pidAtom != XCB_ATOM_NONE; }

    // Whether a top-level window of the process was mapped within the timeout.
    bool waitForWindowOf(qint64 pid, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            // Events may already wait in the connection's queue, where a poll
            // of the socket does not see them.
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const bool found = isWindowOf(event, pid);
                std::free(event);
                if (found)
                    return true;
            }
            pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&socket, 1, int(deadline.remainingTime()));
        }
        return false;
    }

private:
    bool isWindowOf(const xcb_generic_event_t *event, qint64 pid)
    {
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
            return false;
        const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        return !map->override_redirect && pidOf(map->window) == pid;
    }

    qint64 pidOf(xcb_window_t window)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        qint64 pid = -1;
        if (reply && xcb_get_property_value_length(reply) == sizeof(std::uint32_t))
            pid = *static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        std::free(reply);
        return pid;
    }

    xcb_connection_t *m_connection;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

MapWatch *mapWatch()
{
    static MapWatch watch;
    return watch.isOpen() ? &watch : nullptr;
}

// Nanoseconds from the launch of the scrivant program until its window is
// mapped; nothing when it did not come.
std::optional<qint64> launchProgram(MapWatch &watch)
{
    QProcess program;
    program.setProgram(QStringLiteral(SCRIVANT_BINARY));
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());

    QElapsedTimer timer;
    timer.start();
    program.start();
    const bool mapped =
        program.waitForStarted(LaunchTimeoutMs) &&
        watch.waitForWindowOf(program.processId(), int(LaunchTimeoutMs - timer.elapsed()));
    const qint64 elapsed = timer.nsecsElapsed();

    program.kill();
    program.waitForFinished();
    return mapped ? std::optional<qint64>(elapsed) : std::nullopt;
}

#endif

bool onXDisplay()
{
    return QGuiApplication::platformName() == u"xcb"_s;
}

// The first launch of the real program, on an X display only: the offscreen
// platform gives no sign of another process's window.
void reportFirstLaunch()
{
#ifdef SCRIVANT_BENCH_XCB
    if (MapWatch *watch = onXDisplay() ? mapWatch() : nullptr) {
        if (const std::optional<qint64> launch = launchProgram(*watch))
            std::printf("process: %.1f ms from launching scrivant to its window mapped\n",
                        milliseconds(*launch));
        else
            std::printf("process: the window of scrivant was never mapped\n");
        return;
    }
#endif
    std::printf("process: not measured, it needs an X display\n");
}

void BM_WindowConstruction(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<frmMain>();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_WindowConstruction)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WindowShown(benchmark::State &state)
{
    for (auto _ : state) {
        std::unique_ptr<frmMain> window;
        const std::optional<WindowTimes> times = showWindow(window);
        if (!times) {
            state.SkipWithError("the window was never painted");
            break;
        }
        state.SetIterationTime(double(times->construction + times->show) / 1e9);
    }
}
BENCHMARK(BM_WindowShown)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProcessToWindowMapped(benchmark::State &state)
{
#ifdef SCRIVANT_BENCH_XCB
    MapWatch *watch = onXDisplay() ? mapWatch() : nullptr;
    if (!watch) {
        state.SkipWithError("needs an X display");
        return;
    }
    for (auto _ : state) {
        const std::optional<qint64> elapsed = launchProgram(*watch);
        if (!elapsed) {
            state.SkipWithError("the program's window was never mapped");
            break;
        }
        state.SetIterationTime(double(*elapsed) / 1e9);
    }
#else
    state.SkipWithError("built without xcb");
#endif
}
BENCHMARK(BM_ProcessToWindowMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char *argv[])
{
    // The first start is measured before anything else in the process has
    // warmed up the fonts, styles and platform plugin.
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"The Scrivant"_s);
    const qint64 appTime = sinceStart.nsecsElapsed();

    std::unique_ptr<frmMain> window;
    const std::optional<WindowTimes> times = showWindow(window);
    const qint64 total = sinceStart.nsecsElapsed();
    if (!times) {
        std::fprintf(stderr, "The window was never painted.\n");
        return 1;
    }
    window.reset();

    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("startup: %.1f ms (app %.1f, window %.1f, show %.1f)\n", milliseconds(total),
                milliseconds(appTime), milliseconds(times->construction),
                milliseconds(times->show));
    std::printf("target %.0f ms: %s\n", StartupTargetMs,
                milliseconds(total) <= StartupTargetMs ? "met" : "missed");

    reportFirstLaunch();
    std::fflush(stdout);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
