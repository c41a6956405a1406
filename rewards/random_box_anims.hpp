#pragma once
// The reward box's opening, on the box named "boxBoss": the spin stops, the lid is blasted off,
// and for hexes and vehicles the sides blow away a moment later to show the prize; a box of
// triangles bursts into a fountain of them instead, and a big one rains them a second later.
#include <memory>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/object_handle.hpp"

namespace engine {
struct AudioClip;
class FieldTable;
}

class randomBoxAnims : public engine::Component {
public:
    randomBoxAnims();

    std::string prize;                       // a vehicle code, "1" for hexes, "big" or "small"
    engine::ObjectHandle font;               // the fountain of a triangle box
    engine::ObjectHandle rain;               // the rain of a big triangle box
    engine::ObjectHandle hexes;              // gives the one hex of a hex box
    engine::ObjectHandle boxTop;             // the lid, held still until the box opens
    std::vector<engine::ObjectHandle> boxSides; // the side walls, held still until the box bursts
    std::shared_ptr<engine::AudioClip> openBoxSfx;
    float forceMul = 190.f;                  // blast strength

    void start() override;

    // Opens the box on the tap: the lid flies, and what follows depends on the prize.
    void openBox();
    // The sides blow away and the hex or the vehicle appears.
    void boxgoesBoom();
    // The big box's second burst of triangles.
    void makeitRain();
    // The vehicle won, once the sides are gone.
    engine::ObjectHandle shownVehicle() const { return m_vehicle; }

    static void describe(engine::FieldTable& fields);

private:
    void bang();
    bool m_opened = false;
    engine::ObjectHandle m_vehicle;
};
