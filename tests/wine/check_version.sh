#!/usr/bin/env bash
# The version resource of kestrine.exe, read back from the file with the
# cross resource compiler.
#   check_version.sh PROGRAM
set -euo pipefail

exe=${1:?usage: check_version.sh PROGRAM}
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
expect 'FILEVERSION 1, 0, 1, 0'
expect 'PRODUCTVERSION 1, 0, 1, 0'
expect 'BLOCK "040904E4"'
expect 'VALUE "Translation", 0x409, 1252'
expect 'VALUE "CompanyName", "OvK"'
expect 'VALUE "FileVersion", "1.0.1"'
expect 'VALUE "InternalName", "Kestrine"'
expect 'VALUE "OriginalFilename", "kestrine.exe"'
expect 'VALUE "ProductName", "Kestrine"'
for name in FileDescription LegalCopyright; do
  grep -qE "VALUE \"$name\", \"[^\"]+\"" <<<"$version" ||
    { echo "FAIL: the version resource has no $name"; failed=1; }
done
[ "$failed" = 0 ] || { echo "$version"; exit 1; }
echo "PASS: version 1.0.1.0, U.S. English, code page 1252"
