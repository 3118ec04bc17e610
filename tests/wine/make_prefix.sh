#!/usr/bin/env bash
# Makes the Wine prefix that every end-to-end test starts from a copy of:
# 32-bit (so that the program's HKEY_LOCAL_MACHINE\Software is not
# redirected), no Mono or Gecko installers, and a Wine desktop of its own,
# so that windows are drawn with their captions and their screen
# coordinates are those of the X display.
#   make_prefix.sh FOLDER
set -euo pipefail

base=${1:?usage: make_prefix.sh FOLDER}
rm -rf "$base"
mkdir -p "$(dirname "$base")"

export WINEPREFIX=$base WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

timeout 240 wineboot --init >"$base.log" 2>&1 ||
  { cat "$base.log" >&2; echo "FAIL: wineboot could not make a prefix" >&2; exit 1; }
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 800x600 /f >/dev/null
timeout 60 wineserver --wait
# This Wine does not look in its own font folder (Debian's fonts-wine), so
# captions would lack the Marlett glyphs of their buttons: the prefix gets
# a copy of those fonts where every Wine looks.
if [ -d /usr/share/wine/fonts ]; then
  cp -n /usr/share/wine/fonts/*.ttf "$base/drive_c/windows/Fonts/" 2>/dev/null || true
fi
rm -f "$base.log"

grep -q '^#arch=win32' "$base/system.reg" ||
  { echo "FAIL: the prefix is not a 32-bit one" >&2; exit 1; }
echo "prefix ready: $base"
