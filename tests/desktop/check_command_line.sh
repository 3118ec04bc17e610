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
    "one.txt: $WrongFormat\ntwo.txt.xor: $NotReplaced\nmissing.xor: $NoSuchFile" \
    --decipher one.txt two.txt.xor missing.xor
check "a missing file to decipher is missing, not of the wrong format" 3 \
    "missing.xor: $NoSuchFile" --decipher missing.xor

# A failure of the system: the program's text, then its reason on a line of
# its own, each after the file's name; status 5, and nothing written.
NotMapped="The file was not mapped correctly !"
TooLarge="The file is too large for the drive it is to be written to !"
NotOpened="It cannot be opened: it is a folder or a device, or you are not allowed to read or write it."
DriveFull="The drive is full."
Empty="The file is empty, or it is no longer what was opened."
fresh
mkdir "$work/album"
: >"$work/empty"
printf 'not for this user\n' >"$work/secret"
chmod 0 "$work/secret"
before=$(contents)
# The reason for each, as its NAME and the words of its second line.
while IFS='|' read -r what name reason; do
    check "$what" 5 "$name: $NotMapped\n$name: $reason" --cipher "$name"
done <<EOF_CASES
a folder|album|$NotOpened
a device|/dev/zero|$NotOpened
an empty file, which has no mapping|empty|$Empty
EOF_CASES
# Root reads a file whatever its permission bits; without the capabilities
# that let it, it is refused as any user is.
(
    kestrine() {
        (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY \
            setpriv --bounding-set -dac_override,-dac_read_search "$program" "$@")
    }
    check "a file it may not read" 5 "secret: $NotMapped\nsecret: $NotOpened" --cipher secret
)
[ "$(contents)" = "$before" ] || fail "a failure of the system wrote something"
chmod 600 "$work/secret"
# A drive of 256 KiB, in a mount namespace of its own, with most of it taken
# by the input.
if unshare -m true 2>/dev/null; then
    mkdir "$work/small"
    got=0
    shown=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY unshare -m sh -c '
        mount -t tmpfs -o size=256k kestrine-test small || exit 77
        head -c 163840 /dev/zero >small/large
        "$1" --cipher small/large; status=$?
        [ -e small/large.xor ] && echo "small/large.xor was left" >&2
        exit $status' sh "$program" 2>&1) || got=$?
    if [ "$got" != 77 ]; then
        [ "$got" = 5 ] || fail "a full drive: exit status $got, not 5 ($shown)"
        [ "$shown" = "$(printf 'small/large: %s\nsmall/large: %s' "$NotMapped" "$DriveFull")" ] ||
            fail "a full drive: told \"$shown\""
    fi
fi
# Over 4 GiB the process's file size limit is a drive too small for the
# output, refused before the work (sparse, so nothing is written).
truncate -s 5G "$work/huge"
got=0
shown=$( (ulimit -f 1024 && kestrine --cipher huge) 2>&1 >/dev/null) || got=$?
[ "$got" = 5 ] || fail "too large for its drive: exit status $got, not 5 ($shown)"
[ "$shown" = "huge: $TooLarge" ] || fail "too large for its drive: told \"$shown\""
[ ! -e "$work/huge.xor" ] || fail "too large for its drive: huge.xor was left"
rm "$work/huge"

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
check "after --, --cipher is a file name" 0 "--cipher: $Ciphered" --cipher -- --cipher

long=$(head -c 300 /dev/zero | tr '\0' n)
check "a name too long for the program" 6 "kestrine: The file name is too long !\none.txt: $Ciphered" \
    --cipher "$long" one.txt

# A usage mistake is one line that names it, and never a window: without
# a display there is no "no display" either.
for words in "--cipher" "--decipher" "--decipher --replace" "--replace one.txt" \
    "--ciper one.txt" "one.txt --ciper" "--cipher -- " "--cipher one.txt two.txt -o x"; do
    got=0
    # shellcheck disable=SC2086
    shown=$(kestrine $words 2>&1 >/dev/null) || got=$?
    [ "$got" = 2 ] || fail "kestrine $words: exit status $got, not 2"
    case $shown in "kestrine: "*" ; see kestrine --help !") ;; *) fail "kestrine $words told \"$shown\"" ;; esac
