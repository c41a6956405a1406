#pragma once
// Runs the real zolt program as a player's shell would, and keeps what it said.
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "tests/support/temp_dir.hpp"

namespace test_support {

struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs zolt with the given arguments (already quoted where needed) and an optional environment prefix.
inline Outcome zolt(const std::string& args, const TempDir& tmp, const std::string& env = "")
{
    const auto outFile = tmp / "stdout.txt", errFile = tmp / "stderr.txt";
    const std::string cmd = env + " '" + std::string(ZOLT_BINARY) + "' " + args + " >'" + outFile.string() + "' 2>'" +
                            errFile.string() + "'";
    const int status = std::system(cmd.c_str());
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readBytes(outFile);
    r.err = readBytes(errFile);
    return r;
}

inline std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

} // namespace test_support
