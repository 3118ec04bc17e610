// The owner key on the command line: `kestrine --export-key FILE` writes
// it into a conf file, `kestrine --import-key FILE` makes a conf file's
// key the installation's, as the Options window's "Make conffile" and
// "Load conffile" do.
#pragma once

// Both work on App.CommandLine.KeyFileName with the key state loaded, and
// return the exit status (batch.h). An existing file is replaced, and a
// key other than the installation's taken, only with the user's word.
int ExportKeyToFile();
int ImportKeyFromFile();
