#!/usr/bin/env bash
# The Windows program's benchmarks under Wine, on a private Xvfb display:
#
# 1. the word transform of the 32-bit build against memcpy
#    (transform-bench.exe), printed as ratios;
# 2. kestrine.exe started as a user starts it, with the file on its command
#    line, "Cipher !" pressed with xdotool and the time taken from the click
#    to the outcome box, against CopyFileA of the same file under Wine
#    (copy-file.exe) and cp, on files in the page cache, each writing a
#    name that is not there yet; then, in the same round, the cipher over
#    the existing ".xor" file against CopyFileA over an existing copy (both
#    pay for the file system's freeing of the old file); then the ciphered
#    file deciphered the same way and compared byte for byte; the resident memory of the program's Wine process while it
#    works, above its size at rest; and, in the same rounds, the Linux
#    program's cipher of the same file (KESTRINE_LINUX_CIPHER, the
#    linux_cipher driver of the Linux build's Wine tests).
#
#   wine_bench.sh WINDOWS-BUILD
#
# KESTRINE_BENCH_SIZES lists the file sizes in MiB (256 1024 2048 5120 by
# default), KESTRINE_BENCH_ROUNDS the rounds per size (3; the median is
# shown). Every file is made in the scenario's own folder (under TMPDIR) and
# removed again; a size that does not fit on that disk three times is skipped.
# Every timed run starts from free memory that the host backs, as in the
# Linux program's bench (BackFreeMemory in bench/file_bench.cpp), unless
# KESTRINE_BENCH_COLD_MEMORY=1; KESTRINE_BENCH_BACKER names the Linux
# bench program that does it.
set -euo pipefail

windowsBuild=$(cd "${1:?usage: wine_bench.sh WINDOWS-BUILD}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
sizes=${KESTRINE_BENCH_SIZES:-256 1024 2048 5120}
rounds=${KESTRINE_BENCH_ROUNDS:-3}
linuxCipher=${KESTRINE_LINUX_CIPHER:-$source/build/linux/tests/wine/linux_cipher}
[ -x "$linuxCipher" ] || { echo "wine_bench: no Linux driver at $linuxCipher" >&2; exit 1; }
backer=${KESTRINE_BENCH_BACKER:-$source/build/linux/bench/kestrine_bench}
[ -x "$backer" ] || { echo "wine_bench: no Linux bench program at $backer" >&2; exit 1; }
# The texts and control numbers that tests/wine/lib.sh names.
export KESTRINE_NAMES=${KESTRINE_NAMES:-$source/build/linux/tests/e2e/names.sh}

export KESTRINE_EXE=$windowsBuild/kestrine.exe
export KESTRINE_INSPECTOR=$windowsBuild/kestrine-inspector.exe
export KESTRINE_WINE_BASE=$windowsBuild/bench-prefix
export KESTRINE_SCENARIO_LIMIT=7200

[ -f "$KESTRINE_WINE_BASE/system.reg" ] ||
    bash "$source/tests/wine/make_prefix.sh" "$KESTRINE_WINE_BASE" >/dev/null

. "$source/tests/wine/lib.sh"
wine_test_begin
tools="$Drive/Kestrine Tools"
cp "$windowsBuild"/bench/{transform-bench,copy-file,box-timer}.exe "$tools/"

# ---- the transform ------------------------------------------------------------

note "the transform of the 32-bit build against memcpy (MB/s, median of 7)"
transform=$(wine "$tools/transform-bench.exe" 2>/dev/null </dev/null | tr -d '\r')
printf '%s\n' "$transform"
grep -qx 'check ok' <<<"$transform" || fail "the vector and word paths differ"
awk '
    $1 == "path" { path = $2 }
    $1 == "speed" { speed[$2 " " $3] = $4 }
    END {
        split("range buffer", cases, " ")
        for (i = 1; i <= 2; ++i) {
            c = cases[i]
            copy = speed[c " memcpy"]
            worst = speed[c " encipher"] < speed[c " decipher"] ? speed[c " encipher"] : speed[c " decipher"]
            words = speed[c " encipher-words"] < speed[c " decipher-words"] ? speed[c " encipher-words"] : speed[c " decipher-words"]
            printf "32-bit transform (%s path), %s: %.2f x memcpy (target at least 0.90); word path %.2f x memcpy\n",
                path, c, worst / copy, words / copy
        }
    }' <<<"$transform"

# ---- the files ----------------------------------------------------------------

plainWin="$Files\\large file.bin"
plain=$(host_path "$plainWin")
ciphered=$plain.xor
copyWin="$Files\\large copy.bin"
copy=$(host_path "$copyWin")
chunk=$TestDir/chunk

wine_test_extra_cleanup() { rm -f "$plain" "$ciphered" "$copy" "$chunk"; }

seconds_since() { awk -v from="$1" -v to="$2" 'BEGIN { printf "%.3f", (to - from) / 1e9 }'; }
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else print "-" }'; }

