# The windows at 144 DPI (150 %, Wine's LogPixels), which the manifest's
# DPI awareness lets the program draw itself: each window is about half as
# large again as at 96 DPI, lies on the screen, and holds every one of its
# controls whole; the main window still ciphers. What Wine cannot show:
# Windows 10/11 moves a per-monitor aware window between screens of
# different scales and sends it WM_DPICHANGED, which a dialog of common
# controls 6 follows by itself.

# SIZES_OF WINDOW: "WIDTH HEIGHT" of a window, then checks that every
# control of it lies inside it and the window on the screen.
size_of()
{
    local left top right bottom line cl ct cr cb
    refresh
    IFS=, read -r left top right bottom <<<"$(field_of "$(lines_where window "hwnd=$1")" rect)"
    [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le "$ScreenWidth" ] && [ "$bottom" -le "$ScreenHeight" ] ||
        fail "window $1 at $left,$top,$right,$bottom is not whole on the screen"
    while IFS= read -r line; do
        IFS=, read -r cl ct cr cb <<<"$(field_of "$line" rect)"
        [ "$cl" -ge "$left" ] && [ "$ct" -ge "$top" ] && [ "$cr" -le "$right" ] && [ "$cb" -le "$bottom" ] ||
            fail "control $(field_of "$line" id) of window $1 reaches out of it: $line"
    done < <(lines_where control "top=$1")
    echo "$((right - left)) $((bottom - top))"
}

# The three windows' sizes, one line each.
measure_windows()
{
    size_of "$Main"
    open_options
    size_of "$Options"
    close_options
    open_about
    size_of "$About"
    close_about
}

ScreenWidth=800 ScreenHeight=600
start_first_time
at96=$(measure_windows)
quit_program

note "144 DPI, on a desktop as large as the screen"
# As set_dpi.sh sets it; the desktop takes its new size when Wine starts
# again, and each program reads LogPixels when it starts.
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1 </dev/null
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 </dev/null
wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 </dev/null
restart_wine_server
ScreenWidth=1024 ScreenHeight=768
start_again
at144=$(measure_windows)
note "at 96 DPI: $(echo $at96); at 144 DPI: $(echo $at144)"

paste <(echo "$at96") <(echo "$at144") | while read -r w96 h96 w144 h144; do
    # 1.5 times, give or take the frame and caption, which scale otherwise.
    [ $((w144 * 100 / w96)) -ge 135 ] && [ $((w144 * 100 / w96)) -le 160 ] &&
        [ $((h144 * 100 / h96)) -ge 135 ] && [ $((h144 * 100 / h96)) -le 160 ] ||
        fail "a window of ${w96}x$h96 at 96 DPI is ${w144}x$h144 at 144 DPI"
done

note "it still ciphers"
make_file "$(host_path "$Files\\big.txt")" 999
cipher_file "$Files\\big.txt"
quit_program
