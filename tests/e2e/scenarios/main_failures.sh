# Each failure the main window reports itself, with its warning and its
# icon, and the window still open with the field as it was; no file is
# written but the one ciphered on purpose.

printf 'plain text, not ciphered\r\n' >"$(host_path "$(in_files "plain notes.txt.xor")")"
printf 'plain, not ciphered' >"$(host_path "$(in_files plain.txt)")"
printf 'XOR\0abcdefgh' >"$(host_path "$(in_files "ciphered without its ending")")"
mkdir "$(host_path "$(in_files album)")"
made="album/ciphered without its ending/plain notes.txt.xor/plain.txt/"

start_first_time

note "Esc, and Enter in the field, do nothing"
expect_enter_and_esc_do_nothing_in_field
expect_equal "the field at start" "" "$(control_text "$Main" "$IDC_MAIN_FILENAME")"

expect_failures_of_names "$Files$Sep" "plain notes.txt.xor"
note "another file that is not ciphered, without the ending"
type_into "$Main" "$IDC_MAIN_FILENAME" "$(in_files plain.txt)"
expect_failure "$IDC_MAIN_DECIPHER" "$TextWrongFormat"
note "a folder named as the file: the system's reason follows the text"
type_into "$Main" "$IDC_MAIN_FILENAME" "$(in_files album)"
expect_failure "$IDC_MAIN_CIPHER" "$TextNotMapped" with_reason
expect_equal "the files after the failures" "$made" "$(listing_of "$FilesHost")"

note "Esc and Enter close a box that has only OK"
expect_ok_box_closes_on_keys

note "Save cancelled, for a file with the signature and no ending"
expect_save_cancelled "$(in_files "ciphered without its ending")"

note "Save cancelled, for a ciphered file renamed"
make_file "$(host_path "$(in_files data.bin)")" 64
cipher_file "$(in_files data.bin)"
mv "$(host_path "$(in_files data.bin.xor)")" "$(host_path "$(in_files data.ciphered)")"
expect_save_cancelled "$(in_files data.ciphered)"

note "Open cancelled"
expect_open_cancelled

quit_program
expect_equal "the files at the end" \
    "album/ciphered without its ending/data.bin/data.ciphered/plain notes.txt.xor/plain.txt/" \
    "$(listing_of "$FilesHost")"
