# On a fresh installation the program says that it made the owner key and
# creates the key store; the next start goes straight to the main window.

! key_store_exists || fail "a fresh installation was expected; it already has a key store"

note "first start: the key store is whole while its message still shows"
start_program
expect_box "$TextFirstStart" information
for value in "Owner Key" "Rand Seed 1" "Rand Seed 2"; do
    expect_equal "the type of '$value' while the first-start message shows" \
        REG_DWORD "$(key_store_type "$value")"
done
answer_box_key Return
wait_main
# Drawn keys lie between 0 and 2^27.
owner=$(key_store_value "Owner Key")
[ -n "$owner" ] && [ $((owner)) -le 134217728 ] || fail "an owner key of at most 2^27 was expected; it is $owner"
quit_program

note "second start"
start_again
expect_equal "the owner key at the second start" "$owner" "$(key_store_value "Owner Key")"
note "closed with the close box"
click_close_box "$Main"
wait_program_ended "after the close box"
