#include "vehicles/spider_leg_light.hpp"

#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"

void spider_leg_light::start()
{
    auto* renderer = gameObject().getComponent<engine::MeshRenderer>();
    if (!renderer) return;
    if (auto m = engine().resources().material(Zolt::playerTeam == 1 ? "mats/RedTeam" : "mats/BlueTeam"))
        renderer->setMaterial(m);
}
