#!/usr/bin/env bash
# Installs every system package that building, testing and running the demo need,
# then the pinned npm packages. Safe to run again: apt and npm skip what is there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  build-essential cmake ninja-build pkg-config git clang clang-format libclang-rt-14-dev python3
  qt6-base-dev qt6-base-dev-tools
  qt6-webengine-dev qt6-webengine-dev-tools qt6-multimedia-dev
  libqt6opengl6-dev libgl-dev libxkbcommon-dev
  qt6-qpa-plugins qml6-module-qtquick qt6-translations-l10n
  libsqlite3-dev sqlite3 libssl-dev mdbtools-dev mdbtools xz-utils libgcab-dev libexpat1-dev
  libxxhash-dev
  libbenchmark-dev
  fonts-noto-core fonts-farsiweb fonts-dejavu-core
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav libgstreamer1.0-dev
  espeak-ng ffmpeg
  qt6-speech-dev libqt6texttospeech6 qt6-speech-speechd-plugin
  speech-dispatcher speech-dispatcher-espeak-ng
  desktop-file-utils shared-mime-info libxml2-utils unrtf xvfb xauth poppler-utils
  file lintian appstream man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

# Node.js may come from another source than Debian's (its npm then conflicts with
# Debian's npm package), so only install it when there is none.
if ! command -v npm >/dev/null 2>&1; then
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends nodejs npm
fi

# Ruffle (the Flash player inside the web engine) comes from npm, pinned by the lock file.
if [ -f "$here/package.json" ]; then
  if [ ! -d "$here/node_modules/@ruffle-rs/ruffle" ] || [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
    (cd "$here" && npm ci --no-audit --no-fund)
  fi
fi
