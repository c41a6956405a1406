// Checks one soak battle from the files its run left: the dumps on standard output and whatever
// the sanitizers wrote on standard error. Prints one line (and the faults below it) and exits 1
// when something is wrong.
// Usage: soak_check STDOUT_FILE STDERR_FILE EXIT_CODE SECONDS_BETWEEN_DUMPS LABEL [must-end]
// (must-end: the battle has to end and reach the reward scene within the run).
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/support/soak_check.hpp"

namespace {

std::string readAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

int main(int argc, char** argv)
{
    const bool mustEnd = argc == 7 && std::string(argv[6]) == "must-end";
    if (argc != 6 && !mustEnd) {
        std::cerr << "usage: soak_check STDOUT_FILE STDERR_FILE EXIT_CODE SECONDS_BETWEEN_DUMPS LABEL [must-end]\n";
        return 2;
    }
    soak::Verdict v = soak::check(readAll(argv[1]), readAll(argv[2]), std::atof(argv[4]));
    const int code = std::atoi(argv[3]);
    if (code != 0) v.faults.push_back("the run exited with " + std::to_string(code));
    if (mustEnd && !(v.ended && (v.victory || v.defeat) && v.postRun))
        v.faults.push_back("the battle did not end in VICTORY or DEFEAT and reach the reward scene");
    std::cout << (v.ok() ? "ok   " : "FAIL ") << argv[5] << ": " << v.summary() << "\n";
    return v.ok() ? 0 : 1;
}
