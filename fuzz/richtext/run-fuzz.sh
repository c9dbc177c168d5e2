#!/usr/bin/env bash
# Builds the RTF reader's libFuzzer target with clang (apart from the main build) and runs it
# for a bounded time over the seeds. Usage: run-fuzz.sh [build-dir] [seconds]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
seconds="${2:-60}"
out="$build/fuzz/richtext"
mkdir -p "$out/obj" "$out/corpus"

cxx="${CXX_FUZZ:-clang++}"
command -v "$cxx" >/dev/null || { echo "run-fuzz.sh: $cxx not found" >&2; exit 1; }

sources=(
  "$root/src/platform/richtext/RtfReader.cpp"
  "$root/src/platform/richtext/RtfInterpreter.cpp"
  "$root/src/platform/richtext/RtfTokenizer.cpp"
  "$root/src/platform/richtext/RtfDestinations.cpp"
  "$root/src/platform/richtext/RtfDocumentBuilder.cpp"
  "$root/src/platform/richtext/RtfTables.cpp"
  "$root/src/platform/richtext/PlainText.cpp"
  "$root/src/platform/richtext/FontFallback.cpp"
  "$root/src/platform/richtext/SymbolFonts.cpp"
  "$root/src/platform/richtext/RtfPictures.cpp"
  "$root/src/platform/text/CodePage.cpp"
  "$root/src/platform/text/PersianLetters.cpp"
  "$here/fuzz_rtf.cpp"
)
headers=("$root"/src/platform/richtext/*.h "$root"/src/platform/text/*.h "$0")
bin="$out/fuzz_rtf"

read -r -a qt_cflags <<<"$(pkg-config --cflags Qt6Gui Qt6Core)"
read -r -a qt_libs <<<"$(pkg-config --libs Qt6Gui Qt6Core)"
flags=(-std=c++20 -O1 -g -fPIC -fno-omit-frame-pointer
       -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=vptr
       -fno-sanitize-recover=undefined -I"$root/src" "${qt_cflags[@]}")

rebuild=0
[ -x "$bin" ] || rebuild=1
for f in "${sources[@]}" "${headers[@]}"; do
  [ "$f" -nt "$bin" ] && rebuild=1
done
if ((rebuild)); then
  echo "building $bin"
  pids=()
  for s in "${sources[@]}"; do
    "$cxx" "${flags[@]}" -c "$s" -o "$out/obj/$(basename "$s" .cpp).o" & pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p"; done
  "$cxx" -fsanitize=fuzzer,address,undefined "$out"/obj/*.o "${qt_libs[@]}" -o "$bin.new"
  mv "$bin.new" "$bin"
fi

export QT_QPA_PLATFORM=offscreen
# Font and Qt caches live until exit on purpose; they are not leaks of the reader.
export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"
cd "$out"
# A unit that takes longer than this counts as a hang (FUZZ_UNIT_TIMEOUT on a busy machine).
exec "$bin" -max_total_time="$seconds" -timeout="${FUZZ_UNIT_TIMEOUT:-10}" -rss_limit_mb=3072 -max_len=65536 \
  -dict="$here/rtf.dict" -artifact_prefix="$out/" -print_final_stats=1 \
  "$out/corpus" "$here/seeds"
