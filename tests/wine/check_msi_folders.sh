#!/usr/bin/env bash
# The MSI that make_msi.sh builds, read from its own tables: every folder it
# makes inside the user's profile (a Directory with a name of its own below
# one of the profile's folders) has a RemoveFile row without a file name
# that removes it at the uninstall, as Windows Installer asks of a per-user
# package (its check ICE64). Without one, Windows leaves the folder behind
# when the program goes; Wine's msiexec removes an emptied folder anyway,
# so the installer scenario cannot show it.
#   check_msi_folders.sh PROGRAM ICON
set -euo pipefail

exe=${1:?usage: check_msi_folders.sh PROGRAM ICON} icon=${2:?}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$here/../..
stage=$(mktemp -d "${TMPDIR:-/tmp}/kestrine-msi-check.XXXXXX")
trap 'rm -rf "$stage"' EXIT
bash "$source_dir/installer/make_msi.sh" 0.0.1 "$exe" "$icon" "$source_dir" \
  "$stage/kestrine.msi" >"$stage/wixl.log" 2>&1 ||
  { echo "FAIL: the MSI cannot be built: $(cat "$stage/wixl.log")"; exit 1; }
msiinfo export "$stage/kestrine.msi" Directory >"$stage/Directory.idt"
msiinfo export "$stage/kestrine.msi" RemoveFile >"$stage/RemoveFile.idt"

python3 - "$stage" <<'PYTHON'
import sys

# The folders of the user's profile, as Windows Installer names them.
profile = {"AppDataFolder", "LocalAppDataFolder", "PersonalFolder", "DesktopFolder",
           "ProgramMenuFolder", "StartMenuFolder", "StartupFolder", "FavoritesFolder",
           "SendToFolder", "TemplateFolder", "MyPicturesFolder", "RecentFolder"}

def rows(table):
    lines = open("%s/%s.idt" % (sys.argv[1], table), encoding="utf-8").read().splitlines()
    return [line.split("\t") for line in lines[3:] if line]

parent = {}
made = set()
for directory, directory_parent, default_dir in rows("Directory"):
    parent[directory] = directory_parent
    if default_dir != "." and directory not in profile:
        made.add(directory)

def in_profile(directory):
    seen = set()
    while directory and directory not in seen:
        seen.add(directory)
        if directory in profile:
            return True
        directory = parent.get(directory, "")
    return False

# InstallMode 2 is the uninstall, 3 both.
removed = {row[3] for row in rows("RemoveFile") if row[2] == "" and row[4] in ("2", "3")}
missing = sorted(d for d in made if in_profile(d) and d not in removed)
for directory in missing:
    print("FAIL: the MSI makes the user's folder %s and never removes it" % directory)
sys.exit(1 if missing else 0)
PYTHON
echo "PASS: the MSI removes every folder it makes in the user's profile"
