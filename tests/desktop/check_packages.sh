#!/usr/bin/env bash
# make package's three packages, made into a folder of their own and checked:
# the .deb holds exactly the program and its desktop files under /usr, with
# root's ownership and plain modes, dependencies that dpkg-shlibdeps found,
# no maintainer scripts, a menu entry naming /usr/bin/kestrine, a program
# that runs, and nothing lintian calls an error or a warning; the .zip holds
# the Windows program as built, README.txt and LICENSE.txt with Windows
# line ends, in one folder; the MSI installs that program for one user (the
# Wine scenario "installer" runs it).
#   check_packages.sh SOURCE_DIR VERSION WINDOWS_EXE CMAKE -D...
# (CMAKE -D... being the command of make_packages.cmake but for its folder)
set -euo pipefail

source_dir=${1:?usage: check_packages.sh SOURCE_DIR VERSION WINDOWS_EXE CMAKE -D...}
version=$2
windows_exe=$3
shift 3
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrine-packages.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$@" -DKESTRINE_OUT_DIR="$work/out" -P "$source_dir/cmake/make_packages.cmake" \
    >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "make_packages.cmake failed"; }
arch=$(dpkg --print-architecture)
deb=$work/out/kestrine_${version}_$arch.deb
zip=$work/out/kestrine-$version-windows.zip
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(ls "$work/out")"
msi=$work/out/kestrine-$version.msi
[ -f "$zip" ] || fail "no $(basename "$zip"); made: $(ls "$work/out")"
[ -f "$msi" ] || fail "no $(basename "$msi"); made: $(ls "$work/out")"
[ "$(ls -A "$work/out" | wc -l)" = 3 ] || fail "more than the three packages: $(ls -A "$work/out")"

# --- the .deb --------------------------------------------------------------

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kestrine ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
for needed in 'libc6 (>= ' 'libgtk-3-0 (>= ' 'libglib2.0-0 (>= ' 'libstdc++6 (>= ' shared-mime-info; do
    case ", $depends," in *", $needed"*) ;; *) fail "Depends lacks $needed: $depends" ;; esac
done

# Every file and folder, with its owner and mode.
listing=$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' | sort -k3)
expected_files=(
    "-rwxr-xr-x ./usr/bin/kestrine"
    "-rw-r--r-- ./usr/lib/kestrine/modules/kestrine-display.so"
    "-rw-r--r-- ./usr/share/applications/kestrine.desktop"
    "-rw-r--r-- ./usr/share/doc/kestrine/changelog.gz"
    "-rw-r--r-- ./usr/share/doc/kestrine/copyright"
    "-rw-r--r-- ./usr/share/man/man1/kestrine.1.gz"
    "-rw-r--r-- ./usr/share/metainfo/io.github.ovk.kestrine.metainfo.xml"
    "-rw-r--r-- ./usr/share/mime/packages/kestrine.xml"
)
for size in 16 24 32 48 64 128 256; do
    for icon in apps/kestrine apps/kestrine-options apps/kestrine-stop mimetypes/application-x-kestrine-xor; do
        expected_files+=("-rw-r--r-- ./usr/share/icons/hicolor/${size}x$size/$icon.png")
    done
done
files=$(printf '%s\n' "$listing" | awk '$1 !~ /^d/ { print $1, $3 }')
wanted=$(printf '%s\n' "${expected_files[@]}" | sort -k2)
[ "$files" = "$wanted" ] ||
    fail "the .deb's files differ from the expected ones:$(diff <(echo "$wanted") <(echo "$files") || true)"
printf '%s\n' "$listing" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' | grep . &&
    fail "a folder's mode is not 755"
printf '%s\n' "$listing" | awk '$2 != "root/root"' | grep . &&
    fail "a file does not belong to root"

# The caches are left to the triggers of the desktop's packages.
mkdir "$work/control"
dpkg-deb -e "$deb" "$work/control"
[ "$(ls "$work/control" | tr '\n' ' ')" = "control md5sums " ] ||
    fail "the control part holds more than control and md5sums: $(ls "$work/control")"

