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
# The web engine's own allocator frees with a size of its own; that is Chromium's business.
export ASAN_OPTIONS="new_delete_type_mismatch=0:detect_stack_use_after_return=0:strict_string_checks=0:check_initialization_order=1:halt_on_error=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 1800)
