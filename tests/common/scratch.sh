# Sourced by the fault scripts: a scratch folder that goes when the script
# ends, holding a copy of the program as NAME, and the shell's current folder;
# skip, which ends a case the machine cannot make with status 77; and
# as_reader, which runs a command as a user to whom a mode of 000 means
# something: the user nobody when the tests run as root, who reads
# everything.
#   . scratch.sh; enter_scratch PROGRAM NAME

enter_scratch() {
    scratch="$(mktemp -d)"
    trap 'chmod -R u+rwx "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
    chmod 755 "$scratch"
    cp "$1" "$scratch/$2"
    chmod 755 "$scratch/$2"
    cd "$scratch"
}

skip() {
    echo "skipped: $1"
    exit 77
}

as_reader() {
    if [ "$(id -u)" = 0 ]; then
        command -v setpriv >/dev/null || skip "running as root without setpriv to become nobody"
        id nobody >/dev/null 2>&1 || skip "running as root without a user nobody to become"
        setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups -- "$@"
    else
        "$@"
    fi
}
