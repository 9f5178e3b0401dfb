// Key to screen: how long the real scrivant program takes from a key pressed
// at the end of a long English body until its window changes on the screen,
// against a plain Qt text edit of 200 characters measured the same way in the
// same run. On an X display of its own (scripts/keytoscreen starts Xvfb):
//
//   keytoscreen [--keys N] [LENGTH...]
//
// For each body length (by default 32,767 and 524,288 characters: one
// paragraph with a marker about every 16 characters) it writes a schema file
// with the program's own writer, starts scrivant with it, waits for the
// window to be mapped and to settle, clicks into the English editing box and
// puts the caret at the end with Ctrl+End. Then, N times, it waits until the
// window has drawn nothing for a while, sends a key press and release through
// XTest and times the press until the first XDamage report of the window.
// A key counts only when that first damage touches the text box, and the
// text must have changed at the end (both captions then end in "*"), so that
// keys that went elsewhere are never timed. It prints the median of each
// program and their ratio, one line per length.

#include "BenchWorkload.h"
#include "schema/SchemaFile.h"
#include "ui/WindowLayout.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

// How long a window must draw nothing before a key is sent: longer than any
// repaint that follows a key, shorter than the pause after which the window
// runs the entry's checks and than the caret's blink, so that neither of
// those ever comes between a key and its repaint.
constexpr int QuietMs = 120;
// How long the window is left to itself before the first key: longer than
// that pause, so that the checks that the start and the click began have
// marked the tabs before the keys rather than between one and its repaint.
constexpr int FirstPauseMs = 500;
constexpr int StartTimeoutMs = 30000;
constexpr int SettleTimeoutMs = 30000;
constexpr int KeyTimeoutMs = 10000;
constexpr int DefaultKeys = 60;
constexpr qsizetype LongBodyLength = 524288;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A window that goes away while it is looked at is no error worth stopping
// for: the wait for it reports it.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

// A program started with its own data folder, so that its recovery copies
// neither meet the user's nor outlive the run. Ended when this goes.
class Program
{
public:
    Program(const std::vector<std::string> &arguments, const std::string &dataFolder)
    {
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        for (int tries = 0; tries < 100; ++tries) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                return;
            usleep(20000);
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

class XConnection
{
public:
    XConnection() : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        XSetErrorHandler(ignoreErrors);
        int major = 0;
        int minor = 0;
        int error = 0;
        int testEvent = 0;
        int fixesEvent = 0;
        // Damage regions are XFixes regions; the server serves them only to a
        // client that asked for its version.
        m_ready = XTestQueryExtension(m_display, &testEvent, &error, &major, &minor) &&
                  XDamageQueryExtension(m_display, &m_damageEvent, &error) &&
                  XFixesQueryExtension(m_display, &fixesEvent, &error) &&
                  XFixesQueryVersion(m_display, &major, &minor) &&
                  XDamageQueryVersion(m_display, &major, &minor);
        m_root = DefaultRootWindow(m_display);
        m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        m_nameAtom = XInternAtom(m_display, "_NET_WM_NAME", False);
        m_utf8Atom = XInternAtom(m_display, "UTF8_STRING", False);
        // Without a window manager, as under Xvfb, every program's top-level
        // windows are children of the root window.
        XSelectInput(m_display, m_root, SubstructureNotifyMask);
        XSync(m_display, False);
    }
    ~XConnection()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XConnection(const XConnection &) = delete;
    XConnection &operator=(const XConnection &) = delete;

    bool isReady() const { return m_display && m_ready; }
    Display *handle() const { return m_display; }

    // The next event before the deadline, or nothing.
    std::optional<XEvent> nextEvent(Clock::time_point deadline)
    {
        while (!XPending(m_display)) {
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero())
                return std::nullopt;
            const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
            timeval timeout{micro / 1000000, micro % 1000000};
            fd_set descriptors;
            FD_ZERO(&descriptors);
            FD_SET(ConnectionNumber(m_display), &descriptors);
            select(ConnectionNumber(m_display) + 1, &descriptors, nullptr, nullptr, &timeout);
        }
        XEvent event;
        XNextEvent(m_display, &event);
        return event;
    }

