#!/usr/bin/env bash
# The source checks CI runs before it builds: the include layering and the formatting.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# On a clean machine clang-format comes with the set-up.
{ command -v clang-format && command -v python3; } >/dev/null 2>&1 || bash "$here/scripts/setup.sh"
python3 "$here/scripts/check-layering.py" "$here"
bash "$here/scripts/check-format.sh"
