# The per-user MSI (installer/make_msi.sh) under Wine's msiexec, without a
# question: it puts the program into %LOCALAPPDATA%\Programs\Kestrine, a
# shortcut into the user's Start menu whose target starts the program, and
# an "Apps & features" entry with name, version, publisher, icon and folder.
# The current version installed over an earlier one, and a rebuild of it
# over the first build, replace it in place, one entry left. Removed, the
# program, its folders, the shortcut and the entry go, and so do the user's
# association keys that name the removed program; the key store, the conf
# file, a ciphered file and the association keys naming another program stay
# as they were: a context menu that starts another copy of Kestrine, and,
# installed and removed again, ".xor" files that open in another program.
#
# What Wine cannot show: that Windows installs it without asking for admin
# rights (Wine runs everything as an administrator, so the machine's classes
# are made read-only for the association, as for such a user), that an
# upgrade keeps the association (Wine's msiexec removes the earlier version
# without UPGRADINGPRODUCTCODE, as a plain removal), that the folders go
# only by their RemoveFolder entries (Wine removes an emptied folder of
# itself; check_msi_folders.sh reads the MSI's tables), and Explorer's view.

source_dir=${KESTRINE_SOURCE_DIR:?}
version=$(sed -n 's/^#define KestrineVersionText "\(.*\)"$/\1/p' "$source_dir/resources/version.h")
icon="$(dirname "$KESTRINE_EXE")/icons/icon201.ico"
[ -f "${KESTRINE_READ_ONLY_KEYS:-}" ] ||
    fail "no kestrine-read-only-keys.exe at '${KESTRINE_READ_ONLY_KEYS:-}' (the test build makes it)"
# build_msi VERSION FILE: the MSI as make package builds it, into C:\FILE.
build_msi()
{
    bash "$source_dir/installer/make_msi.sh" "$1" "$KESTRINE_EXE" "$icon" \
        "$source_dir" "$Drive/$2" >"$TestDir/wixl.log" 2>&1 ||
        fail "wixl could not build the MSI of $1: $(cat "$TestDir/wixl.log")"
}
build_msi 0.9.0 kestrine-0.9.0.msi
build_msi "$version" kestrine-$version.msi
# The same version built again, as a fixed build of it would be: a new
# product code, the same upgrade code.
build_msi "$version" kestrine-$version-rebuilt.msi

windows_folder() { wine cmd /c echo "%$1%" 2>/dev/null </dev/null | tr -d '\r'; }
local_app_data=$(windows_folder LOCALAPPDATA)
app_data=$(windows_folder APPDATA)
programWin="$local_app_data\\Programs\\Kestrine\\kestrine.exe"
program=$(host_path "$programWin")
shortcut=$(host_path "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Kestrine.lnk")
user_programs=$(host_path "$local_app_data\\Programs")
[ ! -e "$user_programs" ] || fail "the prefix has a Programs folder before the install: $(ls -A "$user_programs")"
classes='HKCU\Software\Classes'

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

# What a shell link starts, on two lines: the local path its link
# information holds (the shell link format's LinkInfo, LocalBasePath), and
# the folder it starts in (StringData's WORKING_DIR), empty when it has none.
shortcut_start()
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
at += struct.unpack_from("<I", data, at)[0]
# The strings that come before the working folder: name, relative path.
unit = 2 if flags & 0x80 else 1
for flag in (0x04, 0x08):
    if flags & flag:
        at += 2 + unit * struct.unpack_from("<H", data, at)[0]
folder = ""
if flags & 0x10:
    count = struct.unpack_from("<H", data, at)[0]
    raw = data[at + 2:at + 2 + unit * count]
    folder = raw.decode("utf-16-le" if unit == 2 else "cp1252")
print(folder)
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
location=$(reg_value "$key" InstallLocation) || fail "the entry has no InstallLocation"
[ "${location,,}" = "${local_app_data,,}\\programs\\kestrine\\" ] ||
    fail "the entry's InstallLocation is '$location'"

note "the same version rebuilt, over the first build"
first_product=$product
msiexec /i "C:\\kestrine-$version-rebuilt.msi"
entries=$(apps_entries)
[ "$(wc -l <<<"$entries")" = 1 ] || fail "more than one entry after the rebuild: '$entries'"
[ "$(user_product)" != "$first_product" ] || fail "the rebuild did not replace the first build's product"
cmp -s "$program" "$KESTRINE_EXE" || fail "the rebuild left no program, or another one"

