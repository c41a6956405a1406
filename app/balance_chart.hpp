#pragma once
// The balance picture of a simulation: each team's wins, and by vehicle code the share of battles
// won and the kills per death, every figure with its 95 % interval drawn as a bar through it.
#include <string>

#include "app/simulate_stats.hpp"

// The picture as an SVG document.
std::string balanceSvg(const Summary& summary, const std::string& title);
