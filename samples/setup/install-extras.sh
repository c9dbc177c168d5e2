#!/bin/sh
# The demo CD's optional program. It stands for a font or help installer: it records
# that it ran, with its parameters, in the user's state folder.
state="${XDG_STATE_HOME:-$HOME/.local/state}/velladex"
mkdir -p "$state" || exit 1
{
  echo "ran in $(pwd)"
  for argument in "$@"; do echo "argument: $argument"; done
} > "$state/dorva4-extras.txt"
