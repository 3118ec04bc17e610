#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kestrine
# need, when they are missing. Needs root or sudo for that.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libgtest-dev libbenchmark-dev
  # the Linux stand-in's writes behind (io_uring)
  liburing-dev
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386 fonts-wine
  xvfb xauth xdotool x11-utils imagemagick
  # The Linux program's windows, and its tests under Xvfb: a D-Bus session,
  # the accessibility bus to read the windows back, a small window manager.
  libgtk-3-dev dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  openbox
  # the fuzzing build (build/fuzz): clang and its libFuzzer runtime
  clang libclang-rt-14-dev
)
# The Linux desktop: the MIME database, desktop entries and their tools,
# which the install and the association refresh and the tests ask.
packages+=(
  shared-mime-info desktop-file-utils xdg-utils libglib2.0-bin
  gtk-update-icon-cache
)

missing=()
for package in "${packages[@]}"; do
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

echo "kestrine: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q \
  --no-install-recommends "${missing[@]}"
