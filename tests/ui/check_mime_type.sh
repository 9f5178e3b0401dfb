#!/bin/sh
# check_mime_type.sh <scrivant-mime.xml> <scrivant.desktop> <sample.sch>
# Installs the mime type of schema files into a temporary prefix, builds that
# prefix's database with update-mime-database and asks xdg-mime, reading that
# prefix alone, for the type of a sample (by its *.sch name and first line
# "VERSION 2.0"), of the sample under a name without extension (by the first
# line), of a *.sch file with another first line (by the name) and of a text
# file that is no schema. Also checks that the desktop entry names the type.
# Skipped (exit 77) when a tool is missing.
set -u
xml="$1"
entry="$2"
sample="$3"
type=application/x-scrivant-schema

skip() {
    echo "SKIPPED: $1 not found (install $2)"
    exit 77
}
command -v update-mime-database >/dev/null 2>&1 || skip update-mime-database shared-mime-info
command -v xdg-mime >/dev/null 2>&1 || skip xdg-mime xdg-utils
# Without mimetype, xdg-mime falls back on file(1), which reads no database.
command -v mimetype >/dev/null 2>&1 || skip mimetype libfile-mimeinfo-perl

failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

grep -q "^MimeType=\(.*;\)\?$type;" "$entry" || fail "$entry does not name $type in MimeType="

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
# Only the temporary prefix is read: no user database, no system database, and
# the generic query (mimetype) whatever desktop runs the tests.
isolated() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u KDE_FULL_SESSION \
        -u GNOME_DESKTOP_SESSION_ID -u MATE_DESKTOP_SESSION_ID -u DESKTOP_SESSION \
        XDG_CURRENT_DESKTOP=X-Generic XDG_DATA_DIRS="$prefix/share" \
        XDG_DATA_HOME="$prefix/home" "$@"
}
mkdir -p "$prefix/share/mime/packages" "$prefix/home" "$prefix/samples"
cp "$xml" "$prefix/share/mime/packages/scrivant.xml"
if ! errors=$(isolated update-mime-database "$prefix/share/mime" 2>&1) || [ -n "$errors" ]; then
    printf '%s\n' "$errors"
    fail "update-mime-database does not accept $xml"
fi

cp "$sample" "$prefix/samples/entry.sch"
cp "$sample" "$prefix/samples/entry-without-extension"
printf 'VERSION 1.0\r\n' >"$prefix/samples/damaged.sch"
printf 'Just some text.\r\n' >"$prefix/samples/notes.txt"

expect() {
    found=$(isolated xdg-mime query filetype "$prefix/samples/$1")
    if [ "$found" = "$2" ]; then
        echo "OK: $1 is $found"
    else
        fail "$1 is '$found', not $2"
    fi
}
expect entry.sch "$type"
expect entry-without-extension "$type"
expect damaged.sch "$type"
expect notes.txt text/plain

[ "$failures" -eq 0 ]
