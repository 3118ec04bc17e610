# The key store's lock, a named mutex, held by another program: a start
# never makes a key without it. Where its name is taken by an object that
# is no mutex, the lock cannot be had at all: a start uses the key the store
# holds, and with none asks the user to remove what holds the name, with
# the system's reason, and ends. Where another instance holds it
# past the wait (one that hangs), a start with an empty store says so and
# ends, with no key made. Once the holder is gone, the first start is made.

[ -f "${KESTRINE_HOLD_NAME:-}" ] ||
    fail "no kestrine-hold-name.exe at '${KESTRINE_HOLD_NAME:-}' (the test build makes it)"
# The name of the key store's mutex, as keys/key_store.h gives it.
readonly LockName='OvK Kestrine Key Store'

# expect_no_key_and_end TEXT [with_reason]: the start says TEXT, then ends
# without its main window, and the store holds no key.
expect_no_key_and_end()
{
    start_program
    acknowledge "$1" warning "${2:-}"
    wait_program_ended "after '$1'"
    [ -z "$(reg_value "$KeyStore" "Owner Key" || true)" ] ||
        fail "a key was made without the store's lock"
}

note "another program holds an event of the lock's name: no mutex can have it"
start_helper "$TestDir/hold-name.out" "$KESTRINE_HOLD_NAME" event "$LockName"
expect_no_key_and_end "$TextLockNotOurs" with_reason

note "the same, with a key in the store: it is used"
wine reg add "$KeyStore" /v "Owner Key" /t REG_DWORD /d 0x0123456 /f >/dev/null 2>&1 </dev/null ||
    fail "could not put a key in the store"
start_again
open_options
make_conf_file
close_options
[ "$(le_word "$(host_path "$Files\\kestrine.conf")")" = 0x123456 ] ||
    fail "the run does not use the key in the store"
quit_program
[ "$(reg_value "$KeyStore" "Owner Key")" = 0x123456 ] || fail "the stored key changed"

note "another instance holds the lock and hangs, and the store is empty"
restart_wine_server
wine reg delete "$KeyStore" /f >/dev/null 2>&1 </dev/null || fail "could not empty the store"
start_helper "$TestDir/hold-name.out" "$KESTRINE_HOLD_NAME" mutex "$LockName"
expect_no_key_and_end "$TextKeyStoreBusy"

note "once the other is gone, the next start is the first start"
restart_wine_server
start_first_time
[ "$(reg_type "$KeyStore" "Owner Key")" = REG_DWORD ] || fail "the first start made no key"
quit_program
