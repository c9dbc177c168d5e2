#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# (or $VELLADEX_ASAN_BUILD_DIR) and runs every test there. Any finding fails its test.
# Expects the packages of scripts/setup.sh (scripts/test.sh installs them first).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELLADEX_ASAN_BUILD_DIR:-$here/build-asan}"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLADEX_SANITIZE=ON -DVELLADEX_BUILD_BENCH=OFF "$@"
fi
cmake --build "$build" -j "$(nproc)"

supp="$here/scripts/sanitizers"
# The web engine frees with a size of its own: new/delete size checks stay off for it.
# A finding ends the program with status 97, which no program of ours uses, so tests that
# expect a failing status from a program still see the finding. The fast unwinder keeps
# allocations cheap (full unwinding made the search tests ten times slower); the leak
# suppressions rely on it. asan.supp names the one error inside the web engine itself.
export ASAN_OPTIONS="exitcode=97:new_delete_type_mismatch=0:check_initialization_order=1:fast_unwind_on_malloc=1:suppressions=$supp/asan.supp:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="exitcode=97:print_stacktrace=1:suppressions=$supp/ubsan.supp:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen

# Qt 6.4's video window never frees the backing store it paints with when there is no GPU
# (as offscreen), and its allocation stacks are generic painting code that no suppression
# can single out. The tests that show a video picture run without leak checking; every
# other check stays on for them.
no_leak_check='^(tst_media_playback|tst_media_pages|tst_media_reader)$'
status=0
# Failed tests run again, up to three runs in all, as in scripts/test.sh.
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 1800 --repeat until-pass:3 \
  -E "$no_leak_check") ||
  status=1
(cd "$build" && ASAN_OPTIONS="detect_leaks=0:$ASAN_OPTIONS" \
  ctest --output-on-failure -j "$(nproc)" --timeout 1800 --repeat until-pass:3 \
  -R "$no_leak_check") || status=1
exit "$status"
