#!/usr/bin/env bash
# Makes the Debian package from build/ (or $VELLADEX_BUILD_DIR), checks it, installs it
# with dpkg, starts the installed reader on the installed demo library without a display,
# and removes the package again. Needs root (or sudo): it changes the system's packages,
# which is why it is not part of the test suite. CI runs it after the tests.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELLADEX_BUILD_DIR:-$here/build}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

if dpkg-query -W -f='${Status}' velladex 2>/dev/null | grep -q 'installed'; then
    echo "A velladex package is already installed; remove it first (dpkg -r velladex)." >&2
    exit 1
fi

work=$(mktemp -d)
installed=0
reader_pid=
cleanup() {
    [ -n "$reader_pid" ] && kill -KILL "$reader_pid" 2>/dev/null || true
    if ((installed)); then
        "${sudo_cmd[@]}" dpkg -r velladex >/dev/null || echo "FAIL: dpkg -r velladex" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT

bash "$here/tests/package/check_package.sh" "$build" "$here" "$work/package"
deb=$(echo "$work"/package/*.deb)

echo "== dpkg -i $(basename "$deb")"
installed=1
"${sudo_cmd[@]}" dpkg -i "$deb"
for command in velladex velladex-demo velladex-setup velladex-uninstall velladex-autorun \
    vd_search vd_notes vd_print; do
    [ "$(command -v "$command")" = "/usr/bin/$command" ] || { echo "FAIL: $command is not on the path" >&2; exit 1; }
    man -w "$command" >/dev/null || { echo "FAIL: no manual page for $command" >&2; exit 1; }
done

# The reader as the menu entry starts it, with a user database of its own. A message box
# would wait for a click: messages go to standard error instead. The web engine's sandbox
# cannot run as root, so it is off only then.
export QT_QPA_PLATFORM=offscreen VELLADEX_MESSAGES=stderr LC_ALL=C.UTF-8
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

# Starts a command offscreen until the reader's main window (or the window named by
# $window, frmTree unless set) has painted, ends it with SIGTERM and requires status 0 and
# no error box: start_reader NAME COMMAND...
start_reader() {
    local name=$1 shown=${window:-frmTree}
    shift
    echo "== $name"
    local log="$work/reader-${name//[^a-z0-9]/_}.log"
    : >"$log"
    chmod 666 "$log"
    # Qt's painting log tells when the main window has painted itself: the start-up is over.
    QT_LOGGING_RULES="qt.widgets.painting=true" "$@" 2>"$log" &
    reader_pid=$!
    local painted=0 i
    for ((i = 0; i < 1200; i++)); do
        if grep -q 'Flushing' "$log" && grep -q "name=\"$shown\"" "$log"; then
            painted=1
            break
        fi
        kill -0 "$reader_pid" 2>/dev/null || break
        sleep 0.1
    done
    local status=0
    if ((!painted)); then
        kill -0 "$reader_pid" 2>/dev/null && kill -KILL "$reader_pid"
        wait "$reader_pid" || status=$?
        reader_pid=
        grep -v 'qt.widgets.painting' "$log" >&2 || true
        echo "FAIL: $name did not show the reader's main window (status $status)" >&2
        exit 1
    fi
    kill -TERM "$reader_pid"
    wait "$reader_pid" || status=$?
    reader_pid=
    if [ "$status" -ne 0 ]; then
        grep -v 'qt.widgets.painting' "$log" >&2 || true
        echo "FAIL: $name ended with status $status after SIGTERM" >&2
        exit 1
    fi
    # Every error the reader shows carries the error title; a start-up that found no Flash
    # player beside the installed reader, or could not write its user database, says so.
    if grep -q 'خطا' "$log" || grep -qi 'readonly database' "$log"; then
        grep -i 'خطا\|readonly' "$log" >&2
        echo "FAIL: $name reported an error" >&2
        exit 1
    fi
    echo "$name: its window ($shown) was shown, and it ended with status 0"
}

# The reader as the menu entry starts it, with a user database of its own.
start_reader velladex-demo velladex-demo
[ -s "$XDG_DATA_HOME/velladex/demo/VellaDexUser.vdb" ] ||
    { echo "FAIL: the demo's own user database was not made" >&2; exit 1; }
# The reader wrote to the user's copy only: the installed files are as dpkg put them.
changed=$(dpkg --verify velladex || true)
[ -z "$changed" ] || { echo "FAIL: installed files changed: $changed" >&2; exit 1; }

# The reader's own command without a library (started, as from the menu, where no library
# lies): the shelf of libraries.
(cd "$work" && window=frmShelf start_reader "velladex without a folder" velladex)
# Given the installed demo's own folder: the user's copy of the demo.
rm -rf "$XDG_DATA_HOME/velladex/demo"
start_reader "velladex on the demo folder" velladex /usr/share/velladex/demo
[ -s "$XDG_DATA_HOME/velladex/demo/VellaDexUser.vdb" ] ||
    { echo "FAIL: velladex on the demo folder did not open the user's copy of the demo" >&2; exit 1; }

# A user (not root, who may write anywhere) who opens the installed, read-only demo by its
# folder with the reader itself: a user database of his own, no "readonly database".
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    user_home="$work/nobody"
    mkdir -p "$user_home/runtime"
    chmod 755 "$work"
    chown -R nobody:nogroup "$user_home"
    chmod 700 "$user_home/runtime"
    start_reader "the reader on the demo folder as a user" \
        setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env HOME="$user_home" XDG_DATA_HOME="$user_home/data" XDG_CACHE_HOME="$user_home/cache" \
        XDG_CONFIG_HOME="$user_home/config" XDG_RUNTIME_DIR="$user_home/runtime" \
        /usr/lib/velladex/VellaDexRead /usr/share/velladex/demo
    changed=$(dpkg --verify velladex || true)
    [ -z "$changed" ] || { echo "FAIL: installed files changed: $changed" >&2; exit 1; }
fi

echo "== velladex-setup where there is no CD"
status=0
said=$(cd "$work" && velladex-setup 2>&1) || status=$?
[ "$status" -eq 1 ] || { echo "FAIL: velladex-setup without a CD ended with status $status" >&2; exit 1; }
grep -q 'velladex-setup CDFOLDER' <<<"$said" ||
    { echo "FAIL: velladex-setup without a CD said: $said" >&2; exit 1; }
echo "velladex-setup: $said"

echo "== vd_search on the installed demo library"
# Any page text with the letter "a", in every language: the demo has a few dozen.
rows=$(vd_search /usr/share/velladex/demo a --engine text --kinds 1,2,3 --lang 99)
[ -n "$rows" ] || { echo "FAIL: vd_search found nothing in the demo library" >&2; exit 1; }
echo "vd_search: $(wc -l <<<"$rows") rows"

echo "== dpkg -r velladex"
installed=0
"${sudo_cmd[@]}" dpkg -r velladex
for path in /usr/lib/velladex /usr/share/velladex /usr/bin/velladex; do
    if [ -e "$path" ] || [ -L "$path" ]; then
        echo "FAIL: $path is still there after dpkg -r" >&2
        exit 1
    fi
done
echo "package installed, run and removed"
