/*
 * Moves the control size along a fixed table and the opacity by fifths, returning the new value
 * for the caller to store.
 */
#include "menus/options_rules.hpp"

#include <algorithm>
#include <cmath>

namespace options_rules {

namespace {
// Compared exactly: these are the values the buttons write.
constexpr float kSizes[] = {0.3f, 0.35f, 0.4f, 0.45f, 0.5f};
constexpr int kSteps = 5;

int stepOf(float size)
{
    for (int i = 0; i < kSteps; ++i)
        if (size == kSizes[i]) return i;
    return -1;
}
} // namespace

std::string sizeCaption(float controllerSize)
{
    const int i = stepOf(controllerSize);
    return std::to_string(i < 0 ? kSteps : i + 1) + "/5";
}

float sizeDown(float controllerSize)
{
    const int i = stepOf(controllerSize);
    // Index 0 and the -1 of an unknown size both fail this test, so 0.35 becomes 0.3 and 0.3
    // stays.
    return i > 0 ? kSizes[i - 1] : controllerSize;
}

float sizeUp(float controllerSize)
{
    const int i = stepOf(controllerSize);
    return i >= 0 && i < kSteps - 1 ? kSizes[i + 1] : controllerSize;
}

float opacityDown(float alpha) { return std::max(alpha - 0.2f, 0.0f); }

float opacityUp(float alpha) { return std::min(alpha + 0.2f, 1.0f); }

// Repeated float steps can land just under a whole per cent, which plain truncation would show one
// too low.
std::string opacityCaption(float alpha) { return std::to_string(int(std::lround(alpha * 100))) + "%"; }

} // namespace options_rules