done
check "an unknown option is named" 2 "kestrine: unknown option --ciper ; see kestrine --help !" \
    --ciper one.txt
[ ! -e "$work/x" ] || fail "a usage mistake wrote its -o file"

# --- -o names the one output ----------------------------------------------

fresh
check "-o names the ciphered file" 0 "one.txt: $Ciphered" --cipher one.txt -o other
check "-o names the deciphered file, whatever the input's name" 0 "other: $Deciphered" \
    --decipher other -o back.txt
cmp -s "$work/one.txt" "$work/back.txt" || fail "-o did not give one.txt back"
check "-o over the input's own .xor file replaces it, as without -o" 0 "two.txt: $Ciphered" \
    --cipher two.txt -o two.txt.xor
before=$(contents)
check "-o over another file of the user's is refused" 8 "one.txt: $NotReplaced" \
    --cipher one.txt -o three.txt
check "-o of a decipher over an existing file is refused" 8 "other: $NotReplaced" \
    --decipher other -o three.txt
[ "$(contents)" = "$before" ] || fail "a refused -o changed the folder"
check "--replace lets -o replace it" 0 "one.txt: $Ciphered" --cipher one.txt -o three.txt --replace
check "and back" 0 "three.txt: $Deciphered" --decipher three.txt -o three.back
cmp -s "$work/one.txt" "$work/three.back" || fail "the replaced -o file does not decipher to one.txt"

# --- -q -----------------------------------------------------------------

fresh
check "-q tells nothing when every file succeeds" 0 "" -q --cipher one.txt two.txt
check "-q still tells a failure" 3 "missing: $NoSuchFile" --quiet --cipher one.txt missing

# --- streams ----------------------------------------------------------------

fresh
# Odd in length and longer than a few of the program's buffers, so that
# the word that the end cuts is the last of many buffers.
head -c 3145731 /dev/urandom >"$work/big"
(cd "$work" && exec "$program" --cipher - <big >stream.xor 2>/dev/null) || fail "a stream was not ciphered"
(cd "$work" && exec "$program" --decipher - <stream.xor 2>/dev/null) | cmp -s - "$work/big" ||
    fail "a ciphered stream does not decipher back to its input"
# Two copies of one key store draw the same file key next: the file's
# cipher and the stream's are then the same bytes.
cp -r "$XDG_CONFIG_HOME" "$root/same-config"
kestrine --cipher big 2>/dev/null
(cd "$work" && XDG_CONFIG_HOME=$root/same-config exec "$program" --cipher - <big 2>/dev/null) |
    cmp -s - "$work/big.xor" || fail "a stream was not ciphered into the bytes its file was"
(cd "$work" && cat big.xor | "$program" --decipher - 2>/dev/null) | cmp -s - "$work/big" ||
    fail "a file ciphered and deciphered as a stream through a pipe is not the file"
mv "$work/stream.xor" "$work/from-stream.xor"
check "a ciphered stream deciphers as a file" 0 "from-stream.xor: $Deciphered" --decipher from-stream.xor
cmp -s "$work/from-stream" "$work/big" || fail "a ciphered stream deciphered as a file is not its input"
(cd "$work" && exec "$program" --decipher big.xor -o - 2>/dev/null) | cmp -s - "$work/big" ||
    fail "-o - did not write the deciphered file on the standard output"

got=0
told=$(cd "$work" && "$program" --decipher - <one.txt 2>&1 >"$root/out") || got=$?
[ "$got" = 4 ] && [ "$told" = "-: $WrongFormat" ] && [ ! -s "$root/out" ] ||
    fail "a stream that is no .xor stream: status $got, told \"$told\", $(wc -c <"$root/out") bytes out"
before=$(contents)
got=0
(cd "$work" && "$program" --decipher - -o out <one.txt 2>/dev/null) || got=$?
[ "$got" = 4 ] && [ "$(contents)" = "$before" ] || fail "a failed stream into -o left: $(contents)"
(cd "$work" && "$program" --cipher - -o stream.xor <one.txt 2>/dev/null) && [ -f "$work/stream.xor" ] ||
    fail "a stream into -o was not written"
