#!/usr/bin/python3
"""The Scrivant's window as a screen reader reads it, over AT-SPI.

Starts an X server (Xvfb) and a session bus (dbus-launch) of its own, starts
the program on them with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, and reads the
window's accessibility tree through pyatspi, as Orca does: at start, then after
it types a font, presses page tabs and writes faulty and mended colour markers
into the English text through the tree itself. Each reading keeps the nodes
that matter (the window, the font box, the tab strip with its tabs and pages,
the rich text boxes) and must equal the expected tree in the test data.

    atspi_tree.py SCRIVANT EXPECTED_TREE [--print]

--print writes the readings instead of comparing them. Exits 77, which CTest
counts as skipped, when the X server, the session bus, the accessibility bus
or pyatspi is not installed.
"""

import difflib
import importlib.util
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
# The sanitizer build starts and answers slowly; nothing here waits for a
# set time, only up to these limits.
START_LIMIT = 90.0
SETTLE_LIMIT = 30.0

# What depends on the window manager and the input focus, which an X server
# without a window manager leaves to chance.
IGNORED_STATES = {"active", "focused"}

# What the steps write through the tree: a font that is in the list, and a
# text with two faulty colour markers, then with them mended.
FONT_TYPED = "Papyrus20"
FAULTY_TEXT = "Hello \\n<dc=300,,0>\\n world \\n<dc=1,2,999>\\n"
MENDED_TEXT = "Hello \\n<dc=255,0,0>\\n world"


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIPPED)


def check_tools():
    for tool, package in (("Xvfb", "xvfb"), ("dbus-launch", "dbus-x11")):
        if not shutil.which(tool):
            skip(f"{tool} is missing (Debian package {package})")
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        skip("the accessibility bus is missing (Debian package at-spi2-core)")
    # pyatspi joins the accessibility bus as it is imported, so it is only
    # looked for here, and imported once the program's own bus runs.
    if importlib.util.find_spec("pyatspi") is None:
        skip("pyatspi is missing (Debian package python3-pyatspi)")
    try:
        import gi

        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError) as error:
        skip(f"AT-SPI's introspection data is missing (Debian package gir1.2-atspi-2.0): {error}")


def start_x_server(log):
    """Starts Xvfb on a free display; returns the process and the display."""
    reader, writer = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(writer), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(writer,),
        stdout=log,
        stderr=log,
    )
    os.close(writer)
    number = b""
    deadline = time.monotonic() + START_LIMIT
    while not number.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([reader], [], [], remaining)[0]:
            raise RuntimeError("Xvfb did not tell its display")
        chunk = os.read(reader, 16)
        if not chunk:
            raise RuntimeError("Xvfb stopped before it told its display")
        number += chunk
    os.close(reader)
    return server, ":" + number.decode().strip()


def start_session_bus(environment):
    """Starts a session bus; returns its address and the daemon's process id."""
    output = subprocess.run(
        ["dbus-launch", "--sh-syntax", "--exit-with-x11"],
        env=environment,
        capture_output=True,
        text=True,
        timeout=START_LIMIT,
        check=True,
    ).stdout
    address = re.search(r"DBUS_SESSION_BUS_ADDRESS='([^']*)'", output)
    pid = re.search(r"DBUS_SESSION_BUS_PID=(\d+)", output)
    if not address or not pid:
        raise RuntimeError(f"dbus-launch said: {output!r}")
    return address.group(1), int(pid.group(1))


def quoted(text):
    return json.dumps(text, ensure_ascii=False)


