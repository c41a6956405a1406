#pragma once
// The order of the opaque draws. Software GL pays for a change of shader program or of picture far
// more than for a draw (about as much as three draws that change only their uniforms), while the
// depth test spares the pixels behind what was drawn first. So opaque surfaces are drawn near to
// far, but each draw of the state just in use is taken early, out of its place, when the draws it
// passes are all clear of it: at a pixel where two surfaces lie at one depth the later wins, so
// only draws that cannot meet may change places, and the picture stays the same. Draws of models
// whose makers keep every face off the planes of the other parts' faces (the vehicles and the maps)
// may change places with each other wherever they stand.
#include <cstddef>
#include <span>
#include <vector>

#include "platform/types.hpp"

namespace engine {

struct DrawPlace {
    const void* state = nullptr; // equal exactly when two draws share their program and picture
    Vec3 centre{0};              // the sphere round the draw, in world axes
    float radius = 0;
    bool planesApart = false;    // its mesh shares no plane with an overlapping face of another such mesh
};

// The draw order for draws already sorted near to far: the indices of the draws in runs of one
// state. A draw joins the run of its state started before it when its sphere is clear of every
// draw it passes (or both are planes apart); a run starts at the nearest draw not yet drawn.
std::vector<size_t> drawRuns(std::span<const DrawPlace> draws);

} // namespace engine
