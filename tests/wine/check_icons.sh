#!/usr/bin/env bash
# The icon groups of kestrine.exe, read from the file's own resource
# directory: each of the four holds its 32 x 32 picture in 16 colours, then
# the same picture at 16, 20, 24, 32, 40, 48, 64 and 256 pixels in 32 bits
# with alpha, the 256-pixel one stored as PNG; every image a group names is
# there, at the size the group gives.
#   check_icons.sh PROGRAM
set -euo pipefail

exe=${1:?usage: check_icons.sh PROGRAM}
[ -f "$exe" ] || { echo "FAIL: no program at $exe (make windows builds it)"; exit 1; }
listing=$(python3 "$(dirname "$0")/read_resources.py" "$exe" icons) ||
  { echo "FAIL: the icon groups cannot be read: $listing"; exit 1; }

expected=
for group in 201 202 203 204; do
  expected+="$group 32x32 4 dib4"$'\n'
  for size in 16 20 24 32 40 48 64; do
    expected+="$group ${size}x$size 32 dib32+alpha"$'\n'
  done
  expected+="$group 256x256 32 png"$'\n'
done
if [ "$listing" != "${expected%$'\n'}" ]; then
  echo "FAIL: the icon groups differ from the expected ones:"
  diff <(echo "${expected%$'\n'}") <(echo "$listing") || true
  exit 1
fi
echo "PASS: four icon groups, each in 16 colours at 32 pixels and in 32 bits with alpha at 16 to 256"
