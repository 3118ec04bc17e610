# Given the same key state, the Windows program under Wine and the Linux
# program write the same ".xor" bytes for the same files: the key state is
# put into the Wine registry by hand, two files are ciphered one after the
# other (so that the generator's second draw is compared too), and the
# Linux program's core ciphers copies of them from the same three values.
# The third is long enough for the body's workers to share it out, in any
# order, window by window.
[ -x "${KESTRINE_LINUX_CIPHER:-}" ] ||
    fail "no Linux cipher driver at '${KESTRINE_LINUX_CIPHER:-}'"

owner=0x04c3b2a1
seed1=0x0123abc
seed2=0x7fedcba
note "the key state set with wine reg add"
for value in "Owner Key=$owner" "Rand Seed 1=$seed1" "Rand Seed 2=$seed2"; do
    wine reg add "$KeyStore" /v "${value%%=*}" /t REG_DWORD /d "$((${value#*=}))" /f \
        >/dev/null 2>&1 </dev/null || fail "wine reg add could not set ${value%%=*}"
done

# A length that leaves a tail of three bytes, and one of whole words.
firstWin="$Files\\first one.bin"
secondWin="$Files\\second.bin"
thirdWin="$Files\\third.bin"
make_file "$(host_path "$firstWin")" 70003
make_file "$(host_path "$secondWin")" 4096
make_file "$(host_path "$thirdWin")" $((9 * 4 * 1024 * 1024 + 70003))
linux=$TestDir/linux
mkdir "$linux"
cp "$(host_path "$firstWin")" "$linux/first one.bin"
cp "$(host_path "$secondWin")" "$linux/second.bin"
cp "$(host_path "$thirdWin")" "$linux/third.bin"

note "the Windows program ciphers both"
start_again
for name in "$firstWin" "$secondWin" "$thirdWin"; do
    cipher_file "$name"
done
quit_program

note "the Linux program ciphers the copies from the same values"
"$KESTRINE_LINUX_CIPHER" "$owner" "$seed1" "$seed2" \
    "$linux/first one.bin" "$linux/second.bin" "$linux/third.bin" ||
    fail "the Linux program could not cipher the copies"

for name in "first one.bin" "second.bin" "third.bin"; do
    windows=$(host_path "$Files\\$name.xor")
    [ "$(head_hex "$windows")" = 584f5200 ] || fail "the Windows program's $name.xor has no signature"
    cmp "$windows" "$linux/$name.xor" ||
        fail "the two programs wrote different bytes for $name"
done
key_word() { od -An -tx4 -j4 -N4 "$1" | tr -d ' \n'; }
[ "$(key_word "$(host_path "$Files\\first one.bin.xor")")" != \
  "$(key_word "$(host_path "$Files\\second.bin.xor")")" ] ||
    fail "both files carry the same key word: the generator did not move on"