class Reader:
    """Reads the program's tree through pyatspi, with nothing cached."""

    def __init__(self):
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        import pyatspi

        self.pyatspi = pyatspi
        # A slow program is waited for rather than given up on.
        Atspi.set_timeout(20000, 60000)
        self.cache_none = Atspi.Cache.NONE
        self.desktop = pyatspi.Registry.getDesktop(0)
        self.desktop.set_cache_mask(self.cache_none)
        self.application = None
        # What the tabs told of their selection since the last step began, as
        # Orca hears it. Listening starts before the program does, so that
        # the program knows from its start that somebody listens.
        self.told = []
        self.context = GLib.MainContext.default()
        pyatspi.Registry.registerEventListener(self.hear, "object:state-changed:selected")

    def hear(self, event):
        if event.source is not None and event.source.getRoleName() == "page tab":
            self.told.append(f"told {event.type} {event.detail1} {quoted(event.source.name)}")

    def listen(self):
        """Hears what has come so far."""
        while self.context.iteration(False):
            pass

    def begin_step(self):
        self.listen()
        self.told.clear()

    def find_application(self, name, program):
        deadline = time.monotonic() + START_LIMIT
        while time.monotonic() < deadline:
            if program.poll() is not None:
                raise RuntimeError(f"the program ended with status {program.returncode}")
            try:
                for index in range(self.desktop.childCount):
                    application = self.desktop.getChildAtIndex(index)
                    if application is None or application.name != name:
                        continue
                    application.set_cache_mask(self.cache_none)
                    # The window is there once it holds its controls.
                    windows = map(application.getChildAtIndex, range(application.childCount))
                    if any(window is not None and window.childCount for window in windows):
                        self.application = application
                        return
            except Exception:  # the bus is still starting up
                pass
            time.sleep(0.2)
        raise RuntimeError(f"no application {name!r} with a window appeared on the bus")

    def find(self, node, role, name=None):
        """The first node under node, depth first, of that role and name."""
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is None:
                continue
            if child.getRoleName() == role and (name is None or child.name == name):
                return child
            found = self.find(child, role, name)
            if found is not None:
                return found
        return None

    def node(self, role, name):
        found = self.find(self.application, role, name)
        if found is None:
            raise RuntimeError(f"no {role} {name!r} in the tree")
        return found

    def press(self, role, name):
        action = self.node(role, name).queryAction()
        names = [action.getName(index) for index in range(action.nActions)]
        action.doAction(names.index("Press"))

    def set_text(self, node, text):
        node.queryEditableText().setTextContents(text)

    def font_edit_box(self):
        """The edit box inside the font box, found whatever it is named."""
        box = self.find(self.application, "combo box")
        edit = box and self.find(box, "text")
        if edit is None:
            raise RuntimeError("no combo box with an edit box in the tree")
        return edit

    def describe(self, node, keep_text):
        states = sorted(
            self.pyatspi.stateToString(state)
            for state in node.getState().getStates()
            if self.pyatspi.stateToString(state) not in IGNORED_STATES
        )
        line = f"{node.getRoleName()} {quoted(node.name)} [{' '.join(states)}]"
        # The application's description is the path it was started from.
        if node.description and node.getRoleName() != "application":
            line += f" description={quoted(node.description)}"
        try:
            action = node.queryAction()
            names = [action.getName(index) for index in range(action.nActions)]
            if names:
                line += " actions=" + ",".join(names)
        except NotImplementedError:
            pass
        if keep_text:
            text = node.queryText()
            line += f" text={quoted(text.getText(0, text.characterCount))}"
        return line

    def reading(self):
        """The tree cut down to the nodes that matter, one line each, then
        what the tabs told since the step began."""
        self.listen()
        self.application.clear_cache()
        lines = []
        self.walk(self.application, [], 0, lines)
        return lines + self.told

    def walk(self, node, ancestors, depth, lines):
        role = node.getRoleName()
        parent = ancestors[-1] if ancestors else ""
        states = {self.pyatspi.stateToString(state) for state in node.getState().getStates()}
        in_combo = parent == "combo box"
        # The pages are the children of the stack in the tab strip; the rich
        # text boxes are the only text boxes of several lines.
        page = role == "filler" and ancestors[-2:] == ["page tab list", "layered pane"]
        rich = role == "text" and "multi line" in states
        keep = (
            role in ("application", "frame", "combo box", "page tab list", "page tab")
            or page
            or rich
            or (role == "text" and in_combo)
        )
        if keep:
            lines.append("  " * depth + self.describe(node, keep_text=in_combo))
            depth += 1
        # A combo box's list, a text box's scroll bars and a tab's insides are
        # Qt's own and stay out.
        if role in ("text", "page tab", "list"):
            return
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                self.walk(child, ancestors + [role], depth, lines)


def read_expected(path):
    """The expected tree of each step: '== step' lines, then the tree."""
    steps = {}
    current = None
    with open(path, encoding="utf-8") as fixture:
        for line in fixture:
            line = line.rstrip("\n")
            if line.startswith("#") or not line.strip():
                continue
            if line.startswith("== "):
                current = line[3:]
                steps[current] = []
            elif current is None:
                raise RuntimeError(f"{path}: a node before the first step: {line!r}")
            else:
                steps[current].append(line)
    return steps


