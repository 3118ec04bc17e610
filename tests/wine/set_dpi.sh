#!/usr/bin/env bash
# Sets the screen's DPI of the Wine prefix in WINEPREFIX, as a Windows user
# sets the display's scale (144 is 150 %): Wine reads LogPixels when a
# program starts.
#   set_dpi.sh DPI
set -euo pipefail
dpi=${1:?usage: set_dpi.sh DPI}
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 </dev/null
wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 </dev/null
timeout 60 wineserver --wait