got=0
(cd "$work" && "$program" --cipher - -o stream.xor <two.txt 2>/dev/null) || got=$?
[ "$got" = 8 ] || fail "a stream into an existing -o file: status $got, not 8"

# Ctrl-C in a shell ends the writer of the input too: the end that follows
# is no end of the stream, and the -o file is not made of what came.
mkfifo "$root/fifo"
(cd "$work" && exec "$program" --cipher - -o cut.xor <"$root/fifo" 2>"$root/stopped.log") &
pid=$!
exec 3>"$root/fifo"
head -c 100000 /dev/zero >&3
for _ in $(seq 100); do
    ls "$work" | grep -q 'cut.xor.*part' && break
    sleep 0.02
done
kill -INT "$pid"
exec 3>&-
got=0
wait "$pid" || got=$?
[ "$got" = 9 ] || fail "Ctrl-C in a stream: exit status $got, not 9 ($(cat "$root/stopped.log"))"
[ -z "$(cd "$work" && ls -A | grep cut)" ] || fail "Ctrl-C in a stream left: $(ls -A "$work")"

# A folder through tar and back, as a script keeps one.
mkdir -p "$root/folder/inner" "$root/back"
printf 'a\n' >"$root/folder/a"; head -c 70001 /dev/urandom >"$root/folder/inner/b"
(cd "$root" && tar c folder | "$program" --cipher - >folder.tar.xor 2>/dev/null) || fail "tar | kestrine failed"
(cd "$root" && "$program" --decipher - <folder.tar.xor 2>/dev/null | tar x -C back) ||
    fail "kestrine | tar failed"
diff -r "$root/folder" "$root/back/folder" >/dev/null || fail "the folder did not come back through tar"

# Ciphered bytes never go to a terminal.
got=0
script -qec "cd '$work' && env -u DISPLAY '$program' --cipher - <one.txt" /dev/null \
    >"$root/terminal.log" </dev/null || got=$?
[ "$got" = 2 ] || fail "ciphered bytes to a terminal: status $got, not 2"
grep -q "^-: Ciphered bytes are not written to a terminal" "$root/terminal.log" ||
    fail "ciphered bytes to a terminal told: $(cat "$root/terminal.log")"
! grep -q "XOR" "$root/terminal.log" || fail "ciphered bytes reached the terminal"

# --- the key in a conf file, and another installation -----------------------

fresh
kestrine --cipher one.txt 2>/dev/null
check "--export-key writes the key" 0 "key.conf: Your key has been saved into this conf file !" \
    --export-key key.conf
[ "$(stat -c %s "$work/key.conf")" = 4 ] || fail "the exported conf file is not 4 bytes"
check "--export-key does not replace a file" 8 "key.conf: $NotReplaced" --export-key key.conf
check "-q --export-key --replace replaces it, telling nothing" 0 "" -q --export-key key.conf --replace
check "--import-key of the same key changes nothing" 0 \
    "key.conf: This conf file holds your key already, nothing has changed !" --import-key key.conf
check "--import-key of no file" 3 "missing.conf: $NoSuchFile" --import-key missing.conf

# A second installation, with its own key and a file of its own.
other() { XDG_CONFIG_HOME=$root/other-config kestrine "$@"; }
printf 'the second one\n' >"$work/second.txt"
other --cipher second.txt 2>/dev/null
rm "$work/second.txt"
got=0
told=$(other --import-key key.conf 2>&1) || got=$?
[ "$got" = 8 ] || fail "an import of another key without --replace: status $got, not 8 ($told)"
other --decipher second.txt.xor 2>/dev/null
[ "$(cat "$work/second.txt")" = "the second one" ] || fail "a refused import changed the key"
rm "$work/second.txt"
# On a terminal the question says what is lost, and only "y" takes the key.
printf 'n\n' | script -qec "cd '$work' && XDG_CONFIG_HOME='$root/other-config' env -u DISPLAY '$program' --import-key key.conf" \
    /dev/null >"$root/question.log" || true
