# Stores the program did not leave whole: one that a first start killed
# between its writes left with its seeds and no owner key heals with a first
# start at the next start, and an owner key put back by hand as REG_BINARY
# is read, and written back as the REG_DWORD it was.

note "a store with the seeds of a killed first start and no owner key"
set_key_store_value "Rand Seed 1" REG_DWORD 5
set_key_store_value "Rand Seed 2" REG_DWORD 6
start_first_time
expect_equal "the type of the owner key the first start made in the store it found" \
    REG_DWORD "$(key_store_type "Owner Key")"
owner=$(key_store_value "Owner Key")
[ "$(key_store_value "Rand Seed 1")" != 0x5 ] ||
    fail "new seeds were expected from the first start; it kept the killed one's, 0x5"
quit_program

note "the next start finds the key without a word"
start_again
expect_equal "the owner key" "$owner" "$(key_store_value "Owner Key")"
quit_program

note "an owner key put back by hand as hex:44,33,22,11"
set_key_store_value "Owner Key" REG_BINARY 44332211
start_again
open_options
make_conf_file
conf=$(host_path "$(in_files kestrine.conf)")
expect_equal "the key in kestrine.conf, the one put back by hand" 0x11223344 "$(le_word "$conf")"
close_options
quit_program
expect_equal "the type of the owner key after the close" REG_DWORD "$(key_store_type "Owner Key")"
expect_equal "the owner key after the close" 0x11223344 "$(key_store_value "Owner Key")"
