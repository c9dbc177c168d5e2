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

echo "== velladex-demo"
log="$work/reader.log"
# Qt's painting log tells when the main window has painted itself: the start-up is over.
QT_LOGGING_RULES="qt.widgets.painting=true" velladex-demo 2>"$log" &
reader_pid=$!
painted=0
for ((i = 0; i < 1200; i++)); do
    if grep -q 'Flushing' "$log" && grep -q 'name="frmTree"' "$log"; then
        painted=1
        break
    fi
    kill -0 "$reader_pid" 2>/dev/null || break
    sleep 0.1
done
if ((!painted)); then
    status=0
    kill -0 "$reader_pid" 2>/dev/null && kill -KILL "$reader_pid"
    wait "$reader_pid" || status=$?
    reader_pid=
    grep -v 'qt.widgets.painting' "$log" >&2 || true
    echo "FAIL: the installed reader did not show its main window (status $status)" >&2
    exit 1
fi
kill -TERM "$reader_pid"
status=0
wait "$reader_pid" || status=$?
reader_pid=
if [ "$status" -ne 0 ]; then
    grep -v 'qt.widgets.painting' "$log" >&2 || true
    echo "FAIL: the reader ended with status $status after SIGTERM" >&2
    exit 1
fi
# Every error the reader shows carries the error title; a start-up that found no Flash
# player beside the installed reader, for one, says so there.
if grep -q 'خطا' "$log"; then
    grep 'خطا' "$log" >&2
    echo "FAIL: the installed reader reported an error" >&2
    exit 1
fi
[ -s "$XDG_DATA_HOME/velladex/demo/VellaDexUser.vdb" ] ||
    { echo "FAIL: the demo's own user database was not made" >&2; exit 1; }
# The reader wrote to the user's copy only: the installed files are as dpkg put them.
changed=$(dpkg --verify velladex || true)
[ -z "$changed" ] || { echo "FAIL: installed files changed: $changed" >&2; exit 1; }
echo "reader: started on the installed demo library and ended with status 0"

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
