# Stores the program did not leave whole: one that a first start killed
# between its writes left with its seeds and no owner key heals with a first
# start at the next start, and an owner key put back by hand as REG_BINARY
# is read, and written back as the REG_DWORD it was.

# store_value NAME TYPE DATA: sets a value of the key store as regedit would.
store_value()
{
    wine reg add "$KeyStore" /v "$1" /t "$2" /d "$3" /f >/dev/null 2>&1 </dev/null ||
        fail "could not set '$1' in the key store"
}

note "a store with the seeds of a killed first start and no owner key"
store_value "Rand Seed 1" REG_DWORD 5
store_value "Rand Seed 2" REG_DWORD 6
start_first_time
[ "$(reg_type "$KeyStore" "Owner Key")" = REG_DWORD ] ||
    fail "the first start made no owner key in the store it found"
owner=$(reg_value "$KeyStore" "Owner Key")
[ "$(reg_value "$KeyStore" "Rand Seed 1")" != 0x5 ] ||
    fail "the first start kept the killed one's seeds"
quit_program

note "the next start finds the key without a word"
start_again
expect_equal "the owner key" "$owner" "$(reg_value "$KeyStore" "Owner Key")"
quit_program

note "an owner key put back by hand as hex:44,33,22,11"
store_value "Owner Key" REG_BINARY 44332211
start_again
open_options
make_conf_file
conf=$(host_path "$Files\\kestrine.conf")
[ "$(le_word "$conf")" = 0x11223344 ] ||
    fail "kestrine.conf holds $(le_word "$conf"), not the key put back by hand"
close_options
quit_program
[ "$(reg_type "$KeyStore" "Owner Key")" = REG_DWORD ] ||
    fail "the close left the owner key as $(reg_type "$KeyStore" "Owner Key")"
[ "$(reg_value "$KeyStore" "Owner Key")" = 0x11223344 ] ||
    fail "the close wrote $(reg_value "$KeyStore" "Owner Key") over the key put back"
