#!/usr/bin/env bash
# Builds BUILD/halvix_<version>_<arch>.deb: the layout of `make install PREFIX=/usr`, the executable
# stripped, the libraries it links as dependencies (dpkg-shlibdeps) plus the GStreamer plugins WebKit
# decodes audio with, the colour emoji font the scene icons are drawn in and the CJK font for names in
# Japanese, Chinese or Korean. Prints the package's path.
#   make-deb.sh BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
build=$(cd "$build" && pwd)
id=$(sed -n 's/^set(HALVIX_APP_ID \([^)]*\))/\1/p' CMakeLists.txt)
version=$(sed -n 's/^project(halvix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
maintainer='Corvane <halvix@corvane.com>'
# The release date the metainfo names is the changelog's too.
released=$(sed -n 's/.*<release version="'"$version"'" date="\([0-9-]*\)".*/\1/p' "config/linux/$id.metainfo.xml")
[ -n "$released" ] || { echo "config/linux/$id.metainfo.xml names no release $version" >&2; exit 1; }

work=$build/deb
root=$work/root
rm -rf "$work"
mkdir -p "$root"
umask 022
bash scripts/install.sh install "$build" /usr "$root" >/dev/null
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/halvix"

doc=$root/usr/share/doc/halvix
mkdir -p "$doc"
cat >"$doc/copyright" <<EOF
Halvix

Copyright (C) ${released%%-*} Corvane. All rights reserved.
EOF
{
  echo "halvix ($version) stable; urgency=medium"
  echo
  echo "  * Release $version."
  echo
  echo " -- $maintainer  $(LC_ALL=C date -u -R -d "$released 12:00")"
} | gzip -9n >"$doc/changelog.gz"
chmod 0644 "$doc/copyright" "$doc/changelog.gz"

# dpkg-shlibdeps reads the package's name from a source tree's control file.
mkdir -p "$work/src/debian"
printf 'Source: halvix\n\nPackage: halvix\nArchitecture: any\n' >"$work/src/debian/control"
shlibs=$(cd "$work/src" && dpkg-shlibdeps -O -e"$root/usr/bin/halvix" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || { echo "dpkg-shlibdeps found no libraries" >&2; exit 1; }

mkdir -p "$root/DEBIAN"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
cat >"$root/DEBIAN/control" <<EOF
Package: halvix
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk "$root/usr" | cut -f1)
Depends: $shlibs, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav, fonts-noto-color-emoji, fonts-noto-cjk
Section: sound
Priority: optional
Description: sound desk for live events
 Halvix fires sound effects from banks of pads and plays music from a deck
 fed by a library, playlists and a queue, for pageants, competitions,
 ceremonies and stage shows. It works offline and keeps every show's data
 on the machine.
EOF
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb=$build/halvix_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
