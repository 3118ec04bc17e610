# A user without admin rights, who may read the machine's key store but not
# write it (its access list made read-only for everyone): the key is kept
# in the user's own store, HKCU\Software\OvK\Kestrine, with the same three
# values. An owner key the machine's store holds, or one that an older run
# without a manifest left in the user's virtual store, is read and kept
# there from then on, never replaced by a new one; with none, the first
# start makes one there. Each time the next start finds the key without a
# word, and a file ciphered in one run deciphers in the next.

readonly UserStore='HKCU\Software\OvK\Kestrine'
readonly VirtualStore='HKCU\Software\Classes\VirtualStore\MACHINE\SOFTWARE\OvK\Kestrine'
[ -f "${KESTRINE_READ_ONLY_KEYS:-}" ] ||
    fail "no kestrine-read-only-keys.exe at '${KESTRINE_READ_ONLY_KEYS:-}' (the test build makes it)"

# leave_key_state KEY OWNER SEED1 SEED2: the three values, as a run left them.
leave_key_state()
{
    local name value
    for name in "Owner Key=$2" "Rand Seed 1=$3" "Rand Seed 2=$4"; do
        value=${name#*=}
        wine reg add "$1" /v "${name%%=*}" /t REG_DWORD /d "$value" /f \
            >/dev/null 2>&1 </dev/null || fail "could not set '${name%%=*}' in $1"
    done
}

# The machine's key store made read-only, as a standard user finds it. Wine
# refuses a write to a key whose access list forbids it, but still lets a
# key be made below one, so the store itself is made (empty when it did not
# exist) and given the list. Wine keeps the list only while its server
# runs: the helper stays for as long as the server must.
machine_store_read_only()
{
    start_helper "$TestDir/read-only-keys.out" "$KESTRINE_READ_ONLY_KEYS" 'Software\OvK\Kestrine'
    wine reg add "$KeyStore" /v Probe /t REG_DWORD /d 1 /f >/dev/null 2>&1 </dev/null &&
        fail "the machine's key store can still be written"
    return 0
}

# The next user: a fresh server, which has forgotten every access list, and
# no key store anywhere.
next_user()
{
    restart_wine_server
    local key
    for key in 'HKLM\Software\OvK' 'HKCU\Software\OvK' 'HKCU\Software\Classes\VirtualStore'; do
        wine reg delete "$key" /f >/dev/null 2>&1 </dev/null || true
    done
}

# expect_owner_key KEY VALUE: the store at KEY holds that owner key.
expect_owner_key()
{
    [ "$(reg_type "$1" "Owner Key")" = REG_DWORD ] || fail "$1 holds no REG_DWORD owner key"
    [ "$(reg_value "$1" "Owner Key")" = "$2" ] ||
        fail "$1 holds the owner key $(reg_value "$1" "Owner Key"), not $2"
}

# The machine's store as the situation left it: read, never written.
expect_machine_store_untouched()
{
    local owner
    owner=$(reg_value "$KeyStore" "Owner Key" || true)
    [ "$owner" = "$1" ] || fail "the machine's store's owner key is '$owner', not '$1'"
}

# expect_conf_key VALUE: the run's key, exported to kestrine.conf.
expect_conf_key()
{
    local conf
    conf=$(host_path "$Files\\kestrine.conf")
    rm -f "$conf"
    open_options
    make_conf_file
    close_options
    [ "$(le_word "$conf")" = "$1" ] || fail "the run's key is $(le_word "$conf"), not $1"
}

# round_trip NAME: ciphered in this run, which then ends, and deciphered in
# the next, which starts without a word; the bytes come back.
round_trip()
{
    local plainWin="$Files\\$1" plain
    plain=$(host_path "$plainWin")
    make_file "$plain" 4099
    cp "$plain" "$TestDir/original"
    cipher_file "$plainWin"
    quit_program
    rm "$plain"
    start_again "$plainWin.xor"
    press_control "$Main" "$IDC_MAIN_DECIPHER"
    acknowledge "$TextDeciphered" information
    cmp "$plain" "$TestDir/original" ||
        fail "$1, ciphered in one run, does not decipher in the next"
    quit_program
}

note "the machine's store holds an owner key the user may only read"
leave_key_state "$KeyStore" 0x765432 11 22
machine_store_read_only
start_again
expect_owner_key "$UserStore" 0x765432
expect_conf_key 0x765432
round_trip "machine key.txt"
expect_owner_key "$UserStore" 0x765432
[ "$(reg_value "$UserStore" "Rand Seed 1")" != 0xb ] ||
    fail "the close did not keep the generator in the user's store"
expect_machine_store_untouched 0x765432
[ "$(reg_value "$KeyStore" "Rand Seed 1")" = 0xb ] || fail "the machine's seeds changed"

note "the machine's store is empty and the user may only read it"
next_user
machine_store_read_only
start_first_time
owner=$(reg_value "$UserStore" "Owner Key") || fail "the first start made no key in the user's store"
[ $((owner)) -le 134217728 ] || fail "the owner key $owner is out of range"
expect_machine_store_untouched ""
quit_program
start_again
expect_owner_key "$UserStore" "$owner"
expect_conf_key "$owner"
round_trip "first start.txt"
expect_owner_key "$UserStore" "$owner"
expect_machine_store_untouched ""

note "an older run without a manifest left the key in the user's virtual store"
next_user
leave_key_state "$VirtualStore" 0x123456 33 44
machine_store_read_only
start_again
expect_owner_key "$UserStore" 0x123456
expect_conf_key 0x123456
round_trip "virtual store.txt"
expect_owner_key "$UserStore" 0x123456
expect_owner_key "$VirtualStore" 0x123456
expect_machine_store_untouched ""
