#!/bin/sh
# check_desktop_entry.sh <scrivant.desktop>
# Validates the desktop entry with the freedesktop.org validator: any error or
# warning fails (hints do not). Skipped (exit 77) when the validator is missing.
set -u
entry="$1"
if ! command -v desktop-file-validate >/dev/null 2>&1; then
    echo "SKIPPED: desktop-file-validate not found (install desktop-file-utils)"
    exit 77
fi
output=$(desktop-file-validate "$entry" 2>&1)
status=$?
[ -n "$output" ] && printf '%s\n' "$output"
if [ "$status" -ne 0 ] || printf '%s\n' "$output" | grep -q -E ': (error|warning): '; then
    echo "FAIL: $entry is not a valid desktop entry"
    exit 1
fi
echo "OK: $entry is valid"
