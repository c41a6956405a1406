#pragma once
// The first-run tutorial's rules: when it runs, which picture of the battle screen each starting
// vehicle shows, and the callouts that label that picture. Positions are in layout units from the
// screen's centre line (x) and its top (y).
#include <span>
#include <string>

namespace first_run {

// The tutorial runs on a first start and whenever no vehicle was chosen and saved. The marker is
// read as a number, whatever form it was stored in; absent reads 0.
bool mustRun(double firstRunMarker, const std::string& playerVehicle);

// "gui/first/tank" for "t1", "gui/first/hover" for "h1", "" for anything else (page 2 stays empty).
std::string pictureFor(const std::string& playerVehicle);

enum class Page { Tank, Hover, Both };

struct Callout {
    const char* text;
    float x, y, width; // x from the screen's centre, in layout units
    Page page;
};

// Every callout, in drawing order.
std::span<const Callout> callouts();
// Whether a callout belongs on the page of this vehicle.
bool showsOn(const Callout& c, const std::string& playerVehicle);

} // namespace first_run
