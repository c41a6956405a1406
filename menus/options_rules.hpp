#pragma once
// The options screen's steps as plain functions: the five sizes of the on-screen controls, their
// captions, and the opacity in fifths. A stored size outside the five steps shows as the largest
// and no button moves it, so a hand-edited save never turns into a size the controls were not
// laid out for.
#include <string>

namespace options_rules {

// "1/5" for 0.3 up to "5/5" for 0.5, and "5/5" for any other value.
std::string sizeCaption(float controllerSize);
// One step smaller or larger; an unknown value stays as it is.
float sizeDown(float controllerSize);
float sizeUp(float controllerSize);
// Opacity in steps of 0.2, kept within 0..1.
float opacityDown(float alpha);
float opacityUp(float alpha);
// The opacity as a whole per cent with its sign, "60%".
std::string opacityCaption(float alpha);

} // namespace options_rules