def settled_reading(reader, expected):
    """Reads until the tree equals what is expected, or, with nothing
    expected, until two readings agree; at most until SETTLE_LIMIT passes. The
    program answers each call before it returns, but tells of some changes
    only as it gets to them."""
    deadline = time.monotonic() + SETTLE_LIMIT
    lines = None
    while True:
        last = lines
        try:
            lines = reader.reading()
        except Exception as error:  # a node went while it was read
            lines = [f"(reading failed: {error})"]
        settled = lines == expected if expected is not None else lines == last
        if settled or time.monotonic() >= deadline:
            return lines
        time.sleep(0.2)


def run_steps(reader):
    """The steps, in order: each acts through the tree, then reads it."""
    reader.begin_step()
    yield "at start"
    reader.begin_step()
    reader.set_text(reader.font_edit_box(), FONT_TYPED)
    reader.press("page tab", "French Parsed")
    yield "after a font typed and a press on French Parsed"
    reader.begin_step()
    reader.set_text(reader.node("text", "English text"), FAULTY_TEXT)
    yield "after two faulty colour markers in the English text"
    reader.begin_step()
    reader.set_text(reader.node("text", "English text"), MENDED_TEXT)
    reader.press("page tab", "English")
    yield "after the markers are mended and a press on English"


class Session:
    """An X server, a session bus and the program on them, all ended on
    leaving, whatever happened; what they said is kept in a log."""

    def __init__(self, program_path, home):
        self.program_path = program_path
        self.home = home
        self.log_path = os.path.join(home, "session.log")
        self.processes = []
        self.bus_pid = None
        self.program = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.end()
            raise
        return self

    def __exit__(self, *exception):
        self.end()

    def start(self):
        """Starts the X server and the session bus."""
        with open(self.log_path, "w") as log:
            server, display = start_x_server(log)
            self.processes.append(server)
            environment = {
                key: value
                for key, value in os.environ.items()
                if key not in ("AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")
            }
            runtime = os.path.join(self.home, "runtime")
            os.mkdir(runtime, 0o700)
            # Recovery copies and settings stay in the session's own folder.
            environment.update(
                DISPLAY=display,
                XDG_RUNTIME_DIR=runtime,
                XDG_DATA_HOME=os.path.join(self.home, "data"),
                XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                XDG_CACHE_HOME=os.path.join(self.home, "cache"),
            )
            address, self.bus_pid = start_session_bus(environment)
            environment["DBUS_SESSION_BUS_ADDRESS"] = address
            # pyatspi finds the accessibility bus through this session.
            os.environ.clear()
            os.environ.update(environment)

    def launch(self):
        """Starts the program on the X server and the session bus."""
        with open(self.log_path, "a") as log:
            self.program = subprocess.Popen(
                [self.program_path],
                env=dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                stdout=log,
                stderr=log,
            )
        self.processes.append(self.program)

    def end(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes = []
        if self.bus_pid is not None:
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            self.bus_pid = None

    def said(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()


def compare(reader, expected, printing, failures):
    """Takes the steps and compares each reading, adding to failures."""
    seen = []
    for step in run_steps(reader):
        seen.append(step)
        if printing:
            print(f"== {step}")
            print("\n".join(settled_reading(reader, None)))
            print()
            continue
        if step not in expected:
            failures.append(f"the expected tree has no step {step!r}")
            continue
        lines = settled_reading(reader, expected[step])
        if lines != expected[step]:
            diff = difflib.unified_diff(expected[step], lines, "expected", "read", lineterm="")
            failures.append(f"step {step!r}:\n" + "\n".join(diff))
    failures += [
        f"the expected tree has a step never taken: {step!r}"
        for step in expected
        if step not in seen and not printing
    ]


def main():
    arguments = [argument for argument in sys.argv[1:] if argument != "--print"]
    printing = "--print" in sys.argv[1:]
    if len(arguments) != 2:
        sys.exit(__doc__)
    program_path, expected_path = arguments
    check_tools()
    expected = read_expected(expected_path)

    with tempfile.TemporaryDirectory(prefix="scrivant-atspi-") as home:
        failures = []
        with Session(program_path, home) as session:
            try:
                reader = Reader()
                session.launch()
                reader.find_application("The Scrivant", session.program)
                compare(reader, expected, printing, failures)
            except Exception as error:
                failures.append(f"the steps stopped: {error}")
        said = session.said()
        # A sanitizer build reports what it finds as the program runs or ends.
        if re.search(r"Sanitizer|runtime error:", said):
            failures.append("the program reported a fault")
        if failures:
            print("\n\n".join(failures))
            print("--- what the X server, the bus and the program said:\n" + said)
            sys.exit(1)
    if not printing:
        print(f"{len(expected)} readings of the tree equal {os.path.basename(expected_path)}")


if __name__ == "__main__":
    main()
