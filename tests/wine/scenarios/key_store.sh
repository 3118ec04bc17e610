# The owner key and the generator state survive a close and a restart: the
# values saved at close are the ones in use, and a file ciphered in one run
# deciphers in the next.

plainWin="$Files\\kept key.txt"
plain=$(host_path "$plainWin")
make_file "$plain" 777
cp "$plain" "$TestDir/original"

start_first_time
owner=$(reg_value "$KeyStore" "Owner Key")
seed1=$(reg_value "$KeyStore" "Rand Seed 1")
seed2=$(reg_value "$KeyStore" "Rand Seed 2")

note "one file ciphered draws one value from the generator"
cipher_file "$plainWin"
quit_program
drawn=$(printf '0x%x' $(((13 * seed1 + 111 * seed2 + 14449) % 134217729)))
[ "$(reg_value "$KeyStore" "Rand Seed 1")" = "$drawn" ] ||
    fail "Rand Seed 1 is $(reg_value "$KeyStore" "Rand Seed 1") after one draw, not $drawn"
[ "$(reg_value "$KeyStore" "Rand Seed 2")" = "$(printf '0x%x' $((seed1)))" ] ||
    fail "Rand Seed 2 is not the former Rand Seed 1"
[ "$(reg_value "$KeyStore" "Owner Key")" = "$owner" ] || fail "the owner key changed"

note "a run that ciphers nothing saves the same values, closed with Alt+F4"
start_again
press alt+F4
wait_program_ended "after Alt+F4"
[ "$(reg_value "$KeyStore" "Rand Seed 1")" = "$drawn" ] || fail "Rand Seed 1 changed in a run without ciphering"
[ "$(reg_value "$KeyStore" "Owner Key")" = "$owner" ] || fail "the owner key changed in a run without ciphering"

note "the next run deciphers with the kept owner key"
rm "$plain"
start_again "$plainWin.xor"
press_control "$Main" "$IDC_MAIN_DECIPHER"
acknowledge "$TextDeciphered" information
cmp "$plain" "$TestDir/original" || fail "the file ciphered in the first run does not decipher in the third"
quit_program
