// zolt: a 3D vehicle battle game. The command line picks the game or one of its tools.
#include <iostream>
#include <string>
#include <vector>

#include "app/game_loop.hpp"
#include "app/inspect_command.hpp"
#include "app/options.hpp"
#include "app/prefs_command.hpp"
#include "app/simulate_battle.hpp"
#include "app/simulate_command.hpp"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "prefs")
        return runPrefsCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
    if (!args.empty() && args[0] == "simulate")
        return runSimulateCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
    // One battle of a simulation, started by `zolt simulate` in a process of its own.
    if (!args.empty() && args[0] == "simulate-battle")
        return runSimulatedBattle(std::vector<std::string>(args.begin() + 1, args.end()), std::cerr);
    if (!args.empty() && args[0] == "inspect")
        return runInspectCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);

    std::string error;
    auto options = parseOptions(args, error);
    if (!options) {
        std::cerr << "zolt: " << error << "\n" << kUsage;
        return 2;
    }
    if (options->help) {
        std::cout << kUsage;
        return 0;
    }
    return runGame(*options);
}
