#pragma once
// Runs the real zolt program as a player's shell would, and keeps what it said.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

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

// A script of tests/e2e by its file name, quoted for the command line.
inline std::string script(const char* name) { return std::string("'") + ZOLT_SOURCE_DIR + "/tests/e2e/" + name + "'"; }

// Every JSON line the program printed (the script's dumps and answers), in order.
inline std::vector<nlohmann::json> dumps(const std::string& out)
{
    std::vector<nlohmann::json> all;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("{")) all.push_back(nlohmann::json::parse(line));
    return all;
}

} // namespace test_support
