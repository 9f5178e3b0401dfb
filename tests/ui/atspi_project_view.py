#!/usr/bin/python3
"""The project view as a screen reader reads it, over AT-SPI.

Starts the program as "scrivant DIR" on an X server and a session bus of its
own (as atspi_tree.py does), finds the project view's window, and reads its
table of schemas through AT-SPI's table interface, as Orca does: its name, its
column headers, and the first cell of each row. The window, the table and its
headers must equal the expected ones in the test data, and the rows must be,
in order, every schema file under DIR (not in hidden folders).

    atspi_project_view.py SCRIVANT DIR EXPECTED [--print]

--print writes the reading instead of comparing it. Exits 77, which CTest
counts as skipped, when a tool atspi_tree.py needs is not installed.
"""

import difflib
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_tree  # noqa: E402


class Session(atspi_tree.Session):
    """The session of atspi_tree.py, with the program given a folder."""

    def __init__(self, program_path, folder, home):
        super().__init__(program_path, home)
        self.folder = folder

    def launch(self):
        with open(self.log_path, "a") as log:
            self.program = subprocess.Popen(
                [self.program_path, self.folder],
                env=dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                stdout=log,
                stderr=log,
            )
        self.processes.append(self.program)


def schema_files(folder):
    """The schema files under folder, relative to it, as the view lists them."""
    found = []
    for root, folders, files in os.walk(folder):
        folders[:] = [name for name in folders if not name.startswith(".")]
        for name in files:
            if name.lower().endswith(".sch") and not name.startswith("."):
                found.append(os.path.relpath(os.path.join(root, name), folder))
    return sorted(found)


def read_table(reader, rows_wanted, folder):
    """The table's reading, once it holds rows_wanted rows (or the limit passes)."""
    quoted = atspi_tree.quoted
    deadline = time.monotonic() + atspi_tree.SETTLE_LIMIT
    while True:
        reader.application.clear_cache()
        frame = table = None
        for index in range(reader.application.childCount):
            window = reader.application.getChildAtIndex(index)
            found = window and reader.find(window, "table", "Schemas")
            if found is not None:
                frame, table = window, found
        if table is not None:
            interface = table.queryTable()
            if interface.nRows == rows_wanted or time.monotonic() >= deadline:
                break
        elif time.monotonic() >= deadline:
            raise RuntimeError("no window holds a table \"Schemas\"")
        time.sleep(0.2)
    # The window is named after the folder, which is the test's own.
    lines = [f"{frame.getRoleName()} {quoted(frame.name.replace(folder, 'DIR'))}"]
    lines.append(f"  table {quoted(table.name)}")
    lines.append(f"    columns={interface.nColumns}")
    for column in range(interface.nColumns):
        header = interface.getColumnHeader(column)
        lines.append(f"    column header {quoted(header.name if header else '')}")
    for row in range(interface.nRows):
        cell = interface.getAccessibleAt(row, 0)
        lines.append(f"    {cell.getRoleName()} {quoted(cell.name)}")
    return lines


def main():
    arguments = [argument for argument in sys.argv[1:] if argument != "--print"]
    printing = "--print" in sys.argv[1:]
    if len(arguments) != 3:
        sys.exit(__doc__)
    program_path, folder, expected_path = arguments
    atspi_tree.check_tools()
    folder = os.path.abspath(folder)
    files = schema_files(folder)
    with open(expected_path, encoding="utf-8") as fixture:
        expected = [
            line.rstrip("\n") for line in fixture if line.strip() and not line.startswith("#")
        ]

    with tempfile.TemporaryDirectory(prefix="scrivant-atspi-") as home:
        failures = []
        with Session(program_path, folder, home) as session:
            try:
                reader = atspi_tree.Reader()
                session.launch()
                reader.find_application("The Scrivant", session.program)
                lines = read_table(reader, len(files), folder)
            except Exception as error:
                lines = []
                failures.append(f"the reading stopped: {error}")
        if printing:
            print("\n".join(lines))
        elif lines:
            # The rows are the fixtures' files, whatever they are, in order.
            head = [line for line in lines if not line.strip().startswith("table cell ")]
            if head != expected:
                diff = difflib.unified_diff(expected, head, "expected", "read", lineterm="")
                failures.append("the table:\n" + "\n".join(diff))
            cells = [
                line.strip().removeprefix("table cell ")
                for line in lines
                if line.strip().startswith("table cell ")
            ]
            if cells != [atspi_tree.quoted(path) for path in files]:
                failures.append(f"the rows are not the schema files {files}: {cells}")
        if failures:
            print("\n\n".join(failures))
            print("--- what the X server, the bus and the program said:\n" + session.said())
            sys.exit(1)
    if not printing:
        print(f"the table of {len(files)} schemas equals {os.path.basename(expected_path)}")


if __name__ == "__main__":
    main()
