#pragma once
// `zolt prefs dump|set`: read and write the preferences store from the command line, for
// scripts and for fixing a player's save by hand.
#include <iosfwd>
#include <string>
#include <vector>

// Runs the words after `zolt prefs`; returns 0 on success, 2 for bad usage or values, 1 when the
// store cannot be read or written (a dump also when there is no valid store at the path: it never
// creates or changes a file).
int runPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
