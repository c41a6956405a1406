#include "vehicles/spider_leg_light.hpp"

#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "state/battle_values.hpp"
#include "state/zolt.hpp"

void spider_leg_light::start()
{
    auto* renderer = gameObject().getComponent<engine::MeshRenderer>();
    if (!renderer) return;
    // The team the player plays in: a stored team that is neither 1 nor 2 plays red, as spawning has it.
    if (auto m = engine().resources().material(battleTeam(Zolt::playerTeam) == 1 ? "mats/RedTeam" : "mats/BlueTeam"))
        renderer->setMaterial(m);
}
