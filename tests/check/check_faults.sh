#!/bin/sh
# scrivant-check on the faults of a real file system, one case a run:
#   sh check_faults.sh <scrivant-check> <fixtures> <case>
# Each case builds its folder in a scratch folder, runs the program there and
# compares its exit status, output and error output with what is expected.
# A case that the machine cannot make ends with status 77 (skipped), saying
# why. Unreadable folders are made unreadable for the user nobody when the
# tests run as root, who reads everything.
set -eu
program="$1"
fixtures="$2"
case="$3"

. "$(dirname "$0")/../common/scratch.sh"
enter_scratch "$program" scrivant-check
clean="$fixtures/clean/clean.sch"

# expect STATUS OUTPUT [ERRORS]: the last run's status and outputs.
expect() {
    failed=false
    if [ "$status" != "$1" ]; then
        echo "exit status $status, expected $1"
        failed=true
    fi
    if [ "$(cat out)" != "$2" ]; then
        printf 'output:\n%s\nexpected:\n%s\n' "$(cat out)" "$2"
        failed=true
    fi
    if [ $# -gt 2 ] && [ "$(cat err)" != "$3" ]; then
        printf 'error output:\n%s\nexpected:\n%s\n' "$(cat err)" "$3"
        failed=true
    fi
    if $failed; then
        [ -s err ] && printf 'its error output:\n%s\n' "$(cat err)"
        exit 1
    fi
}

run() {
    status=0
    "$@" >out 2>err || status=$?
}

# A file with one fault that every run reports: it does not load.
broken() {
    printf 'VERSION 2.0\r\nTextEntry\r\n' >"$1"
}
short="The file has fewer than three lines. [load-error]"

case "$case" in
unreadable-folder)
    # A folder that cannot be opened, one that can be listed but not
    # searched (whether it has accepted findings cannot be known either),
    # and the folder after them, which is still walked.
    mkdir -p tree/open tree/shut tree/unsearchable tree/zlast
    cp "$clean" tree/open/a.sch
    broken tree/shut/b.sch
    broken tree/unsearchable/c.sch
    broken tree/zlast/d.sch
    chmod 000 tree/shut
    chmod 644 tree/unsearchable
    run as_reader ./scrivant-check tree
    expect 2 "tree/shut/:1:1: error: Could not read tree/shut/: Permission denied. [read-error]
tree/unsearchable/.scrivant-accepted:1:1: error: Could not read tree/unsearchable/.scrivant-accepted: Permission denied. [accepted-file]
tree/unsearchable/c.sch:1:1: error: Could not read tree/unsearchable/c.sch: Permission denied. [read-error]
tree/zlast/d.sch:1:1: error: $short"
    ;;
unreadable-top)
    mkdir shut
    broken shut/b.sch
    chmod 000 shut
    run as_reader ./scrivant-check shut
    expect 2 "shut/:1:1: error: Could not read shut/: Permission denied. [read-error]"
    ;;
unreadable-file)
    mkdir tree
    broken tree/b.sch
    chmod 000 tree/b.sch
    run as_reader ./scrivant-check tree
    expect 2 "tree/b.sch:1:1: error: Could not read tree/b.sch: Permission denied. [read-error]"
    ;;
links)
    mkdir tree
    ln -s nowhere.sch tree/dangling.sch
    ln -s loop.sch tree/loop.sch
    ln -s /dev/zero tree/zero.sch
    mkfifo tree/fifo.sch
    ln -s fifo.sch tree/to-fifo.sch
    run ./scrivant-check tree
    expect 2 "tree/dangling.sch:1:1: error: Could not read tree/dangling.sch: No such file or directory. [read-error]
tree/fifo.sch:1:1: error: Could not read tree/fifo.sch: Not a regular file. [read-error]
tree/loop.sch:1:1: error: Could not read tree/loop.sch: Too many levels of symbolic links. [read-error]
tree/to-fifo.sch:1:1: error: Could not read tree/to-fifo.sch: Not a regular file. [read-error]
tree/zero.sch:1:1: error: Could not read tree/zero.sch: Not a regular file. [read-error]"
    ;;
