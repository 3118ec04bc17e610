#!/usr/bin/env bash
# Installs the Debian packages of the named sets, when they are missing.
# Needs root or sudo for that.
#   install-deps.sh SET...
#     linux    build and run the Linux program (make run, make install)
#     windows  build the Windows program and run it under Wine (make run-windows)
#     package  build the packages and check them (make package)
#     test     everything make test needs: the three sets above, and the
#              tools of the tests, the benchmarks and the fuzzing build
set -euo pipefail

# The Linux program. Its resources are compiled from the Windows program's
# resource script, by the cross compiler's windres (which preprocesses with
# the cross C compiler and its <windows.h>).
linux=(
  cmake make g++ pkg-config libpng-dev
  gcc-mingw-w64-i686 binutils-mingw-w64-i686
  libgtk-3-dev
)
# The Linux desktop: the MIME database, desktop entries and their tools,
# which the install and the association refresh and the tests ask.
linux+=(
  shared-mime-info desktop-file-utils xdg-utils libglib2.0-bin
  gtk-update-icon-cache
)

# The Windows program; the icon generator runs on the building machine.
windows=(
  cmake make g++ pkg-config libpng-dev
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386 fonts-wine
)

# The .deb (its dependencies computed by dpkg-shlibdeps) and its check,
# the software centre's metainfo validated with appstreamcli; the MSI of the
# Windows program, built by msitools' wixl (Debian's wixl) and read back
# with msiinfo.
package=(
  dpkg-dev lintian appstream msitools wixl
)

# The tests' own tools, beyond the sets above.
packages=(
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick
  procps
  # The Linux program's windows under Xvfb: a D-Bus session, the
  # accessibility bus to read the windows back, a small window manager.
  dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  openbox
  # the tests' own drag source, xdnd-drop, on Xlib
  libx11-dev
  # PCManFM's reading of the file-manager actions, through libfm
  libfm-dev
  # the benchmark of a small file, against another tool that ciphers files
  age
  # the fuzzing build (build/fuzz): clang and its libFuzzer runtime
  clang libclang-rt-14-dev
)
test=("${linux[@]}" "${windows[@]}" "${package[@]}" "${packages[@]}")

[ $# -gt 0 ] || { echo "usage: install-deps.sh linux|windows|package|test..." >&2; exit 2; }
wanted=()
for set in "$@"; do
  case $set in
    linux) wanted+=("${linux[@]}") ;;
    windows) wanted+=("${windows[@]}") ;;
    package) wanted+=("${package[@]}") ;;
    test) wanted+=("${test[@]}") ;;
    *) echo "kestrine: no set of packages named '$set'" >&2; exit 2 ;;
  esac
done

# One installer at a time: make -j starts one for each program.
exec 9>"${TMPDIR:-/tmp}/kestrine-install-deps.lock"
flock 9

missing=()
for package in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null |
      grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo)
else
  echo "kestrine: these packages are missing: ${missing[*]}" >&2
  echo "kestrine: install them as root (apt-get install ...), or run make as a user with sudo." >&2
  exit 1
fi

# Another package manager may hold dpkg's or apt's lock for a while (on a
# fresh desktop: unattended upgrades, PackageKit): each step waits for it,
# says so once, and goes on when it is free. A failure for any other
# reason ends the setup at once, with the step's own message.
readonly LockWaitSeconds=${KESTRINE_LOCK_WAIT_SECONDS:-1800}
readonly LockPollSeconds=${KESTRINE_LOCK_POLL_SECONDS:-5}
said_waiting=
as_root_when_free()
{
  local log status waited=0
  log=$(mktemp)
  while :; do
    status=0
    "${as_root[@]}" "$@" 2>&1 | tee "$log" || status=${PIPESTATUS[0]}
    if [ "$status" -eq 0 ] ||
        ! grep -qiE 'could not (get|open) lock|unable to (acquire|lock)|lock.* held by|frontend lock' "$log"; then
      rm -f "$log"
      return "$status"
    fi
    if [ "$waited" -ge "$LockWaitSeconds" ]; then
      rm -f "$log"
      echo "kestrine: the package manager was still busy after $((waited / 60)) minutes; try again once it is done." >&2
      return "$status"
    fi
    if [ -z "$said_waiting" ]; then
      echo "kestrine: another package manager is busy (an update running?); waiting for it to finish..." >&2
      said_waiting=yes
    fi
    sleep "$LockPollSeconds"
    waited=$((waited + LockPollSeconds))
  done
}

echo "kestrine: installing ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
    ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root_when_free dpkg --add-architecture i386
fi
as_root_when_free apt-get update -q
as_root_when_free env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
  --no-install-recommends "${missing[@]}"
[ -z "$said_waiting" ] || echo "kestrine: the other package manager is done; the setup went on." >&2
