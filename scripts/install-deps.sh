#!/usr/bin/env bash
# Installs the Debian packages and npm modules the build and the tests need.
# Checks before installing, so a machine that has them all does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  build-essential cmake pkg-config ninja-build clang-format
  libwebkitgtk-6.0-dev libgtk-4-dev libtag1-dev nlohmann-json3-dev libbrotli-dev
  libsodium-dev libsqlite3-dev libasound2-dev libcurl4-openssl-dev libssl-dev libgtest-dev googletest libgmock-dev
  libfontconfig-dev
  # audio decoding inside the webview
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # scene icons are emoji and track names may be Japanese, Chinese or Korean: without a colour emoji
  # font and a CJK font they are drawn as empty boxes
  fonts-noto-color-emoji fonts-noto-cjk
  # headless desktop, sound and drivers for the end-to-end tests
  xvfb xauth dbus-x11 pulseaudio pulseaudio-utils sox libsox-fmt-mp3 webkit2gtk-driver
  openbox xdotool wmctrl x11-utils
  chromium chromium-driver
  # fixtures: audio encoders, images, certificates
  lame flac vorbis-tools opus-tools ffmpeg librsvg2-bin imagemagick openssl python3
  # installing and packaging: validators, the Debian package and its checks
  desktop-file-utils appstream dpkg-dev fakeroot lintian file
  # stub desktop services, the file-drag source and stored-state checks in the end-to-end tests
  python3-gi gir1.2-gtk-4.0 sqlite3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm modules of the interface, only when the lock file changed since the last install
if [ -f ui/package-lock.json ]; then
  stamp=ui/node_modules/.install-stamp
  if [ ! -f "$stamp" ] || [ ui/package-lock.json -nt "$stamp" ]; then
    (cd ui && npm ci --no-audit --no-fund)
    touch "$stamp"
  fi
fi
