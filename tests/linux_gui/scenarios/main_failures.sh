# Each failure of the main window's commands: its message, read back with
# its icon, and no file written.

printf 'plain, not ciphered' >"$FILES/plain.txt"
printf 'XOR\0abcdefgh' >"$FILES/ciphered without its ending"

start_first_time

expect_failures_of_names "$FILES/" plain.txt

note "Esc and Enter close a box that has only OK"
expect_ok_box_closes_on_keys

note "the Save chooser cancelled"
expect_save_cancelled "$FILES/ciphered without its ending"

note "the Open chooser cancelled leaves the field as it was"
expect_open_cancelled

listing=$(cd "$FILES" && ls -A | sort | tr '\n' '/')
[ "$listing" = "ciphered without its ending/plain.txt/" ] ||
  fail "files were written: $listing"
