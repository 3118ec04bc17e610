#!/usr/bin/env bash
# Builds Kestrine's per-user MSI from kestrine.wxs with msitools' wixl.
#   make_msi.sh VERSION PROGRAM ICON SOURCE_DIR OUTPUT
# PROGRAM is kestrine.exe, ICON the .ico of its icon 201; the installed
# README.txt and LICENSE.txt come from this folder and SOURCE_DIR/LICENSE,
# with Windows line ends.
set -euo pipefail

version=${1:?usage: make_msi.sh VERSION PROGRAM ICON SOURCE_DIR OUTPUT}
exe=${2:?} icon=${3:?} source_dir=${4:?} output=${5:?}
here=$(cd "$(dirname "$0")" && pwd)
for tool in wixl msiinfo msibuild; do
  command -v $tool >/dev/null || { echo "make_msi.sh: $tool is missing (Debian: wixl and msitools)" >&2; exit 1; }
done
for file in "$exe" "$icon" "$source_dir/LICENSE"; do
  [ -f "$file" ] || { echo "make_msi.sh: no $file" >&2; exit 1; }
done

stage=$(mktemp -d "${TMPDIR:-/tmp}/kestrine-msi.XXXXXX")
trap 'rm -rf "$stage"' EXIT
# wixl takes its files by names relative to the folder it runs in.
cp "$exe" "$stage/kestrine.exe"
cp "$icon" "$stage/kestrine.ico"
sed 's/$/\r/' "$here/README.txt" >"$stage/README.txt"
sed 's/$/\r/' "$source_dir/LICENSE" >"$stage/LICENSE.txt"
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")
(cd "$stage" && wixl --arch x86 -o "$output" -D Version="$version" \
  -D ExeFile=kestrine.exe -D IconFile=kestrine.ico \
  -D ReadmeFile=README.txt -D LicenceFile=LICENSE.txt "$here/kestrine.wxs")
# wixl leaves out IncludeMaximum (512) of the upgrade's version range, which
# the same version needs to replace the installed one.
(cd "$stage" && msiinfo export "$output" Upgrade >Upgrade.idt &&
  awk -F'\t' -v OFS='\t' 'NR > 3 && $7 ~ /^WIX_UPGRADE_DETECTED\r?$/ && int($5 / 512) % 2 == 0 { $5 += 512 } 1' \
    Upgrade.idt >Upgrade.new && mv Upgrade.new Upgrade.idt &&
  msibuild "$output" -i Upgrade.idt)
