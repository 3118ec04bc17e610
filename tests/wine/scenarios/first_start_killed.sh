#!/usr/bin/env bash
# First starts killed with kill -9 at moments spread over their first few
# hundred milliseconds, on a fresh store each time: whatever a kill left,
# the next start keeps a key in the store, with the first-start message or
# without a word, never one that lives in memory only.
. "$(dirname "$0")/../lib.sh"
wine_test_begin

readonly FirstStartText=$'This is the first time you are using this software !\r\nYour own key has been created !\r\nYou should save it in a conf file !'

# The Unix process of the program this test started last: the one running
# kestrine.exe in this test's own prefix.
program_process()
{
    local pid
    for pid in $(pgrep -f 'kestrine\.exe'); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null |
            grep -qxF "WINEPREFIX=$WINEPREFIX" && { echo "$pid"; return 0; }
    done
    return 1
}

# The main window, or a box of the program before it.
window_or_box() { main_window || message_box; }

for delay in 0 0.02 0.05 0.08 0.12 0.16 0.2 0.3 0.45; do
    note "a first start killed after ${delay}s"
    wine reg delete "$KeyStore" /f >/dev/null 2>&1 </dev/null || true
    start_program
    process=$(program_process) || fail "no process of the program to kill"
    sleep "$delay"
    kill -KILL "$process" 2>/dev/null || true
    while kill -0 "$process" 2>/dev/null; do sleep 0.05; done

    start_program
    wait_for "the next start's window" window_or_box
    if ! main_window; then
        message_box
        Message=$Found
        shown=$(control_text "$Message" 65535)
        [ "$shown" = "$FirstStartText" ] ||
            fail "after a kill at ${delay}s the next start said '$shown'"
        answer Return
        wait_for "the main window" main_window
    fi
    Main=$Found
    [ "$(reg_type "$KeyStore" "Owner Key")" = REG_DWORD ] ||
        fail "after a kill at ${delay}s the store has no owner key"
    quit_program
done