grep -q "will no longer decipher" "$root/question.log" || fail "the import asked: $(cat "$root/question.log")"
printf 'y\n' | script -qec "cd '$work' && XDG_CONFIG_HOME='$root/other-config' env -u DISPLAY '$program' --import-key key.conf" \
    /dev/null >"$root/question.log" || fail "\"y\" to the import: $(cat "$root/question.log")"
mv "$work/one.txt" "$work/one.kept"
other --decipher one.txt.xor 2>/dev/null
cmp -s "$work/one.txt" "$work/one.kept" || fail "the imported key does not decipher the first installation's file"
rm "$work/one.txt"; mv "$work/one.kept" "$work/one.txt"
check "--replace imports it without a question" 0 \
    "key.conf: This conf file holds your key already, nothing has changed !" \
    --replace --import-key key.conf

# --- the question before a decipher replaces a file, on a terminal ----------

fresh; cipher_all
for answer in y n ""; do
    printf 'changed\n' >"$work/one.txt"
    got=0
    printf '%s\n' "$answer" | script -qec "cd '$work' && env -u DISPLAY '$program' --decipher one.txt.xor" \
        /dev/null >"$root/question.log" || got=$?
    grep -qF "one.txt.xor: The deciphered file already exists. Do you want to replace it ? [y/N]" \
        "$root/question.log" || fail "no question on a terminal: $(cat "$root/question.log")"
    if [ "$answer" = y ]; then
        [ "$got" = 0 ] && [ "$(cat "$work/one.txt")" = "the text of one" ] ||
            fail "\"y\" did not replace one.txt (status $got)"
    else
        [ "$got" = 8 ] && [ "$(cat "$work/one.txt")" = changed ] ||
            fail "\"$answer\" replaced one.txt, or its status $got is not 8"
    fi
done

# Ctrl-C at the question ends it at once, as No, and no other file is
# begun: the terminal's read gives way to it.
printf 'changed\n' >"$work/one.txt"
(cd "$work" && env -u DISPLAY python3 - "$program" --decipher one.txt.xor two.txt.xor) \
    >"$root/question.log" <<'PYTHON' || fail "Ctrl-C at the question: $(cat "$root/question.log")"
import os, pty, select, sys, time
pid, terminal = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], sys.argv[1:])
shown = b""
def read_for(seconds, until=None):
    global shown
    end = time.time() + seconds
    while time.time() < end and (until is None or until not in shown):
        if select.select([terminal], [], [], 0.1)[0]:
            try:
                shown += os.read(terminal, 1024)
            except OSError:
                return
read_for(10, b"[y/N]")
os.write(terminal, b"\x03")
end = time.time() + 5
while time.time() < end:
    done, status = os.waitpid(pid, os.WNOHANG)
    if done:
        read_for(0.2)
        sys.stdout.write(shown.decode(errors="replace"))
        sys.exit(os.waitstatus_to_exitcode(status) != 8)
    read_for(0.1)
os.kill(pid, 9)
print("still asking after Ctrl-C:", shown.decode(errors="replace"))
sys.exit(1)
PYTHON
[ "$(cat "$work/one.txt")" = changed ] || fail "Ctrl-C at the question replaced one.txt"
! grep -q "two.txt.xor" "$root/question.log" || fail "Ctrl-C at the question went on: $(cat "$root/question.log")"

# --- no key that a later run would have ----------------------------------

# Each case gets a store of its own with no key yet, blocked one way; the
# key store's lock and the registry's are the two names to plant at. No
# file may be begun, the reason is told once, and the status is 10.
NothingDone="Your key cannot be kept on this computer, so nothing has been ciphered or deciphered !"
# The outcome, then on a line of its own the reason, which names the path.
refused() { printf "Something that is not Kestrine's lock is in the place of one of its locks: remove it, then start Kestrine again !\nkestrine: Something other than a lock is at %s." "$1"; }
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

# The first percentage shows after a second of work: the file is made
# large enough to take several, however fast the disk.
truncate -s 12G "$work/large"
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
