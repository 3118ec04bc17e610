# The per-user MSI (installer/make_msi.sh) under Wine's msiexec, without a
# question: it puts the program into %LOCALAPPDATA%\Programs\Kestrine, a
# shortcut into the user's Start menu whose target starts the program, and
# an "Apps & features" entry with name, version, publisher and icon. The
# current version installed over an earlier one replaces it in place, one
# entry left. Removed, the program, its folder, the shortcut and the entry
# go; the key store, the conf file and a ciphered file stay as they were.
# What Wine cannot show: that Windows installs it without asking for admin
# rights (Wine runs everything as an administrator), and Explorer's view.

source_dir=${KESTRINE_SOURCE_DIR:?}
version=$(sed -n 's/^#define KestrineVersionText "\(.*\)"$/\1/p' "$source_dir/resources/version.h")
icon="$(dirname "$KESTRINE_EXE")/icons/icon201.ico"
for release in 0.9.0 "$version"; do
    bash "$source_dir/installer/make_msi.sh" "$release" "$KESTRINE_EXE" "$icon" \
        "$source_dir" "$Drive/kestrine-$release.msi" >"$TestDir/wixl.log" 2>&1 ||
        fail "wixl could not build the MSI of $release: $(cat "$TestDir/wixl.log")"
done

windows_folder() { wine cmd /c echo "%$1%" 2>/dev/null </dev/null | tr -d '\r'; }
local_app_data=$(windows_folder LOCALAPPDATA)
app_data=$(windows_folder APPDATA)
programWin="$local_app_data\\Programs\\Kestrine\\kestrine.exe"
program=$(host_path "$programWin")
shortcut=$(host_path "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Kestrine.lnk")

msiexec()
{
    wine msiexec "$@" /qn >"$TestDir/msiexec.log" 2>&1 </dev/null ||
        fail "msiexec $* failed: $(cat "$TestDir/msiexec.log")"
}

# The user's products named Kestrine, as the installer registered them.
user_product()
{
    local key
    while IFS= read -r key; do
        [ "$(reg_value "$key" ProductName 2>/dev/null)" = Kestrine ] && echo "$key"
    done < <(wine reg query 'HKCU\Software\Microsoft\Installer\Products' 2>/dev/null </dev/null |
        tr -d '\r' | grep -ai '\\Products\\')
    return 0
}

# The product entries of "Apps & features" that name Kestrine, one line
# each: KEY<TAB>VERSION<TAB>PUBLISHER.
apps_entries()
{
    local root key
    for root in 'HKCU' 'HKLM'; do
        while IFS= read -r key; do
            [ "$(reg_value "$key" DisplayName 2>/dev/null)" = Kestrine ] || continue
            printf '%s\t%s\t%s\n' "$key" "$(reg_value "$key" DisplayVersion || true)" \
                "$(reg_value "$key" Publisher || true)"
        done < <(wine reg query "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" 2>/dev/null </dev/null |
            tr -d '\r' | grep -ai '\\Uninstall\\')
    done
}

# The program a shell link starts: the local path its link information
# holds (the shell link format's LinkInfo, LocalBasePath).
shortcut_target()
{
    python3 - "$1" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 20)[0]
at = 76
if flags & 1:  # an ID list first
    at += 2 + struct.unpack_from("<H", data, at)[0]
if not flags & 2:
    sys.exit("the link holds no link information")
base = struct.unpack_from("<I", data, at + 16)[0]
end = data.index(b"\0", at + base)
print(data[at + base:end].decode("cp1252"))
PYTHON
}

note "the earlier version installed"
msiexec /i "C:\\kestrine-0.9.0.msi"
[ -f "$program" ] || fail "no program at $programWin"
cmp -s "$program" "$KESTRINE_EXE" || fail "the installed program is not the one built"
[ -f "$(dirname "$program")/README.txt" ] && [ -f "$(dirname "$program")/LICENSE.txt" ] ||
    fail "README.txt and LICENSE.txt are not beside the program"
entries=$(apps_entries)
[ "$(wc -l <<<"$entries")" = 1 ] && [ "$(cut -f2 <<<"$entries")" = 0.9.0 ] ||
    fail "the Apps & features entries after the first install: '$entries'"

note "the current version over it"
msiexec /i "C:\\kestrine-$version.msi"
entries=$(apps_entries)
[ "$(wc -l <<<"$entries")" = 1 ] || fail "more than one entry after the upgrade: '$entries'"
IFS=$'\t' read -r key shown publisher <<<"$entries"
[ "$shown" = "$version" ] || fail "the entry shows version '$shown', not $version"
[ "$publisher" = OvK ] || fail "the entry's publisher is '$publisher'"
# Installed for this user, the product is registered in the user's part
# of the registry, with the icon "Apps & features" shows.
product=$(user_product)
[ -n "$product" ] || fail "Kestrine is not registered as the user's product"
product_icon=$(reg_value "$product" ProductIcon) || fail "the product has no icon"
[ -f "$(host_path "$product_icon")" ] || fail "the product's icon '$product_icon' is no file"
[ -f "$program" ] || fail "the upgrade took the program away"

note "started from the Start menu's shortcut"
[ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut"
target=$(shortcut_target "$shortcut") || fail "the shortcut cannot be read"
[ "${target,,}" = "${programWin,,}" ] || fail "the shortcut starts '$target', not '$programWin'"
plainWin="$Files\\letter.txt"
make_file "$(host_path "$plainWin")" 777
start_command_line "\"$target\""
acknowledge "$TextFirstStart" information
wait_main
cipher_file "$plainWin"
open_options
make_conf_file
close_options
quit_program
owner_key=$(reg_value "$KeyStore" "Owner Key") || fail "no owner key after the first start"
cp "$(host_path "$plainWin.xor")" "$TestDir/ciphered"

note "removed"
msiexec /x "C:\\kestrine-$version.msi"
[ ! -e "$program" ] || fail "the program is still at $programWin"
[ ! -e "$(dirname "$program")" ] || fail "the program's folder is still there: $(ls -A "$(dirname "$program")")"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is still there"
[ -z "$(apps_entries)" ] || fail "the Apps & features entry is still there: $(apps_entries)"
[ -z "$(user_product)" ] || fail "the product is still registered: $(user_product)"
[ "$(reg_value "$KeyStore" "Owner Key")" = "$owner_key" ] || fail "the removal changed or took the key store"
cmp -s "$(host_path "$plainWin.xor")" "$TestDir/ciphered" || fail "the removal changed the ciphered file"
[ -f "$(host_path "$Files\\kestrine.conf")" ] || fail "the removal took the conf file"
