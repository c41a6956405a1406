#pragma once
// `zolt inspect SCENE [--target N]`: loads a scene headless and prints one JSON object about it
// (markers and spawn points by team, the named objects of the modes, the navigation mesh, routes
// between markers, load time), so a map maker sees at once whether bots can drive it.
#include <iosfwd>
#include <string>
#include <vector>

// Runs the words after `zolt inspect`; 0 when the scene is sound, 1 when a marker pair has no
// route, a point is off the navigation mesh or the file is malformed, 2 for bad usage or an unknown scene.
int runInspectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