fifo-path)
    mkfifo fifo.sch
    run ./scrivant-check fifo.sch
    expect 2 "fifo.sch:1:1: error: Could not read fifo.sch: Not a regular file. [read-error]"
    ;;
deep-tree)
    # Far deeper than PATH_MAX: 3,000 folders of two characters each, made
    # one from the other (Perl is essential to Debian; the shell's cd keeps
    # the whole path).
    command -v perl >/dev/null || skip "no perl to make a tree 3,000 folders deep"
    perl -e 'for (1 .. 3000) { mkdir "dd" or die; chdir "dd" or die }
             open my $f, ">", "deep.sch" or die; print $f "VERSION 2.0\r\nTextEntry\r\n"' ||
        skip "cannot make a tree 3,000 folders deep here"
    run ./scrivant-check dd
    [ "$(wc -l <out)" = 1 ] || expect 2 "one line"
    line="$(cat out)"
    case "$line" in
    dd/dd/*/dd/deep.sch:1:1:\ error:\ "$short") ;;
    *) expect 2 "the deep file's load-error" ;;
    esac
    [ ${#line} -gt 6000 ] || expect 2 "a path of 6,000 characters"
    expect 2 "$line"
    ;;
names)
    mkdir tree
    broken "$(printf 'tree/caf\351.sch')"
    broken "$(printf 'tree/new\nline.sch')"
    broken "$(printf 'tree/tab\tbell\a.sch')"
    broken "$(printf 'tree/\303\251t\303\251.sch')"
    run ./scrivant-check tree
    expect 2 "tree/caf\\xE9.sch:1:1: error: $short
tree/new\\x0Aline.sch:1:1: error: $short
tree/tab\\x09bell\\x07.sch:1:1: error: $short
tree/été.sch:1:1: error: $short"
    run ./scrivant-check --json "$(printf 'tree/caf\351.sch')"
    expect 2 '{"check":"load-error","column":1,"field":null,"language":null,"length":null,"line":1,"message":"The file has fewer than three lines.","offset":null,"path":"tree/caf\\xE9.sch","severity":"error"}'
    ;;
empty-path)
    run ./scrivant-check ""
    expect 2 "" "scrivant-check: a PATH cannot be empty
Try 'scrivant-check --help'."
    run ./scrivant-check "$clean" ""
    expect 2 "" "scrivant-check: a PATH cannot be empty
Try 'scrivant-check --help'."
    ;;
full-output)
    [ -w /dev/full ] || skip "no /dev/full"
    status=0
    ./scrivant-check --no-spelling "$fixtures/found" >/dev/full 2>err || status=$?
    : >out
    expect 2 "" "scrivant-check: could not write the report: No space left on device."
    ;;
accepted-limits)
    mkdir big long fifo
    broken big/b.sch
    broken long/b.sch
    broken fifo/b.sch
    truncate -s 17M big/.scrivant-accepted
    x50="xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    printf '%s\n' "$x50$x50$x50$x50$x50$x50" >long/.scrivant-accepted
    mkfifo fifo/.scrivant-accepted
    run ./scrivant-check big long fifo
    expect 2 "big/.scrivant-accepted:1:1: error: Could not read big/.scrivant-accepted: Larger than 16 MiB. [accepted-file]
big/b.sch:1:1: error: $short
long/.scrivant-accepted:1:1: error: Expected FILE:CHECK or FILE:CHECK:LANGUAGE, not \"$x50$x50$x50$x50…\". [accepted-file]
long/b.sch:1:1: error: $short
fifo/.scrivant-accepted:1:1: error: Could not read fifo/.scrivant-accepted: Not a regular file. [accepted-file]
fifo/b.sch:1:1: error: $short"
    ;;
loaded-bytes)
    # With room for one byte loaded at once, eight jobs check one file at a
    # time, and print what one job prints.
    run ./scrivant-check --no-spelling --jobs 1 "$fixtures"
    cp out one
    status=0
    SCRIVANT_CHECK_LOADED_BYTES=1 ./scrivant-check --no-spelling --jobs 8 "$fixtures" >out 2>err ||
        status=$?
    [ -s one ] || expect 2 "some output"
    expect 2 "$(cat one)"
    ;;
*)
    echo "no case $case"
    exit 2
    ;;
esac
