#!/usr/bin/env bash
# Runs one scenario of the Windows program under Wine, with its own copy of
# the prepared prefix on a private Xvfb display (see lib.sh).
#   run.sh SCENARIO    (a name in ../e2e/scenarios/ or scenarios/, or a
#                       script's path)
here=$(cd "$(dirname "$0")" && pwd)
case $1 in
    */*) scenarioFile=$1 ;;
    *) scenarioFile=$here/../e2e/scenarios/$1.sh
       [ -f "$scenarioFile" ] || scenarioFile=$here/scenarios/$1.sh ;;
esac
[ -f "$scenarioFile" ] || { echo "FAIL: no scenario '$1'" >&2; exit 1; }
Scenario=$(basename "$scenarioFile" .sh)

# shellcheck source=lib.sh
source "$here/lib.sh"
wine_test_begin
# shellcheck disable=SC1090
source "$scenarioFile"
