#!/usr/bin/env bash
# The About window shows the program's version and the licence, in a field
# that cannot be edited, and closes on OK but not on Esc.
. "$(dirname "$0")/../lib.sh"
wine_test_begin

start_first_time
click "$Main" 104
wait_for "the About window" window_captioned "$AppCaption [About]"
About=$Found

credits=$(lines_where control "top=$About" class=Static | head -n 1)
[ -n "$credits" ] || fail "the About window has no text"
first_line=$(printf '%b' "$(field_of "$credits" text)" | tr -d '\r' | head -n 1)
version=$(sed -n 's/^#define KestrineVersionText "\(.*\)"$/\1/p' "$KESTRINE_SOURCE_DIR/resources/version.h")
[ -n "$version" ] || fail "resources/version.h gives no version"
[ "$first_line" = "Kestrine $version" ] || fail "the About window's first line is '$first_line'"

licence_line=$(control_line "$About" 111)
style=$(field_of "$licence_line" style)
# ES_MULTILINE, ES_READONLY, WS_VSCROLL
(( (style & 0x4) && (style & 0x800) && (style & 0x200000) )) ||
    fail "the licence field is not multi-line, read-only and scrolled (style $style)"
# The whole text of LICENSE, whatever its line breaks in the field.
words() { tr -s ' \t\r\n' '    ' | sed 's/^ //; s/ $//'; }
[ -f "$KESTRINE_SOURCE_DIR/LICENSE" ] || fail "there is no LICENSE file"
shown=$(control_text "$About" 111 | words)
[ "$shown" = "$(words <"$KESTRINE_SOURCE_DIR/LICENSE")" ] ||
    fail "the licence field does not show LICENSE: '$shown'"
grep -q 'MIT License' <<<"$shown" || fail "the licence field does not name the MIT licence"

note "Esc does nothing, OK closes"
press Escape
sleep 0.5
refresh
window_gone "$About" && fail "Esc closed the About window"
click "$About" 101
wait_for "the About window to close" window_gone "$About"
refresh
main_window || fail "the main window closed with the About window"
quit_program
