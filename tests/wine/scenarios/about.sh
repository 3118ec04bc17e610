# The About window shows the program's version and the licence, in a field
# that cannot be edited, and closes on OK but not on Esc.

start_first_time
open_about

expect_about_texts
[ "$(field_of "$(control_line "$About" "$UnnumberedControl")" class)" = Static ] ||
    fail "the About window's text is not a static text"

licence_line=$(control_line "$About" "$IDC_ABOUT_LICENCE")
style=$(field_of "$licence_line" style)
# ES_MULTILINE, ES_READONLY, WS_VSCROLL
(( (style & 0x4) && (style & 0x800) && (style & 0x200000) )) ||
    fail "the licence field is not multi-line, read-only and scrolled (style $style)"

note "Esc does nothing, OK closes"
press Escape
expect_nothing_happened "$About" "Esc"
close_about
refresh
main_window || fail "the main window closed with the About window"
quit_program
