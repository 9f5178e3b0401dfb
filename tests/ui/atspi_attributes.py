#!/usr/bin/python3
"""What a screen reader hears of the boxes' formatting, over AT-SPI.

Starts the program as atspi_tree.py does, with the dictionaries given, writes
a body into the English text through the tree and reads the text attributes
of its runs, as Orca does: in the English preview, the colour (fg-color) and
the justification of each run; in the English text, "invalid" as "spelling"
on a misspelt word and as "grammar" on a faulty marker, at their offsets.

    atspi_attributes.py SCRIVANT DICTIONARIES

Exits 77, which CTest counts as skipped, when a tool it needs is missing.
"""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_tree as tree  # noqa: E402

# A centred body with a red run, a misspelt word and a marker in capitals.
BODY = "\\n<jc>\\nab\\n<dc=255,0,0>\\ncd the keeq \\n<JL>\\n"
# Its rendering: the justification marker goes, the colour marker becomes
# its label.
SHOWN = "ab(R:255,G:0,B:0) cd the keeq \\n<JL>\\n"


def attribute_run(node, offset):
    attributes, start, end = node.queryText().getAttributeRun(offset, False)
    if isinstance(attributes, dict):
        items = attributes.items()
    else:
        items = (item.partition(":")[::2] for item in attributes)
    return {name.strip(): value.strip() for name, value in items}, start, end


def expect(failures, what, node, offset, wanted, unwanted=()):
    """Waits until the run at offset has the wanted attributes and none of
    the unwanted ones; adds to failures if it never does."""
    deadline = time.monotonic() + tree.SETTLE_LIMIT
    while True:
        try:
            run = attribute_run(node, offset)
        except Exception as error:  # the program is still busy
            run = (f"(reading failed: {error})", 0, 0)
        attributes = run[0]
        if isinstance(attributes, dict) and all(
            attributes.get(name) == value for name, value in wanted.items()
        ) and not any(name in attributes for name in unwanted):
            return
        if time.monotonic() >= deadline:
            failures.append(f"{what}: at {offset} read {run}, wanted {wanted}")
            return
        time.sleep(0.2)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    program_path, dictionaries = sys.argv[1:]
    tree.check_tools()
    with tempfile.TemporaryDirectory(prefix="scrivant-atspi-") as home:
        failures = []
        with tree.Session(program_path, home) as session:
            try:
                os.environ["SCRIVANT_DICTIONARY_PATH"] = dictionaries
                reader = tree.Reader()
                session.launch()
                reader.find_application("The Scrivant", session.program)
                editing = reader.node("text", "English text")
                reader.set_text(editing, BODY)
                preview = reader.node("text", "English preview")
                red = SHOWN.index("cd")
                expect(failures, "a centred run", preview, 0,
                       {"justification": "center"})
                expect(failures, "a red, centred run", preview, red,
                       {"fg-color": "255,0,0", "justification": "center"})
                expect(failures, "a misspelt word", editing, BODY.index("keeq"),
                       {"invalid": "spelling"})
                expect(failures, "a marker in capitals", editing, BODY.index("\\n<JL>") + 2,
                       {"invalid": "grammar"})
                expect(failures, "a word spelt right", editing, BODY.index("the"), {},
                       ("invalid",))
            except Exception as error:
                failures.append(f"the steps stopped: {error}")
        said = session.said()
        if failures:
            print("\n".join(failures))
            print("--- what the X server, the bus and the program said:\n" + said)
            sys.exit(1)
    print("the runs tell their colour, justification and faults")


if __name__ == "__main__":
    main()
