/*
 * Spawns the visible parts of a shot from prefabs. A tracer is made first with its line starting
 * at point 0, and its end, point 1, is set later when the landing place is known, so the caller
 * keeps the pointer between the two calls. The flash and the blast are spawned and not kept.
 */
#include "vehicles/gun_effects.hpp"

#include "platform/game_object.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "vehicles/gun_links.hpp"

namespace gun {

namespace {

engine::LineRenderer* lineOf(engine::GameObject* tracer)
{
    // A null tracer gives no line, so endTracer accepts the nullptr of a failed makeTracer.
    auto* line = tracer ? tracer->getComponentInChildren<engine::LineRenderer>() : nullptr;
    if (line && line->positionCount() < 2) line->setPositionCount(2);
    return line;
}

} // namespace

engine::GameObject* makeTracer(engine::Resources& resources, float width, engine::Vec3 from)
{
    engine::GameObject* tracer = resources.instantiate("prefabs/gunTracer");
    if (!tracer) return nullptr;
    if (auto* fx = tracer->getComponent<ShotTracer>()) fx->setWidth(width);
    if (auto* line = lineOf(tracer)) {
        line->setWidth(width);
        line->setPosition(0, from);
    }
    return tracer;
}

void endTracer(engine::GameObject* tracer, engine::Vec3 to)
{
    if (auto* line = lineOf(tracer)) line->setPosition(1, to);
}

void muzzleFlash(engine::Resources& resources, const engine::GameObject& muzzle)
{
    resources.instantiate("prefabs/gunFire", muzzle.position(), muzzle.rotation());
}

void explosion(engine::Resources& resources, engine::Vec3 at)
{
    resources.instantiate("prefabs/explosion", at, engine::Quat(1, 0, 0, 0));
}

} // namespace gun