    bool isDamage(const XEvent &event, Damage damage) const
    {
        return event.type == m_damageEvent + XDamageNotify &&
               reinterpret_cast<const XDamageNotifyEvent &>(event).damage == damage;
    }

    // The top-level window of the process that is mapped before the
    // deadline; None when none is.
    Window waitForWindowOf(pid_t pid, Clock::time_point deadline)
    {
        while (const std::optional<XEvent> event = nextEvent(deadline)) {
            if (event->type == MapNotify && !event->xmap.override_redirect &&
                pidOf(event->xmap.window) == pid)
                return event->xmap.window;
        }
        return None;
    }

    std::string nameOf(Window window)
    {
        std::string name;
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char *value = nullptr;
        if (XGetWindowProperty(m_display, window, m_nameAtom, 0, 1024, False, m_utf8Atom, &type,
                               &format, &items, &after, &value) == Success &&
            value) {
            name.assign(reinterpret_cast<const char *>(value), items);
            XFree(value);
        }
        return name;
    }

    KeyCode keyCode(KeySym symbol) const { return XKeysymToKeycode(m_display, symbol); }

private:
    long pidOf(Window window)
    {
        long pid = -1;
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char *value = nullptr;
        if (XGetWindowProperty(m_display, window, m_pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &value) == Success &&
            value) {
            if (format == 32 && items == 1)
                pid = *reinterpret_cast<const long *>(value);
            XFree(value);
        }
        return pid;
    }

    Display *m_display;
    bool m_ready = false;
    int m_damageEvent = 0;
    Window m_root = None;
    Atom m_pidAtom = None;
    Atom m_nameAtom = None;
    Atom m_utf8Atom = None;
};

// Where a program's text box lies in its window, as fractions of the
// window's width and height; by default the whole window.
struct BoxPlace
{
    double left = 0;
    double top = 0;
    double right = 1;
    double bottom = 1;
};

// The English editing box, from the window's own layout: the window's size
// is fixed in twips, so the fractions hold at any resolution.
BoxPlace englishEditingBox()
{
    TwipsPlace tab;
    TwipsPlace box;
    for (const ControlLayout &control : WindowControls) {
        if (control.name == u"tabMain")
            tab = control.place;
        if (control.name == u"rtbText" && control.container == Container::LanguagePage)
            box = control.place;
    }
    // Places on a page are measured from the tab control's top-left corner.
    const double left = tab.left + box.left;
    const double top = tab.top + box.top;
    return {left / ClientWidth, top / ClientHeight, (left + box.width) / ClientWidth,
            (top + box.height) / ClientHeight};
}

