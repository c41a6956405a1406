#pragma once
#include "app/options.hpp"

// Runs the game as the options say; returns the process exit code.
int runGame(const Options& options);
