#!/usr/bin/env bash
# Takes a picture of each window of the Linux program, as the window
# manager frames it, on a private display.
#   screenshots.sh PROGRAM FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$2"
KESTRINE_SHOTS=$(realpath "$2") bash "$here/run.sh" "$1" "$here/take_screenshots.sh"