# The file's bytes: one random chunk of 64 MiB over and over, and 3 bytes
# more, so that the bytes left in the clear are there too. Made again from
# the chunk to check a deciphered file, so that the original need not stay
# in memory beside its two copies.
file_bytes()
{
    local mib=$1 i
    for ((i = 0; i < mib / 64; ++i)); do cat "$chunk"; done
    head -c $((mib % 64 * 1048576)) "$chunk"
    head -c 3 "$chunk"
}

# The Linux process of the program's Wine process, found by its prefix.
program_linux_pid()
{
    local pid
    for pid in $(pgrep -f 'kestrine\.exe' || true); do
        if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null |
            grep -qxF "WINEPREFIX=$WINEPREFIX"; then
            echo "$pid"
            return 0
        fi
    done
    return 1
}

# Gives the next timed run free memory the host backs, as much as a run
# over the current file takes.
back_free_memory()
{
    [ "${KESTRINE_BENCH_COLD_MEMORY:-0}" = 1 ] || "$backer" --back-free-memory "$mib"
}

resident_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

# Samples the resident size until stopped, adding each new peak to file $2
# (appended, so that stopping it never leaves the file empty).
sample_resident()
{
    local pid=$1 out=$2 peak=0 now
    while kill -0 "$pid" 2>/dev/null; do
        now=$(resident_kib "$pid")
        if [ "${now:-0}" -gt "$peak" ]; then
            peak=$now
            echo "$peak" >>"$out"
        fi
        sleep 0.02
    done
}

# press_and_time BUTTON: clicks the button of the main window and waits for
# the outcome box. Sets Elapsed (seconds), Outcome (its text) and PeakKib
# (the largest resident size of the program meanwhile) and RestKib.
press_and_time()
{
    local button=$1 x y clicked shown out=$TestDir/box.out peakFile=$TestDir/peak
    local pid timerPid samplerPid
    pid=$(program_linux_pid) || fail "no Linux process for kestrine.exe"
    refresh
    read -r x y <<<"$(centre_of "$Main" "$button")"
    wine "$tools/box-timer.exe" "$AppCaption" 3000 >"$out" 2>/dev/null </dev/null &
    timerPid=$!
    until grep -q ready "$out" 2>/dev/null; do sleep 0.05; done
    xdotool mousemove "$x" "$y"
    back_free_memory
    sleep 0.3
    RestKib=$(resident_kib "$pid")
    echo "$RestKib" >"$peakFile"
    sample_resident "$pid" "$peakFile" &
    samplerPid=$!
    clicked=$(date +%s%N)
    xdotool click 1
    wait "$timerPid" || fail "no outcome box: $(tr -d '\r' <"$out")"
    kill "$samplerPid" 2>/dev/null || true
    wait "$samplerPid" 2>/dev/null || true
    shown=$(tr -d '\r' <"$out" | sed -n 's/^shown //p')
    Outcome=$(tr -d '\r' <"$out" | sed -n 's/^text //p')
    Elapsed=$(seconds_since "$clicked" "$shown")
    [ "$RestKib" -gt 0 ] || fail "no resident size for process $pid"
    PeakKib=$(sort -n "$peakFile" | tail -n 1)
    wait_for "the outcome box" message_box
    Message=$Found
    answer_box_key Return
}

note "first start"
start_first_time
quit_program

