# Sourced by the run scripts: stops with advice when there is no display to
# show a window on.
#   require_display COMMAND VARIABLE...   e.g. require_display "make run" DISPLAY
require_display()
{
  local command=$1 variable names
  shift
  names=$*
  for variable in "$@"; do
    [ -n "${!variable:-}" ] && return 0
  done
  cat >&2 <<TEXT
kestrine: there is no display to show the program on (${names// / or } is not set).
  On a desktop, run $command from a terminal of that desktop.
  Over ssh, connect with X forwarding (ssh -X) so that DISPLAY is set.
  Without any display, give it a virtual one:  xvfb-run -a $command
TEXT
  exit 1
}