note "started from the Start menu's shortcut"
[ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut"
start=$(shortcut_start "$shortcut") || fail "the shortcut cannot be read"
target=$(sed -n 1p <<<"$start")
start_folder=$(sed -n 2p <<<"$start")
[ "${target,,}" = "${programWin,,}" ] || fail "the shortcut starts '$target', not '$programWin'"
# The conf file goes to the current folder: from the Start menu, the user's
# Documents, as the README tells.
documents=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v Personal 2>/dev/null </dev/null |
    tr -d '\r' | sed -n 's/^ *Personal *REG_SZ *//p')
start_folder=${start_folder%\\}
[ -n "$documents" ] && [ "${start_folder,,}" = "${documents,,}" ] ||
    fail "the shortcut starts in '$start_folder', not the Documents folder '$documents'"
plainWin="$Files\\letter.txt"
make_file "$(host_path "$plainWin")" 777
start_command_line "\"$target\""
acknowledge "$TextFirstStart" information
wait_main
cipher_file "$plainWin"
open_options
make_conf_file
note "the association set by a user without admin rights: the user's classes"
start_helper "$TestDir/read-only-keys.out" "$KESTRINE_READ_ONLY_KEYS" 'Software\Classes'
confirm "$Options" "$IDC_OPTIONS_SET_ASSOCIATION" "$TextAskSetAssociation" y
acknowledge "$TextAssociationSet" information
close_options
quit_program
# The machine's classes writable again for msiexec, as they are for it.
restart_wine_server
command="\"$target\" \"%1\""
for key in 'xorfile\Shell\open\command' '*\shell\Kestrine\command'; do
    [ "$(reg_value "$classes\\$key")" = "$command" ] ||
        fail "$classes\\$key is '$(reg_value "$classes\\$key" || true)', not '$command'"
done
[ "$(reg_value "$classes\\.xor")" = xorfile ] || fail "$classes\\.xor is not xorfile"
owner_key=$(reg_value "$KeyStore" "Owner Key") || fail "no owner key after the first start"
cp "$(host_path "$plainWin.xor")" "$TestDir/ciphered"

# The context-menu entry made to start another copy of Kestrine, the zip's
# unpacked in a folder of the user's: it names no program being removed.
other_command='"C:\Tools\Kestrine\kestrine.exe" "%1"'
wine reg add "$classes\\*\\shell\\Kestrine\\command" /ve /d "$other_command" /f >/dev/null 2>&1 </dev/null ||
    fail "could not point the context menu at another copy"

note "removed"
msiexec /x "C:\\kestrine-$version-rebuilt.msi"
[ ! -e "$program" ] || fail "the program is still at $programWin"
[ ! -e "$(dirname "$program")" ] || fail "the program's folder is still there: $(ls -A "$(dirname "$program")")"
[ ! -e "$user_programs" ] || fail "the Programs folder the install made is still there"
for key in .xor xorfile; do
    key_exists "$classes\\$key" && fail "$classes\\$key, which named the removed program, is still there"
done
[ "$(reg_value "$classes\\*\\shell\\Kestrine\\command")" = "$other_command" ] ||
    fail "the removal took the context menu of another copy: '$(reg_value "$classes\\*\\shell\\Kestrine\\command" || true)'"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is still there"
[ -z "$(apps_entries)" ] || fail "the Apps & features entry is still there: $(apps_entries)"
[ -z "$(user_product)" ] || fail "the product is still registered: $(user_product)"
[ "$(reg_value "$KeyStore" "Owner Key")" = "$owner_key" ] || fail "the removal changed or took the key store"
cmp -s "$(host_path "$plainWin.xor")" "$TestDir/ciphered" || fail "the removal changed the ciphered file"
[ -f "$(host_path "$Files\\kestrine.conf")" ] || fail "the removal took the conf file"

note "installed again, the other way round: the menu names it, .xor files another program"
msiexec /i "C:\\kestrine-$version.msi"
viewer_command='"C:\Tools\Viewer\viewer.exe" "%1"'
set_class() { wine reg add "$classes\\$1" /ve /d "$2" /f >/dev/null 2>&1 </dev/null || fail "could not set $classes\\$1"; }
set_class '*\shell\Kestrine\command' "$command"
set_class .xor xorfile
set_class 'xorfile\Shell\open\command' "$viewer_command"
msiexec /x "C:\\kestrine-$version.msi"
key_exists "$classes\\*\\shell\\Kestrine" && fail "the context menu, which named the removed program, is still there"
[ "$(reg_value "$classes\\xorfile\\Shell\\open\\command")" = "$viewer_command" ] ||
    fail "the removal took the .xor files' program, another one: '$(reg_value "$classes\\xorfile\\Shell\\open\\command" || true)'"
[ "$(reg_value "$classes\\.xor")" = xorfile ] || fail "the removal took .xor, whose class names another program"
