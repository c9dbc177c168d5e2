#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of it with the
# committed .clang-format. Only C++ sources are checked; CMake and other files never go
# through clang-format. To fix: clang-format -i FILE.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

# Files that are being reshaped on other branches right now and are formatted when that
# work lands; until then they are left out here, and only here. Remove an entry once its
# file passes.
not_yet_formatted=()

clang_format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "check-format: clang-format is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi

mapfile -d '' files < <(find src tests tools bench fuzz -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' -o -name '*.cxx' -o -name '*.c' \) \
  -print0 | sort -z)
checked=()
for f in "${files[@]}"; do
  skip=0
  for s in "${not_yet_formatted[@]}"; do
    [ "$f" = "$s" ] && skip=1
  done
  ((skip)) && echo "check-format: not yet formatted (known): $f" || checked+=("$f")
done

if ! printf '%s\0' "${checked[@]}" | xargs -0 -n 50 "$clang_format" --dry-run -Werror; then
  echo "check-format: the files above differ from .clang-format; run clang-format -i on them" >&2
  exit 1
fi
echo "check-format: ${#checked[@]} files match .clang-format"