// A program's window on the display, with its damage reported as the
// program draws.
class Watched
{
public:
    Watched(XConnection &display, Window window, BoxPlace box)
        : m_display(display), m_window(window),
          m_damage(XDamageCreate(display.handle(), window, XDamageReportNonEmpty)),
          m_drawn(XFixesCreateRegion(display.handle(), nullptr, 0))
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(display.handle(), window, &attributes);
        m_box = {short(box.left * attributes.width), short(box.top * attributes.height),
                 static_cast<unsigned short>((box.right - box.left) * attributes.width),
                 static_cast<unsigned short>((box.bottom - box.top) * attributes.height)};
    }
    ~Watched()
    {
        XFixesDestroyRegion(m_display.handle(), m_drawn);
        XDamageDestroy(m_display.handle(), m_damage);
    }
    Watched(const Watched &) = delete;
    Watched &operator=(const Watched &) = delete;

    // Waits until the window has drawn nothing for quietMs; false when it
    // still draws at the deadline.
    bool waitQuiet(int quietMs, Clock::time_point deadline)
    {
        auto quietUntil = Clock::now() + std::chrono::milliseconds(quietMs);
        for (;;) {
            const std::optional<XEvent> event = m_display.nextEvent(std::min(quietUntil, deadline));
            if (!event)
                return Clock::now() >= quietUntil;
            if (m_display.isDamage(*event, m_damage)) {
                XDamageSubtract(m_display.handle(), m_damage, None, None);
                quietUntil = Clock::now() + std::chrono::milliseconds(quietMs);
            }
        }
    }

    // Milliseconds from sending the key until the window's first damage,
    // and whether that damage lies in the text box.
    struct KeyTime
    {
        double ms = 0;
        bool inBox = false;
    };
    std::optional<KeyTime> keyToDamage(KeyCode key)
    {
        const Clock::time_point pressed = Clock::now();
        XTestFakeKeyEvent(m_display.handle(), key, True, CurrentTime);
        XTestFakeKeyEvent(m_display.handle(), key, False, CurrentTime);
        XFlush(m_display.handle());
        const Clock::time_point deadline = pressed + std::chrono::milliseconds(KeyTimeoutMs);
        while (const std::optional<XEvent> event = m_display.nextEvent(deadline)) {
            if (m_display.isDamage(*event, m_damage)) {
                const Clock::time_point drawn = Clock::now();
                XDamageSubtract(m_display.handle(), m_damage, None, m_drawn);
                return KeyTime{millisecondsBetween(pressed, drawn), drawnInBox()};
            }
        }
        return std::nullopt;
    }

    // Gives the window the keyboard, clicks into the middle of the text box
    // and sends Ctrl+End.
    void focusEnd()
    {
        Display *display = m_display.handle();
        XWindowAttributes attributes;
        XGetWindowAttributes(display, m_window, &attributes);
        int x = 0;
        int y = 0;
        Window child = None;
        XTranslateCoordinates(display, m_window, DefaultRootWindow(display),
                              m_box.x + m_box.width / 2, m_box.y + m_box.height / 2, &x, &y,
                              &child);
        XSetInputFocus(display, m_window, RevertToPointerRoot, CurrentTime);
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        const KeyCode control = m_display.keyCode(XK_Control_L);
        const KeyCode end = m_display.keyCode(XK_End);
        XTestFakeKeyEvent(display, control, True, CurrentTime);
        XTestFakeKeyEvent(display, end, True, CurrentTime);
        XTestFakeKeyEvent(display, end, False, CurrentTime);
        XTestFakeKeyEvent(display, control, False, CurrentTime);
        XFlush(display);
    }

private:
    bool drawnInBox() const
    {
        int count = 0;
        XRectangle *rectangles = XFixesFetchRegion(m_display.handle(), m_drawn, &count);
        bool inBox = false;
        for (int i = 0; i < count; ++i) {
            const XRectangle &r = rectangles[i];
            inBox = inBox || (r.x < m_box.x + m_box.width && m_box.x < r.x + r.width &&
                              r.y < m_box.y + m_box.height && m_box.y < r.y + r.height);
        }
        XFree(rectangles);
        return inBox;
    }

    XConnection &m_display;
    Window m_window;
    Damage m_damage;
    XserverRegion m_drawn;
    XRectangle m_box{};
};

struct Measurement
{
    std::optional<double> medianMs; // nothing when the program failed
    std::string failure;
};

// Starts the program, types keys into its text box and gives the median
// time from key to screen.
Measurement measure(XConnection &display, const std::vector<std::string> &arguments, BoxPlace box,
                    int keys)
{
    const QTemporaryDir data;
    if (!data.isValid())
        return {std::nullopt, "no data folder could be made"};
    const Program program(arguments, data.path().toStdString());
    if (program.pid() <= 0)
        return {std::nullopt, "it could not be started"};
    const Window window = display.waitForWindowOf(
        program.pid(), Clock::now() + std::chrono::milliseconds(StartTimeoutMs));
    if (window == None)
        return {std::nullopt, "its window was never mapped"};

    Watched watched(display, window, box);
    const auto settle = [&] {
        return watched.waitQuiet(QuietMs,
                                 Clock::now() + std::chrono::milliseconds(SettleTimeoutMs));
    };
    // A long body may still be loading and laying out once the window maps.
    if (!settle())
        return {std::nullopt, "its window never stopped drawing"};
    watched.focusEnd();
    if (!settle())
        return {std::nullopt, "its window never stopped drawing after the click"};
    watched.waitQuiet(FirstPauseMs, Clock::now() + std::chrono::milliseconds(FirstPauseMs));
    if (!settle())
        return {std::nullopt, "its window never stopped drawing after the checks"};

    const KeyCode letter = display.keyCode(XK_a);
    std::vector<double> times;
    for (int k = 0; k < keys; ++k) {
        if (!settle())
            return {std::nullopt, "its window never stopped drawing between keys"};
        const std::optional<Watched::KeyTime> time = watched.keyToDamage(letter);
        if (!time)
            return {std::nullopt, "a key never reached the screen"};
        // A key that went to another control would be timed all the same.
        if (!time->inBox)
            return {std::nullopt, "a key drew first outside its text box"};
        times.push_back(time->ms);
    }
    settle();
    // Both programs mark their caption modified once their text changes.
    const std::string caption = display.nameOf(window);
    if (caption.empty() || caption.back() != '*')
        return {std::nullopt, "its text did not change"};
    return {median(times), {}};
}

