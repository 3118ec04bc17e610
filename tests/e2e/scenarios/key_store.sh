# The owner key and the generator state survive a close and a restart: the
# values saved at close are the ones in use, and a file ciphered in one run
# deciphers in the next.

plain=$(in_files "kept key.txt")
plainHost=$(host_path "$plain")
make_file "$plainHost" 777
cp "$plainHost" "$TestDir/original"

start_first_time
owner=$(key_store_value "Owner Key")
seed1=$(key_store_value "Rand Seed 1")
seed2=$(key_store_value "Rand Seed 2")
[ -n "$owner" ] && [ -n "$seed1" ] && [ -n "$seed2" ] ||
    fail "the key store was to hold the owner key and two seeds; it holds '$owner', '$seed1', '$seed2'"

note "one file ciphered draws one value from the generator"
cipher_file "$plain"
quit_program
drawn=$(printf '0x%x' $(((13 * seed1 + 111 * seed2 + 14449) % 134217729)))
expect_equal "Rand Seed 1 after one draw" "$drawn" "$(key_store_value "Rand Seed 1")"
expect_equal "Rand Seed 2 after one draw, the former Rand Seed 1" \
    "$(printf '0x%x' $((seed1)))" "$(key_store_value "Rand Seed 2")"
expect_equal "the owner key after a run" "$owner" "$(key_store_value "Owner Key")"

note "a run that ciphers nothing saves the same values, closed with Alt+F4"
start_again
press alt+F4
wait_program_ended "after Alt+F4"
expect_equal "Rand Seed 1 after a run without ciphering" "$drawn" "$(key_store_value "Rand Seed 1")"
expect_equal "the owner key after a run without ciphering" "$owner" "$(key_store_value "Owner Key")"

note "the next run deciphers with the kept owner key"
rm "$plainHost"
start_again "$plain.xor"
press_control "$Main" "$IDC_MAIN_DECIPHER"
acknowledge "$TextDeciphered" information
cmp "$plainHost" "$TestDir/original" || fail "the file ciphered in the first run does not decipher in the third"
quit_program