dpkg-deb -x "$deb" "$work/root"
root=$work/root
entry=$root/usr/share/applications/kestrine.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
grep -qxF 'Exec=/usr/bin/kestrine %f' "$entry" || fail "the entry's Exec is $(grep '^Exec=' "$entry")"
cmp -s "$root/usr/share/mime/packages/kestrine.xml" "$source_dir/desktop/kestrine-xor.xml" ||
    fail "the MIME package is not desktop/kestrine-xor.xml"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.ovk.kestrine.metainfo.xml" ||
    fail "appstreamcli refuses the packaged metainfo"
description=$(dpkg-deb -f "$deb" Description)
case $description in
  *"only scrambled with a 27-bit key"*"no protection against someone who wants to read it"*) ;;
  *) fail "the package's description does not say that a .xor file is no protection" ;;
esac
shown=$("$root/usr/bin/kestrine" --version) || fail "the packaged program does not run"
[ "$shown" = "Kestrine $version" ] || fail "the packaged program says '$shown'"
first_entry=$(zcat "$root/usr/share/doc/kestrine/changelog.gz" | sed -n 1p)
case $first_entry in "kestrine ($version) "*) ;; *) fail "the changelog begins '$first_entry'" ;; esac
grep -qF "$(sed -n 5p "$source_dir/LICENSE")" "$root/usr/share/doc/kestrine/copyright" ||
    fail "the copyright file does not carry the licence"

# lintian: no error and no warning (the README says why the infos stay).
lintian "$deb" >"$work/lintian" 2>&1 || true
if grep -E '^(E|W): ' "$work/lintian"; then
    fail "lintian reports errors or warnings"
fi

# --- the .zip --------------------------------------------------------------

folder=kestrine-$version-windows
entries=$(cd "$work" && cmake -E tar tf "$zip" | sort)
[ "$entries" = "$(printf '%s\n' "$folder/LICENSE.txt" "$folder/README.txt" "$folder/kestrine.exe")" ] ||
    fail "the .zip holds: $entries"
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
cmp -s "$work/zip/$folder/kestrine.exe" "$windows_exe" || fail "the .zip's kestrine.exe is not the one built"
cmp -s "$work/zip/$folder/README.txt" <(sed 's/$/\r/' "$source_dir/installer/README.txt") ||
    fail "the .zip's README.txt is not installer/README.txt with Windows line ends"
cmp -s "$work/zip/$folder/LICENSE.txt" <(sed 's/$/\r/' "$source_dir/LICENSE") ||
    fail "the .zip's LICENSE.txt is not LICENSE with Windows line ends"

# --- the MSI ---------------------------------------------------------------

property() { msiinfo export "$msi" Property | tr -d '\r' | awk -F '\t' -v name="$1" '$1 == name { print $2 }'; }
[ "$(property ProductName)" = Kestrine ] || fail "the MSI's ProductName is '$(property ProductName)'"
[ "$(property ProductVersion)" = "$version" ] || fail "the MSI's ProductVersion is '$(property ProductVersion)'"
[ "$(property Manufacturer)" = OvK ] || fail "the MSI's Manufacturer is '$(property Manufacturer)'"
[ -z "$(property ALLUSERS)" ] || fail "the MSI installs for all users (ALLUSERS=$(property ALLUSERS))"
# Word count 10: compressed files (2) and no elevation asked (8).
words=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
[ "$words" = 10 ] || fail "the MSI's word count is '$words', not 10 (compressed, no elevation)"
msiextract -C "$work/msi" "$msi" >/dev/null || fail "msiextract cannot read the MSI"
installed=$(find "$work/msi" -type f -name kestrine.exe)
[ -n "$installed" ] && cmp -s "$installed" "$windows_exe" || fail "the MSI's kestrine.exe is not the one built"
# msiextract lays the files out by their folders below the known ones.
case $installed in "$work/msi/Programs/Kestrine/kestrine.exe") ;; *) fail "the MSI installs into $installed" ;; esac
msiinfo export "$msi" Directory | tr -d '\r' | grep -qP '^UserPrograms\tLocalAppDataFolder\tPrograms$' ||
    fail "the program's folder is not %LOCALAPPDATA%\\Programs"
echo "the three packages checked"