// A schema file whose English body is length characters of the workload, in
// folder; its path, or nothing when it could not be written.
std::optional<std::string> writeSchema(const QTemporaryDir &folder, qsizetype length)
{
    SchemaDocument document;
    document.schemaName = u"keys"_s + QString::number(length);
    document.folder = folder.path();
    document.fontName = FontList[0].toString();
    for (const LanguageInfo &info : Languages)
        document.entry(info.language).title = info.name.toString();
    document.entry(Language::English).body = workload(length);
    if (!saveSchema(document, QDateTime::currentDateTime()).saved)
        return std::nullopt;
    return schemaFilePath(document.folder, document.schemaName).toStdString();
}

// How many times the plain text edit's time a key may take at the lengths
// that have a target: a body of the longest length that positions count to,
// and one of 512K characters, alike.
std::optional<double> targetRatio(qsizetype length)
{
    if (length == BodyLength || length == LongBodyLength)
        return 3.0;
    return std::nullopt;
}

int usage()
{
    std::fprintf(stderr, "usage: keytoscreen [--keys N] [LENGTH...]\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    int keys = DefaultKeys;
    std::vector<qsizetype> lengths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        char *end = nullptr;
        if (argument == "--keys" && i + 1 < argc) {
            keys = int(std::strtol(argv[++i], &end, 10));
            if (*end || keys < 1)
                return usage();
        } else {
            const long long length = std::strtoll(argv[i], &end, 10);
            if (*end || length < 1)
                return usage();
            lengths.push_back(qsizetype(length));
        }
    }
    if (lengths.empty())
        lengths = {BodyLength, LongBodyLength};

    XConnection display;
    if (!display.isReady()) {
        std::fprintf(stderr, "keytoscreen needs an X display with the XTEST, DAMAGE and XFIXES "
                             "extensions (scripts/keytoscreen starts one)\n");
        return 1;
    }
    const QTemporaryDir schemas;
    if (!schemas.isValid()) {
        std::fprintf(stderr, "keytoscreen: no folder for the schema files\n");
        return 1;
    }

    const Measurement plain = measure(display, {PLAIN_TEXTEDIT_BINARY}, BoxPlace{}, keys);
    if (!plain.medianMs) {
        std::fprintf(stderr, "keytoscreen: the plain text edit: %s\n", plain.failure.c_str());
        return 1;
    }
    std::printf("plain QTextEdit 200: %.2f ms key to screen (median of %d keys)\n", *plain.medianMs,
                keys);
    std::fflush(stdout);

    int status = 0;
    for (const qsizetype length : lengths) {
        const std::optional<std::string> file = writeSchema(schemas, length);
        if (!file) {
            std::fprintf(stderr, "keytoscreen: the schema of %lld characters was not written\n",
                         static_cast<long long>(length));
            status = 1;
            continue;
        }
        const Measurement real =
            measure(display, {SCRIVANT_BINARY, *file}, englishEditingBox(), keys);
        if (!real.medianMs) {
            std::fprintf(stderr, "keytoscreen: scrivant at %lld characters: %s\n",
                         static_cast<long long>(length), real.failure.c_str());
            status = 1;
            continue;
        }
        const double ratio = *real.medianMs / *plain.medianMs;
        std::printf("scrivant %lld: %.2f ms key to screen, %.1fx the plain QTextEdit",
                    static_cast<long long>(length), *real.medianMs, ratio);
        if (const std::optional<double> target = targetRatio(length))
            std::printf(" (target %.0fx: %s)", *target, ratio <= *target ? "met" : "missed");
        std::printf("\n");
        std::fflush(stdout);
    }
    return status;
}
