#!/usr/bin/python3
"""Real translation tools read what scrivant-exchange writes.

Exports the fixture folders in XLIFF 1.2, XLIFF 2.0 and PO, then: xmllint
finds both XLIFF files well-formed, msgfmt --check passes on the PO, pofilter
runs on it, and translate-toolkit's storage classes read the XLIFF 1.2 and the
PO with the same units, sources and targets as the schema files hold (read
here by the loader's own rules, not by the program). Finally a PO whose
targets translate-toolkit has set and saved imports, and the schemas then
hold those targets.

    real_tools.py PROGRAM WORK_FOLDER FIXTURE_FOLDER...
"""

import os
import shutil
import subprocess
import sys

from translate.storage import po as tt_po
from translate.storage import xliff as tt_xliff

UNDEFINED = {0x81, 0x8D, 0x8F, 0x90, 0x9D}


def decode(data):
    """Windows-1252, with its undefined bytes as the controls of their number."""
    return "".join(chr(b) if b in UNDEFINED else bytes([b]).decode("cp1252") for b in data)


def load(path):
    """The titles and bodies of a schema file, by the loader's rules."""
    text = decode(open(path, "rb").read())
    lines = text.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    sections = []
    for line in lines[3:]:
        if line.startswith("lang_"):
            sections.append(line)
        else:
            sections[-1] += "\r\n" + line
    entries = []
    for index, section in enumerate(sections):
        space = section[:20].find(" ")
        rest = section[(space + 1 if space >= 0 else 21) + 21:]
        close = rest.find(">")
        rest = rest[close + 3:]
        title = ""
        if rest[3:8].lower() == "title":
            close = rest.find(">")
            title = rest[(11 if index == 3 else 9):close]
            rest = rest[close + 3:]
        body = rest[:-1] if index == 3 else rest[:-3]
        entries.append((title, body))
    return entries


def schemas(root):
    found = {}
    for folder, _, files in os.walk(root):
        for name in files:
            if name.endswith(".sch"):
                path = os.path.join(folder, name)
                found[os.path.relpath(path, root).replace(os.sep, "/")] = load(path)
    return found


def expected_units(root, language, copy_source):
    """name -> (source, target) of every field whose English is not empty."""
    units = {}
    for path, entries in schemas(root).items():
        for field, index in (("title", 0), ("body", 1)):
            source = entries[0][index]
            if not source:
                continue
            target = entries[language][index]
            units[path + "#" + field] = (source, target or (source if copy_source else ""))
    return units


failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what, file=sys.stderr)


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        print("$ " + " ".join(command) + "\n" + result.stdout + result.stderr, file=sys.stderr)
    return result


def compare(name, read, expected):
    check(sorted(read) == sorted(expected),
          "%s: the units differ: %s" % (name, sorted(set(read) ^ set(expected))))
    for unit, values in expected.items():
        check(read.get(unit) == values,
              "%s: %s reads %r, the schema holds %r" % (name, unit, read.get(unit), values))


def main():
    program, work = sys.argv[1], sys.argv[2]
    root = os.path.join(work, "root")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(root)
    for fixture in sys.argv[3:]:
        shutil.copytree(fixture, os.path.join(root, os.path.basename(fixture)))

    files = {}
    for name, extension in (("xliff", "xlf"), ("xliff2", "xlf"), ("po", "po")):
        files[name] = os.path.join(work, "fr-%s.%s" % (name, extension))
        result = run([program, "export", "--language", "fr", "--format", name, "--root", root,
                      "--output", files[name], root])
        check(result.returncode == 0, "export --format %s: exit %d" % (name, result.returncode))

    for name in ("xliff", "xliff2"):
        check(run(["xmllint", "--noout", files[name]]).returncode == 0,
              "xmllint --noout " + name)
    check(run(["msgfmt", "--check", "-o", os.devnull, files["po"]]).returncode == 0,
          "msgfmt --check")
    filtered = os.path.join(work, "pofilter.po")
    result = run(["pofilter", "--progress=none", "-i", files["po"], "-o", filtered])
    check(result.returncode == 0 and os.path.exists(filtered), "pofilter runs on the PO")

    store = tt_xliff.xlifffile.parsefile(files["xliff"])
    compare("translate-toolkit XLIFF 1.2",
            {u.getid().replace("\x04", "#"): (u.source, u.target) for u in store.units},
            expected_units(root, 1, True))
    store = tt_po.pofile.parsefile(files["po"])
    compare("translate-toolkit PO",
            {u.getcontext(): (u.source, u.target) for u in store.units if not u.isheader()},
            expected_units(root, 1, False))

    # A translator's tool sets every target and saves the file.
    for unit in store.units:
        if not unit.isheader():
            unit.target = unit.source + (" (fr)" if "#title" in unit.getcontext() else "")
    edited = os.path.join(work, "edited.po")
    store.savefile(edited)
    before = schemas(root)
    result = run([program, "import", "--root", root, edited])
    check(result.returncode == 0, "import of the PO saved by translate-toolkit: exit %d\n%s"
          % (result.returncode, result.stderr))
    after = schemas(root)
    for path, entries in after.items():
        english = before[path][0]
        title = english[0] + " (fr)" if english[0] else before[path][1][0]
        body = english[1] or before[path][1][1]
        check(entries[1] == (title, body),
              "%s after the import holds %r, not %r" % (path, entries[1], (title, body)))
        for language in (0, 2, 3):
            check(entries[language] == before[path][language],
                  "%s: language %d changed" % (path, language))

    if failures:
        print("%d failures" % len(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
