/*
 * Decides from the saved marker and vehicle code whether the tutorial runs, which picture it shows
 * and which labels lie on that picture. The picture and the label filter both test for the codes
 * t1 and h1, so a further starting vehicle needs a branch in each.
 */
#include "menus/first_run_rules.hpp"

namespace first_run {

namespace {
const Callout kCallouts[] = {
    {"accelerate and turn", -6.8f, 8.f, 3.5f, Page::Tank},
    {"turret control", 3.1f, 8.f, 2.65f, Page::Tank},
    {"movement", -5.8f, 8.f, 2.f, Page::Hover},
    {"turn", 3.9f, 8.f, 1.f, Page::Hover},
    {"use mod", 2.5f, 5.5f, 1.5f, Page::Both},
    {"fire", 4.5f, 5.5f, 1.f, Page::Both},
    {"player armor", 2.1f, 1.5f, 3.f, Page::Both},
    {"targetted enemy's armor", 2.1f, 2.9f, 4.1f, Page::Both},
    {"targetted enemy", -1.5f, 4.75f, 3.f, Page::Both},
    {"score", -2.9f, 2.f, 1.f, Page::Both},
};
} // namespace

bool mustRun(double firstRunMarker, const std::string& playerVehicle)
{
    return firstRunMarker == 0 || playerVehicle.empty();
}

std::string pictureFor(const std::string& playerVehicle)
{
    if (playerVehicle == "t1") return "gui/first/tank";
    if (playerVehicle == "h1") return "gui/first/hover";
    return "";
}

std::span<const Callout> callouts() { return kCallouts; }

// Page::Both differs from either excluded page and so passes both tests: t1 gets eight of the ten
// callouts.
bool showsOn(const Callout& c, const std::string& playerVehicle)
{
    if (playerVehicle == "t1") return c.page != Page::Hover;
    if (playerVehicle == "h1") return c.page != Page::Tank;
    return false;
}

} // namespace first_run
