#!/bin/sh
# scrivant-exchange export on the faults of a real file system, one case a
# run:
#   sh exchange_faults.sh <scrivant-exchange> <schema file> <case>
# Each case builds its folder in a scratch folder, exports it to a PO file
# there and compares the exit status, the units exported and the error
# output with what is expected. A case that the machine cannot make ends
# with status 77 (skipped), saying why. Unreadable folders are made
# unreadable for the user nobody when the tests run as root, who reads
# everything.
set -eu
program="$1"
schema="$2"
case="$3"

. "$(dirname "$0")/../common/scratch.sh"
enter_scratch "$program" scrivant-exchange

# Exports the folder tree to out.po, the messages to err; the shell writes
# both, so that another user needs no right to the scratch folder.
export_tree() {
    status=0
    "$@" ./scrivant-exchange export --language fr --format po tree >out.po 2>err || status=$?
}

# expect STATUS UNITS ERRORS: the last run's status, the msgctxt lines of
# its PO file and its error output.
expect() {
    failed=false
    units="$(grep '^msgctxt' out.po 2>/dev/null || true)"
    if [ "$status" != "$1" ]; then
        echo "exit status $status, expected $1"
        failed=true
    fi
    if [ "$units" != "$2" ]; then
        printf 'units:\n%s\nexpected:\n%s\n' "$units" "$2"
        failed=true
    fi
    if [ "$(cat err)" != "$3" ]; then
        printf 'error output:\n%s\nexpected:\n%s\n' "$(cat err)" "$3"
        failed=true
    fi
    if $failed; then
        exit 1
    fi
}

# The units of a schema file below tree.
units_of() {
    printf 'msgctxt "tree/%s#title"\nmsgctxt "tree/%s#body"' "$1" "$1"
}

case "$case" in
unreadable-folder)
    # A folder that cannot be opened, and the folder after it, which is
    # still walked; the folder's files cannot be named, the folder is.
    mkdir -p tree/open tree/shut tree/zlast
    cp "$schema" tree/open/a.sch
    cp "$schema" tree/shut/b.sch
    cp "$schema" tree/zlast/c.sch
    chmod 000 tree/shut
    as_reader true || skip "cannot run the program as another user here"
    export_tree as_reader
    expect 2 "$(units_of open/a.sch)
$(units_of zlast/c.sch)" \
        "tree/shut/: error: Could not read tree/shut/: Permission denied. [read-error]"
    ;;
links)
    # Links that lead in a loop or nowhere are schema files that cannot be
    # read; the files beside them are exported.
    mkdir tree
    cp "$schema" tree/a.sch
    ln -s loop.sch tree/loop.sch
    ln -s nowhere.sch tree/dangling.sch
    ln -s a.sch tree/to-a.sch
    export_tree
    expect 2 "$(units_of a.sch)
$(units_of to-a.sch)" \
        "tree/dangling.sch: error: Could not read tree/dangling.sch: No such file or directory. [read-error]
tree/loop.sch: error: Could not read tree/loop.sch: Too many levels of symbolic links. [read-error]"
    ;;
names)
    # A name that is not UTF-8 cannot be carried by an exchange file, which
    # is UTF-8 text: it is not exported, and named by its bytes. A UTF-8
    # name is exported as it is.
    mkdir tree
    cp "$schema" "$(printf 'tree/caf\351.sch')"
    cp "$schema" "$(printf 'tree/\303\251t\303\251.sch')"
    export_tree
    expect 1 "$(units_of "$(printf '\303\251t\303\251.sch')")" \
        "tree/caf\\xE9.sch: error: The file's name is not UTF-8, which an exchange file cannot carry: tree/caf\\xE9.sch is not exported [unexportable]"
    # Named on the command line by its bytes, it is found as it is.
    status=0
    ./scrivant-exchange export --language fr --format po "$(printf 'tree/caf\351.sch')" \
        >out.po 2>err || status=$?
    expect 1 "" \
        "tree/caf\\xE9.sch: error: The file's name is not UTF-8, which an exchange file cannot carry: tree/caf\\xE9.sch is not exported [unexportable]"
    ;;
*)
    echo "no case $case"
    exit 2
    ;;
esac
