#!/usr/bin/env bash
# kestrine.exe is a 32-bit Windows program for i386 that imports from
# kernel32, user32, advapi32 and comdlg32 only, and none of their console
# calls, since it is a program of windows alone with no command line; and it
# stays under 64 KiB apart from its resources (its icons and manifest).
#   check_format.sh PROGRAM
set -euo pipefail

exe=${1:?usage: check_format.sh PROGRAM}
[ -f "$exe" ] || { echo "FAIL: no program at $exe (make windows builds it)"; exit 1; }
objdump=i686-w64-mingw32-objdump

header=$("$objdump" -f "$exe")
grep -q 'file format pei-i386' <<<"$header" || { echo "FAIL: not a PE file for i386:"; echo "$header"; exit 1; }
grep -q 'architecture: i386' <<<"$header" || { echo "FAIL: not for i386:"; echo "$header"; exit 1; }

details=$("$objdump" -p "$exe")
grep -qE '^Magic[[:space:]]+010b[[:space:]]+\(PE32\)' <<<"$details" ||
  { echo "FAIL: not PE32 (optional header magic 010b)"; exit 1; }
grep -qE '^Subsystem[[:space:]]+00000002' <<<"$details" ||
  { echo "FAIL: not a Windows GUI program"; exit 1; }

dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$details" | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
for dll in $dlls; do
  case $dll in
    kernel32.dll | user32.dll | advapi32.dll | comdlg32.dll) ;;
    *) echo "FAIL: the program imports from $dll (all: $dlls)"; exit 1 ;;
  esac
done
grep -q 'kernel32.dll' <<<"$dlls" || { echo "FAIL: no import table from kernel32.dll"; exit 1; }
# The import table's lines name each call after its hint number.
console=$(grep -oiE '^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+(GetStdHandle|SetStdHandle|[A-Za-z]*Console[A-Za-z]*)$' <<<"$details" |
  awk '{ print $3 }' | tr '\n' ' ') || true
[ -z "$console" ] || { echo "FAIL: the program imports console calls: $console"; exit 1; }

size=$(stat -c %s "$exe")
resources=$(( 0x$("$objdump" -h "$exe" | awk '$2 == ".rsrc" { print $3 }') ))
[ "$resources" -gt 0 ] || { echo "FAIL: the program has no resources"; exit 1; }
rest=$((size - resources))
[ "$rest" -lt 65536 ] ||
  { echo "FAIL: the program is $rest bytes besides its resources, not under 64 KiB"; exit 1; }
echo "PASS: PE32 for i386, imports ${dlls}and no console call, $size bytes ($rest besides $resources of resources)"
