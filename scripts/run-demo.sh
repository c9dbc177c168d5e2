#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and starts the reader on the demo library.
# With the argument "access" it opens the demo library in its Access (Jet) form instead.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"
build="${VELLADEX_BUILD_DIR:-$here/build}"
demo="$build/demo"
[ "${1:-}" = access ] && demo="$build/demo-access"
if [ ! -f "$demo/VellaDex.vdb" ]; then
  echo "The demo library was not built into $demo." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  cat >&2 <<MSG
There is no display to show the reader on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Start it under a virtual display instead:

  xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/run-demo.sh

(xvfb-run was installed by the set-up.)
MSG
  exit 2
fi
cd "$demo"
exec "$build/bin/VellaDexRead" "$demo"
