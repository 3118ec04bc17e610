# A file larger than 4 GiB, started from the command line as the shell
# does, is ciphered and deciphered back through the program's windows onto
# the input: the bytes just before and after 4 GiB, at the seams of the
# windows the input is viewed in, and the uneven tail all come back. The
# input is sparse; the two outputs are real, so the test needs room for
# them, and removes every large file however it ends.

readonly MiB=$((1024 * 1024))
readonly GiB=$((1024 * MiB))
readonly Window=$((32 * MiB))
readonly Length=$((4 * GiB + Window + 40 * MiB + 3))
# Marks of 32 random bytes around each of these offsets.
readonly Seams=(0 $((Window)) $((4 * GiB)) $((4 * GiB + Window)))
readonly WorkSeconds=120

bigName=$(in_files "big image.bin")
big=$(host_path "$bigName")
remove_at_end "$big" "$big.xor" "$big.xor.part"

needed=$((2 * Length / 1024 + 1024 * 1024))
free=$(df -Pk "$FilesHost" | awk 'NR == 2 { print $4 }')
[ "$free" -gt "$needed" ] ||
    fail "needs $((needed / 1024 / 1024)) GiB free beside the files folder, has $((free / 1024 / 1024))"

truncate -s "$Length" "$big"
marks=$TestDir/marks
mkdir "$marks"
put_mark()
{
    head -c 32 /dev/urandom >"$marks/$1"
    dd if="$marks/$1" of="$big" bs=1 seek="$1" conv=notrunc status=none
}
for seam in "${Seams[@]}"; do
    [ "$seam" -eq 0 ] && put_mark 0 || put_mark $((seam - 16))
done
# The last 32 bytes hold the tail of 3 bytes that stay as they are.
put_mark $((Length - 32))

# range FILE OFFSET: the 32 bytes there, in hexadecimal.
range() { od -An -tx1 -j "$2" -N 32 "$1" | tr -d ' \n'; }

# Waits for the outcome box, which may take long for a file this large.
wait_for_outcome()
{
    wait_box "$WorkSeconds"
    acknowledge "$1" information
}

start_first_time "$bigName"
expect_equal "the field" "$bigName" "$(control_text "$Main" "$IDC_MAIN_FILENAME")"

note "cipher $Length bytes"
press_control "$Main" "$IDC_MAIN_CIPHER"
wait_for_outcome "$TextCiphered"
expect_equal "the length of the ciphered file" "$((Length + 8))" "$(file_size "$big.xor")"
expect_equal "the signature of the ciphered file" "$CipheredSignature" "$(head_hex "$big.xor")"
[ ! -e "$big.xor.part" ] || fail "the part file was left behind"
for offset in $(ls "$marks"); do
    [ "$(range "$big.xor" $((offset + 8)))" != "$(range "$big" "$offset")" ] ||
        fail "the 32 bytes at $offset were not ciphered"
done
[ "$(tail -c 3 "$big.xor" | od -An -tx1)" = "$(tail -c 3 "$big" | od -An -tx1)" ] ||
    fail "the last 3 bytes did not stay as they were"
rm "$big"

note "decipher it back"
type_into "$Main" "$IDC_MAIN_FILENAME" "$bigName.xor"
press_control "$Main" "$IDC_MAIN_DECIPHER"
wait_for_outcome "$TextDeciphered"
expect_equal "the length of the deciphered file" "$Length" "$(file_size "$big")"
for offset in $(ls "$marks"); do
    [ "$(range "$big" "$offset")" = "$(od -An -tx1 "$marks/$offset" | tr -d ' \n')" ] ||
        fail "the 32 bytes at $offset did not come back"
done
quit_program
