#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// `zolt simulate …`: plays many headless battles in child processes and sums them up (the
// balance simulator). Returns the exit code: 0 when it ran (crashed battles are named in the
// summary), 2 for a bad option or scene, 1 when it could not run at all.
int runSimulateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