declare -a table
for mib in $sizes; do
    need=$((mib * 3 + 1024))
    free=$(df -m --output=avail "$TestDir" | tail -n 1 | tr -d ' ')
    if [ "$free" -lt "$need" ]; then
        note "$mib MiB: skipped, $free MiB free on the disk, $need needed"
        continue
    fi
    available=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
    if [ "$available" -lt $((mib * 5 / 2)) ]; then
        note "$mib MiB (only $available MiB of memory available: the files may not stay in the page cache)"
    else
        note "$mib MiB"
    fi
    head -c 67108864 /dev/urandom >"$chunk"
    file_bytes "$mib" >"$plain"
    sync
    cat "$plain" >/dev/null

    cpTimes='' copyTimes='' cipherTimes='' linuxTimes='' outcome='' peak=0 rest=0
    copyOverTimes='' cipherOverTimes='' overOutcome=''

    for ((round = 1; round <= rounds; ++round)); do
        sync
        back_free_memory
        start=$(date +%s%N)
        cp "$plain" "$copy"
        cpTime=$(seconds_since "$start" "$(date +%s%N)")
        rm -f "$copy"
        sync
        back_free_memory

        copyOut=$(wine "$tools/copy-file.exe" "$plainWin" "$copyWin" 2>/dev/null </dev/null | tr -d '\r')
        copyTime=$(sed -n 's/^seconds //p' <<<"$copyOut")
        [ -n "$copyTime" ] || fail "CopyFileA: $copyOut"
        rm -f "$copy"
        # Like the two copies, the cipher writes a name that is not there
        # yet; writing over an existing output is timed once below.
        rm -f "$ciphered"
        sync
        back_free_memory
        start=$(date +%s%N)
        XDG_CONFIG_HOME=$TestDir/linux-config XDG_DATA_HOME=$TestDir/linux-data \
            "$linuxCipher" 1 2 3 "$plain" >/dev/null 2>&1 ||
            fail "the Linux program did not cipher the file"
        linuxTime=$(seconds_since "$start" "$(date +%s%N)")
        rm -f "$ciphered"
        sync

        start_again "$plainWin"
        press_and_time "$IDC_MAIN_CIPHER"
        quit_program
        outcome=$Outcome
        note "round $round: cp $cpTime s, CopyFileA $copyTime s, kestrine.exe $Elapsed s ($Outcome), Linux program $linuxTime s"
        cpTimes+=" $cpTime" copyTimes+=" $copyTime" cipherTimes+=" $Elapsed" linuxTimes+=" $linuxTime"
        [ "$PeakKib" -gt "$peak" ] && peak=$PeakKib rest=$RestKib
        [ "$Outcome" = "$TextCiphered" ] || break

        # Over existing files: a copy of the same size for CopyFileA, the
        # ".xor" just written for the cipher, each written out to the disk
        # first, as a file the user made a while ago would be.
        cp "$plain" "$copy"
        sync
        back_free_memory
        copyOut=$(wine "$tools/copy-file.exe" "$plainWin" "$copyWin" 2>/dev/null </dev/null | tr -d '\r')
        copyOverTime=$(sed -n 's/^seconds //p' <<<"$copyOut")
        [ -n "$copyOverTime" ] || fail "CopyFileA over a copy: $copyOut"
        rm -f "$copy"
        sync
        start_again "$plainWin"
        press_and_time "$IDC_MAIN_CIPHER"
        quit_program
        overOutcome=$Outcome
        note "round $round, over existing files: CopyFileA $copyOverTime s, kestrine.exe $Elapsed s ($Outcome)"
        copyOverTimes+=" $copyOverTime" cipherOverTimes+=" $Elapsed"
        [ "$Outcome" = "$TextCiphered" ] || break
    done
    cpTime=$(median <<<"$cpTimes")
    copyTime=$(median <<<"$copyTimes")
    cipherTime=$(median <<<"$cipherTimes")
    linuxTime=$(median <<<"$linuxTimes")
    above=$(((peak - rest) / 1024))

    copyOverTime=$(median <<<"$copyOverTimes")
    overTime=$(median <<<"$cipherOverTimes")
    [ "$overOutcome" = "$TextCiphered" ] ||
        overTime="$overTime ($overOutcome)"

    decipherTime=- checked=-
    if [ "$outcome" = "$TextCiphered" ]; then
        [ "$(stat -c %s "$ciphered")" = $((mib * 1048576 + 3 + 8)) ] ||
            fail "the ciphered file is $(stat -c %s "$ciphered") bytes"
        rm -f "$plain"
        sync
        start_again "$plainWin.xor"
        press_and_time "$IDC_MAIN_DECIPHER"
        quit_program
        decipherTime=$Elapsed
        [ "$Outcome" = "$TextDeciphered" ] ||
            decipherTime="$Elapsed ($Outcome)"
        if cmp -s <(file_bytes "$mib") "$plain"; then checked=same; else checked=DIFFERS; fi
        [ "$PeakKib" -gt "$peak" ] && peak=$PeakKib rest=$RestKib
        above=$(((peak - rest) / 1024))
    else
        cipherTime="$cipherTime ($outcome)"
    fi
    rm -f "$plain" "$ciphered" "$copy"

    line=$(printf '| %s MiB | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s MiB | %s | %s |' \
        "$mib" "$cipherTime" "$copyTime" "$cpTime" \
        "$(ratio "${cipherTime%% *}" "$copyTime")" "$(ratio "${cipherTime%% *}" "$cpTime")" \
        "$overTime" "$copyOverTime" "$(ratio "${overTime%% *}" "$copyOverTime")" \
        "$decipherTime" "$checked" "$above" \
        "$linuxTime" "$(ratio "$linuxTime" "$cpTime")")
    table+=("$line")
    note "$line"
done
rm -f "$chunk"

echo
echo "kestrine.exe under Wine, click to outcome box, files in the page cache; median of $rounds rounds (s):"
echo "| file | kestrine.exe cipher | CopyFileA | cp | / CopyFileA (target at most 0.50) | / cp | cipher over an existing .xor | CopyFileA over an existing file | / CopyFileA over (target at most 0.80: the old output is let go before the rename, which frees it) | kestrine.exe decipher | deciphered | resident above rest (target at most 128) | Linux program cipher | Linux / cp |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
printf '%s\n' "${table[@]}"
