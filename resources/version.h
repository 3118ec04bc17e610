// The program's version, written here once: the version resource, the About
// window's first line, the build and the tests all take it from here.
#pragma once

#define KestrineVersionMajor 1
#define KestrineVersionMinor 0
#define KestrineVersionPatch 1
#define KestrineVersionText "1.0.1"
