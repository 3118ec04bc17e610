#!/usr/bin/env bash
# The version resource of kestrine.exe, read back from the file with the
# cross resource compiler.
#   check_version.sh PROGRAM
set -euo pipefail

exe=${1:?usage: check_version.sh PROGRAM}
# The one place the version is written.
header=$(dirname "$0")/../../resources/version.h
number() { sed -n "s/^#define KestrineVersion$1 \(.*\)\$/\1/p" "$header" | tr -d '"'; }
major=$(number Major) minor=$(number Minor) patch=$(number Patch) text=$(number Text)
[ -n "$major" ] && [ -n "$minor" ] && [ -n "$patch" ] && [ -n "$text" ] ||
    { echo "FAIL: no version in $header"; exit 1; }
[ "$text" = "$major.$minor.$patch" ] ||
    { echo "FAIL: the version text $text is not $major.$minor.$patch"; exit 1; }
[ -f "$exe" ] || { echo "FAIL: no program at $exe (make windows builds it)"; exit 1; }
rc=$(i686-w64-mingw32-windres -i "$exe" -O rc)
version=$(sed -n '/VERSIONINFO/,$p' <<<"$rc")
[ -n "$version" ] || { echo "FAIL: the program has no version resource"; exit 1; }

failed=0
expect() {
  if ! grep -qF -- "$1" <<<"$version"; then
    echo "FAIL: the version resource lacks: $1"
    failed=1
  fi
}
expect "FILEVERSION $major, $minor, $patch, 0"
expect "PRODUCTVERSION $major, $minor, $patch, 0"
expect 'BLOCK "040904E4"'
expect 'VALUE "Translation", 0x409, 1252'
expect 'VALUE "CompanyName", "OvK"'
expect "VALUE \"FileVersion\", \"$text\""
expect "VALUE \"ProductVersion\", \"$text\""
expect 'VALUE "InternalName", "Kestrine"'
expect 'VALUE "OriginalFilename", "kestrine.exe"'
expect 'VALUE "ProductName", "Kestrine"'
for name in FileDescription LegalCopyright; do
  grep -qE "VALUE \"$name\", \"[^\"]+\"" <<<"$version" ||
    { echo "FAIL: the version resource has no $name"; failed=1; }
done
[ "$failed" = 0 ] || { echo "$version"; exit 1; }
echo "PASS: version $major.$minor.$patch.0, U.S. English, code page 1252"
