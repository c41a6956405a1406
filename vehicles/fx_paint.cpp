/*
 * Puts skins and team colours on single parts through the shared paint functions. In each
 * component a flag settles who paints first: an explicit wear or show made before the first frame
 * keeps start from painting over it, and a bot part stops listening to setUniform once painted.
 */
#include "vehicles/fx_paint.hpp"

#include "platform/component_registry.hpp"
#include "platform/game_object.hpp"
#include "state/zolt.hpp"
#include "vehicles/vehicle_paint.hpp"
#include "vehicles/vehicle_stats.hpp"

void FX_tankColor::start()
{
    if (!m_worn) paintPart(gameObject(), Zolt::playerSkin, numCapa);
}

void FX_tankColor::wear(int skin)
{
    paintPart(gameObject(), skin, numCapa);
    m_worn = true;
}

// Does not count as worn: start still paints the player's skin over a colour set before it.
void FX_tankColor::setColor(float Rc, float Gc, float Bc) { setPartColor(gameObject(), Rc, Gc, Bc); }

void FX_tankColor::describe(engine::FieldTable& f) { f.field("numCapa", &FX_tankColor::numCapa); }

void FX_tankColor_AI::setUniform(int uniform)
{
    if (!waiting) return;
    paintPart(gameObject(), uniform, numCapa);
    waiting = false;
}

void FX_tankColor_AI::wear(int skin)
{
    paintPart(gameObject(), skin, numCapa);
    waiting = false;
}

void FX_tankColor_AI::setColor(float Rc, float Gc, float Bc) { setPartColor(gameObject(), Rc, Gc, Bc); }

void FX_tankColor_AI::describe(engine::FieldTable& f)
{
    f.field("numCapa", &FX_tankColor_AI::numCapa).field("waiting", &FX_tankColor_AI::waiting);
}

void Team_Indicator::show(int team)
{
    showTeamOn(gameObject(), team);
    m_shown = true;
}

void Team_Indicator::start()
{
    if (m_shown) return;
    const auto* stats = gameObject().getComponentInParent<vehicle_stats>();
    // With no vehicle above it, the light shows team 0.
    showTeamOn(gameObject(), stats ? stats->vehicleTeam : 0);
}
