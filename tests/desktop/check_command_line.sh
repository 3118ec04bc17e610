#!/usr/bin/env bash
# kestrine --cipher FILE... and --decipher FILE... as a script uses them:
# each case of the table runs the program without a display in a fresh
# folder with a private key store, and checks its exit status, the lines
# it told on the standard error and the files it left. Then Ctrl-C in the
# middle of a large file, and the progress line on a terminal.
#   check_command_line.sh PROGRAM
set -euo pipefail

program=${1:?usage: check_command_line.sh PROGRAM}
root=$(mktemp -d "${TMPDIR:-/tmp}/kestrine-command-line.XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_RUNTIME_DIR=$root/runtime
mkdir -m 700 "$root/runtime"
work=$root/files
mkdir "$work"

kestrine() {
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$@")
}
# The first start's message comes before any file; every case after it
# starts with the key that one made.
kestrine --cipher ./no-such-file 2>/dev/null || true

# The command line starts without GTK, whose libraries would take most of
# its start: only a window loads the display module, and GTK with it.
loaded=$(printf 'x' >"$work/probe" && LD_DEBUG=files kestrine --cipher probe 2>&1 >/dev/null)
rm -f "$work/probe" "$work/probe.xor"
grep -q 'file=libc.so' <<<"$loaded" || fail "LD_DEBUG shows no library loaded at all: $loaded"
! grep -E 'file=(libgtk-3|kestrine-display)' <<<"$loaded" >/dev/null ||
    fail "the command line loaded GTK: $(grep -E 'file=(libgtk-3|kestrine-display)' <<<"$loaded" | head -2)"

Ciphered="The file has been successfully ciphered !"
Deciphered="The file has been successfully deciphered !"
NoSuchFile="The file you gave does not exist !"
WrongFormat="The file has the wrong format !"
NotReplaced="The destination file already exists and has not been replaced !"
NoDestination="You did not give the name of destination file !"

# files: one.txt two.txt three.txt, each with its own text; .xor files of
# them where a case asks for it.
fresh() {
    find "$work" -mindepth 1 -delete
    for name in one two three; do printf 'the text of %s\n' "$name" >"$work/$name.txt"; done
}
cipher_all() { kestrine --cipher one.txt two.txt three.txt 2>/dev/null; }
# What the folder holds: each file's name and its text's checksum.
contents() { (cd "$work" && find . -type f | sort | xargs -r md5sum); }

# check WHAT STATUS 'EXPECTED STDERR' ARGS...: runs kestrine ARGS in the
# prepared folder.
check() {
    local what=$1 status=$2 expected=$3 shown got=0
    shift 3
    shown=$(kestrine "$@" 2>&1 >/dev/null) || got=$?
    [ "$got" = "$status" ] || fail "$what: exit status $got, not $status ($shown)"
    [ "$shown" = "$(printf '%b' "$expected")" ] ||
        fail "$what: told \"$shown\", not \"$(printf '%b' "$expected")\""
}

fresh
check "three files ciphered" 0 \
    "one.txt: $Ciphered\ntwo.txt: $Ciphered\nthree.txt: $Ciphered" \
    --cipher one.txt two.txt three.txt
for name in one two three; do
    [ -f "$work/$name.txt.xor" ] || fail "no $name.txt.xor"
done
before=$(contents)
rm "$work"/*.txt
check "three files deciphered" 0 \
    "one.txt.xor: $Deciphered\ntwo.txt.xor: $Deciphered\nthree.txt.xor: $Deciphered" \
    --decipher one.txt.xor two.txt.xor three.txt.xor
[ "$(contents)" = "$before" ] || fail "the deciphered files are not the ones ciphered"

fresh
check "a missing file among others: the others are done, the status is its" 3 \
    "one.txt: $Ciphered\nmissing.txt: $NoSuchFile\nthree.txt: $Ciphered" \
    --cipher one.txt missing.txt three.txt
[ -f "$work/three.txt.xor" ] || fail "the file after the missing one was not ciphered"

fresh; cipher_all
check "the first failure gives the status" 4 \
    "one.txt: $WrongFormat\ntwo.txt.xor: $NotReplaced\nmissing.xor: $WrongFormat" \
    --decipher one.txt two.txt.xor missing.xor

fresh; cipher_all
printf 'changed\n' >"$work/one.txt"
check "a decipher that would replace a file is refused" 8 \
    "one.txt.xor: $NotReplaced" --decipher one.txt.xor
[ "$(cat "$work/one.txt")" = changed ] || fail "the refused decipher changed one.txt"
for words in "--decipher --replace" "--replace --decipher"; do
    printf 'changed\n' >"$work/one.txt"
    # shellcheck disable=SC2086
    check "$words replaces it" 0 "one.txt.xor: $Deciphered" $words one.txt.xor
    [ "$(cat "$work/one.txt")" = "the text of one" ] || fail "$words did not give one.txt back"
done

fresh; cipher_all
mv "$work/one.txt.xor" "$work/renamed"
check "a .xor file whose name does not end in .xor has no output name" 7 \
    "renamed: $NoDestination" --decipher renamed

fresh
printf 'odd' >"$work/--cipher"
check "a file named --cipher, as ./--cipher" 0 "./--cipher: $Ciphered" --cipher ./--cipher
[ -f "$work/--cipher.xor" ] || fail "./--cipher was not ciphered"
check "after the option, --cipher is a file name" 0 "--cipher: $Ciphered" --cipher --cipher

long=$(head -c 300 /dev/zero | tr '\0' n)
check "a name too long for the program" 6 "kestrine: The file name is too long !\none.txt: $Ciphered" \
    --cipher "$long" one.txt

for words in "--cipher" "--decipher" "--decipher --replace" "--replace one.txt" "--replace --cipher one.txt"; do
    got=0
    # shellcheck disable=SC2086
    shown=$(kestrine $words 2>&1 >/dev/null) || got=$?
    [ "$got" = 2 ] || fail "kestrine $words: exit status $got, not 2"
    case $shown in "Usage: kestrine"*) ;; *) fail "kestrine $words told \"$shown\"" ;; esac
done

# --- no key that a later run would have ----------------------------------

# Each case gets a store of its own with no key yet, blocked one way; the
# key store's lock and the registry's are the two names to plant at. No
# file may be begun, the reason is told once, and the status is 10.
NothingDone="Your key cannot be kept on this computer, so nothing has been ciphered or deciphered !"
refused() { printf "Something that is not Kestrine's lock is in its place: %s ; remove it, then start Kestrine again !" "$1"; }
fresh; cipher_all
for case in "pipe:mutex-OvK Kestrine Key Store" "link:mutex-OvK Kestrine Key Store" \
            "folder:mutex-OvK Kestrine Key Store" "pipe:mutex-registry.reg" \
            "link:mutex-registry.reg" "folder:mutex-registry.reg" "linked store folder:"; do
    kind=${case%%:*} name=${case#*:}
    store=$root/blocked/config
    rm -rf "$root/blocked" "$root/elsewhere"
    mkdir -p -m 700 "$store/kestrine" "$root/elsewhere"
    lock=$store/kestrine/$name
    case $kind in
        pipe) mkfifo "$lock"; expected=$(refused "$lock") ;;
        link) ln -s "$root/elsewhere/lock" "$lock"; expected=$(refused "$lock") ;;
        folder) mkdir "$lock"; expected=$(refused "$lock") ;;
        *) rmdir "$store/kestrine"; ln -s "$root/elsewhere" "$store/kestrine"
           expected=$NothingDone ;;
    esac
    before=$(contents)
    for words in "--cipher one.txt" "--decipher --replace two.txt.xor"; do
        got=0
        # shellcheck disable=SC2086
        shown=$(XDG_CONFIG_HOME=$store kestrine $words 2>&1 >/dev/null) || got=$?
        [ "$got" = 10 ] || fail "$kind $name, $words: exit status $got, not 10 ($shown)"
        [ "$shown" = "kestrine: $expected" ] ||
            fail "$kind $name, $words: told \"$shown\", not \"kestrine: $expected\""
        [ "$(contents)" = "$before" ] || fail "$kind $name, $words: the files changed"
    done
    [ -z "$(ls -A "$root/elsewhere")" ] || fail "$kind $name: something was made through the link"
    [ "$kind" = "linked store folder" ] || [ ! -e "$store/kestrine/registry.reg" ] ||
        fail "$kind $name: a registry file was made: $(cat "$store/kestrine/registry.reg")"
done
rm -rf "$root/blocked" "$root/elsewhere"

# --- Ctrl-C in the middle of a large file --------------------------------

fresh
truncate -s 3G "$work/large"
(cd "$work" && exec env -u DISPLAY "$program" --cipher large one.txt 2>"$root/stopped.log") &
pid=$!
# Sent once the program has the input open, with the work well under way.
for _ in $(seq 200); do
    ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "$work/large" && break
    sleep 0.02
done
sleep 0.3
kill -INT "$pid"
got=0
wait "$pid" || got=$?
[ "$got" = 9 ] || fail "Ctrl-C: exit status $got, not 9 ($(cat "$root/stopped.log"))"
grep -qxF "large: You have stopped the work, nothing has been written !" "$root/stopped.log" ||
    fail "Ctrl-C: told \"$(cat "$root/stopped.log")\""
left=$(cd "$work" && ls -A | sort | tr '\n' ' ')
[ "$left" = "large one.txt three.txt two.txt " ] ||
    fail "Ctrl-C left the folder holding: $left"

# --- the progress line, on a terminal only --------------------------------

script -qec "cd '$work' && env -u DISPLAY '$program' --cipher large" /dev/null \
    >"$root/terminal.log" </dev/null
grep -q "large: [0-9]* %" "$root/terminal.log" || fail "no progress line on the terminal"
tr '\r' '\n' <"$root/terminal.log" | tail -n 2 | grep -qxF "large: $Ciphered" ||
    fail "the outcome does not follow the progress line on a line of its own"
rm -f "$work/large.xor"
kestrine --cipher large 2>"$root/file.log"
[ "$(cat "$root/file.log")" = "large: $Ciphered" ] ||
    fail "a standard error that is no terminal got: $(cat "$root/file.log")"
echo "the command line checked"
