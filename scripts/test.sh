#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"
build="${VELLADEX_BUILD_DIR:-$here/build}"
export QT_QPA_PLATFORM=offscreen
# A test that fails is run again, up to three runs in all: the narration tests meet a race
# inside Qt 6.4's GStreamer back end (a new source set while the previous one still adds
# its pads) that now and then leaves a player standing at position 0 on a loaded machine.
# A failure that repeats still fails the run.
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:3)
