# On a fresh installation the program says that it made the owner key and
# creates the key store; the next start goes straight to the main window.

key_exists "$KeyStore" && fail "the fresh prefix already has a key store"

note "first start: the key store is whole while its message still shows"
start_program
expect_box "$TextFirstStart" information
for value in "Owner Key" "Rand Seed 1" "Rand Seed 2"; do
    [ "$(reg_type "$KeyStore" "$value")" = REG_DWORD ] ||
        fail "the key store has no REG_DWORD '$value' while the first-start message shows"
done
answer_box_key Return
wait_main
# Drawn keys lie between 0 and 2^27.
owner=$(reg_value "$KeyStore" "Owner Key")
[ $((owner)) -le 134217728 ] || fail "the owner key $owner is out of range"
quit_program

note "second start"
start_again
expect_equal "the owner key at the second start" "$owner" "$(reg_value "$KeyStore" "Owner Key")"
note "closed with the close box"
click_close_box "$Main"
wait_program_ended "after the close box"
