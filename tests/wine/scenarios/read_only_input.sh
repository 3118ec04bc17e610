# A read-only file (Wine shows a file without write bits as
# FILE_ATTRIBUTE_READONLY) ciphers into a writable ".xor", and ciphered a
# second time replaces that output without a word, as the first time; the
# input stays read-only.

plainWin="$Files\\kept.txt"
plain=$(host_path "$plainWin")
make_file "$plain" 5003
chmod a-w "$plain"

attributes() { wine cmd /c attrib "$1" 2>/dev/null </dev/null | tr -d '\r'; }
read_only() { [[ $(attributes "$1") =~ ^[A-Z\ ]*R[A-Z\ ]*[A-Za-z]: ]]; }
read_only "$plainWin" || fail "Wine does not show the input as read-only: $(attributes "$plainWin")"

start_first_time "$plainWin"
for time in first second; do
    note "the $time cipher"
    press_control "$Main" "$IDC_MAIN_CIPHER"
    acknowledge "$TextCiphered" information
    [ "$(file_size "$plain.xor")" = 5011 ] || fail "the output is $(file_size "$plain.xor") bytes after the $time cipher"
    read_only "$plainWin.xor" && fail "the output is read-only after the $time cipher: $(attributes "$plainWin.xor")"
    cp "$plain.xor" "$TestDir/$time.xor"
done
cmp -s "$TestDir/first.xor" "$TestDir/second.xor" && fail "the second cipher left the first output as it was"
read_only "$plainWin" || fail "the input lost its read-only attribute"

quit_program
