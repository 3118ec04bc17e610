#!/usr/bin/env bash
# cmake --install into a fresh prefix puts every file of the Linux program
# where the desktop looks for it, with the entry valid and naming the
# installed program (so that GIO offers it with the prefix off PATH), the
# icons whole PNGs of their size, the manual page readable, and the MIME
# database under the prefix knowing the type of ".xor" files by name and by
# signature. The prefix has a blank, quotes and a dollar sign in
# its path, which the entry's Exec must quote and escape.
#   check_install.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: check_install.sh BUILD_DIR}
root=$(mktemp -d "${TMPDIR:-/tmp}/kestrine-install.XXXXXX")
trap 'rm -rf "$root"' EXIT
prefix="$root/a user's \"\$apps\""
mkdir "$prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix/usr" >"$prefix/log" 2>&1 ||
    { cat "$prefix/log" >&2; fail "cmake --install failed"; }
share=$prefix/usr/share

[ -x "$prefix/usr/bin/kestrine" ] || fail "no program at bin/kestrine"
cmp -s "$prefix/usr/bin/kestrine" "$build/kestrine" || fail "bin/kestrine is not the program built"
module=$prefix/usr/lib/kestrine/modules/kestrine-display.so
cmp -s "$module" "$build/kestrine-display.so" || fail "no display module built at lib/kestrine/modules/kestrine-display.so"
[ "$(stat -c %a "$module")" = 644 ] || fail "the display module's mode is $(stat -c %a "$module"), not 644"

entry=$share/applications/kestrine.desktop
[ -f "$entry" ] || fail "no desktop entry at share/applications/kestrine.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
# The entry names the program by its full path, quoted for the prefix's
# blank, quotes and dollar; GIO finding it below shows that the
# quoting reads back as the path.
exec_line=$(grep '^Exec=' "$entry")
case $exec_line in
  'Exec="/'*'/usr/bin/kestrine" %f') ;;
  *) fail "the entry's Exec does not name the installed program: $exec_line" ;;
esac
for line in 'MimeType=application/x-kestrine-xor;' 'Name=Kestrine' 'Icon=kestrine'; do
    grep -qxF "$line" "$entry" || fail "the entry has no line '$line'"
done
grep -q '^Categories=.' "$entry" || fail "the entry names no category"

manual=$share/man/man1/kestrine.1.gz
[ -f "$manual" ] || fail "no manual page at share/man/man1/kestrine.1.gz"
title=$(MANWIDTH=80 man -l "$manual" 2>&1 | sed -n 1p)
case $title in KESTRINE\(1\)*) ;; *) fail "the manual page shows '$title'" ;; esac
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns of the manual page: $warnings"

metainfo=$share/metainfo/io.github.ovk.kestrine.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream metainfo at share/metainfo/io.github.ovk.kestrine.metainfo.xml"
appstreamcli validate --pedantic --no-net --explain "$metainfo" >"$root/metainfo.log" 2>&1 ||
    { cat "$root/metainfo.log" >&2; fail "appstreamcli refuses the metainfo"; }
grep -qF "no protection against someone who wants to" "$metainfo" ||
    fail "the metainfo does not say that a .xor file is no protection"
for shot in linux-main linux-options linux-about; do
    grep -q "<image>https://.*/$shot.png</image>" "$metainfo" || fail "the metainfo shows no $shot.png"
    [ -f "$(dirname "$0")/../../docs/screenshots/$shot.png" ] || fail "docs/screenshots has no $shot.png"
done
grep -qF '<launchable type="desktop-id">kestrine.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch the installed entry"

[ -f "$share/mime/packages/kestrine.xml" ] || fail "no MIME package at share/mime/packages/kestrine.xml"
for size in 16 24 32 48 64 128 256; do
    for icon in apps/kestrine apps/kestrine-options apps/kestrine-stop mimetypes/application-x-kestrine-xor; do
        png=$share/icons/hicolor/${size}x$size/$icon.png
        [ -f "$png" ] || fail "no icon at ${png#$prefix/}"
        # convert decodes the whole file, so a bad checksum or a short
        # image data stream shows here.
        shown=$(convert "$png" -format '%w %h %[channels]' info: 2>&1) ||
            fail "${png#$prefix/} does not decode: $shown"
        [ "$shown" = "$size $size srgba" ] ||
            fail "${png#$prefix/} is '$shown', not a $size x $size RGBA picture"
    done
done

# The caches were refreshed: the database under the prefix answers.
[ -f "$share/mime/mime.cache" ] || fail "update-mime-database did not run on the prefix"
mkdir "$prefix/files"
printf 'plain text' >"$prefix/files/by name.xor"
printf 'XOR\0\1\2\3\4body' >"$prefix/files/by signature.dat"
for file in "by name.xor" "by signature.dat"; do
    type=$(XDG_DATA_HOME=$share XDG_DATA_DIRS=/usr/share GIO_USE_VFS=local \
        gio info -a standard::content-type "$prefix/files/$file" |
        sed -n 's/^ *standard::content-type: //p')
    [ "$type" = application/x-kestrine-xor ] || fail "'$file' is of type '$type' under the installed database"
done
# GIO takes the entry for ".xor" files, although the prefix is not on PATH:
# it finds the program by the entry's full path.
desktop() {
    env -u DISPLAY -u WAYLAND_DISPLAY PATH=/usr/bin:/bin \
        XDG_DATA_HOME="$share" XDG_DATA_DIRS=/usr/share \
        XDG_CONFIG_HOME="$prefix/config" XDG_CONFIG_DIRS="$prefix/config" "$@"
}
default=$(desktop gio mime application/x-kestrine-xor)
default=${default%%$'\n'*}
case $default in
  *": kestrine.desktop") ;;
  *) fail "GIO does not open .xor files with the installed entry: $default" ;;
esac
# gio open starts it: with no display, the program says on its error
# output that it needs one and ends, leaving nothing of its own.
desktop gio open "$prefix/files/by name.xor" 2>"$root/started.log" ||
    fail "gio open did not start the installed program: $(cat "$root/started.log")"
installed_running() {
    local pid
    for pid in $(pgrep -x kestrine); do
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$prefix/usr/bin/kestrine" ] && return 0
    done
    return 1
}
for _ in $(seq 100); do
    grep -q "no display could be opened" "$root/started.log" && ! installed_running && break
    sleep 0.1
done
grep -q "no display could be opened" "$root/started.log" ||
    fail "the installed program did not run: $(cat "$root/started.log")"
[ ! -e "$prefix/config/kestrine" ] ||
    fail "the program that gio open started without a display left $(ls "$prefix/config/kestrine")"
echo "installed and checked under $prefix"
