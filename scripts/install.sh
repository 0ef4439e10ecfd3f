#!/usr/bin/env bash
# Installs the built program for the desktop, lists what an install holds, or removes exactly that.
#   install.sh install|uninstall|files BUILD PREFIX [DESTDIR]
# DESTDIR is a staging root (a package's tree): the files land in DESTDIR/PREFIX but name PREFIX.
set -euo pipefail
cd "$(dirname "$0")/.."
action=${1:?install, uninstall or files} build=${2:?build folder} prefix=${3:?prefix} destdir=${4:-}
prefix=${prefix%/}
root=${destdir%/}$prefix
id=$(sed -n 's/^set(HALVIX_APP_ID \([^)]*\))/\1/p' CMakeLists.txt)

# Every file an install puts under the prefix, beside where it comes from ("-": made here).
manifest() {
  cat <<EOF
bin/halvix $build/halvix
share/applications/$id.desktop -
share/metainfo/$id.metainfo.xml config/linux/$id.metainfo.xml
share/icons/hicolor/32x32/apps/$id.png $build/share/icons/hicolor/32x32/apps/$id.png
share/icons/hicolor/128x128/apps/$id.png $build/share/icons/hicolor/128x128/apps/$id.png
share/icons/hicolor/256x256/apps/$id.png $build/share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg $build/share/icons/hicolor/scalable/apps/$id.svg
EOF
}

case $action in
files)
  manifest | while read -r file _; do echo "$prefix/$file"; done
  ;;
install)
  [ -x "$build/halvix" ] || { echo "no program at $build/halvix: run make build first" >&2; exit 1; }
  umask 022
  manifest | while read -r file source; do
    target=$root/$file
    if [ "$file" = bin/halvix ]; then
      install -D -m 0755 "$source" "$target"
    elif [ "$source" = - ]; then
      # The entry starts the program where this install put it, on PATH or not.
      mkdir -p "$(dirname "$target")"
      sed "s|@BINDIR@|$prefix/bin|" "config/linux/$id.desktop.in" >"$target.tmp"
      chmod 0644 "$target.tmp"
      mv "$target.tmp" "$target"
    else
      install -D -m 0644 "$source" "$target"
    fi
    echo "installed $target"
  done
  ;;
uninstall)
  # Staged: every folder left empty goes, up to the staging root. In place: the folders the install may
  # have made, never PREFIX/bin, PREFIX/share or anything above them.
  manifest | while read -r file _; do
    target=$root/$file
    [ -e "$target" ] || [ -L "$target" ] || continue
    rm -f "$target"
    echo "removed $target"
    if [ -n "$destdir" ]; then stop=${destdir%/}; else stop=$root/${file%%/*}; fi
    dir=$(dirname "$target")
    while [ "$dir" != "$stop" ] && [[ $dir == "$stop"/* ]] && rmdir "$dir" 2>/dev/null; do
      dir=$(dirname "$dir")
    done
  done
  ;;
*)
  echo "unknown action: $action" >&2
  exit 2
  ;;
esac
