/*
 * Fades a shot's line by feeding its opacity and width through tracerStep each physics step.
 */
#include "vehicles/fx_tracer.hpp"

#include "platform/component_registry.hpp"
#include "platform/game_object.hpp"
#include "platform/render_components.hpp"
#include "platform/scene.hpp"
#include "vehicles/fx_rules.hpp"

void FX_tracer::start()
{
    if (auto* line = gameObject().getComponent<engine::LineRenderer>()) line->setWidth(wid);
}

void FX_tracer::fixedUpdate()
{
    auto* line = gameObject().getComponent<engine::LineRenderer>();
    // Once removal has been requested, further steps leave the line alone.
    if (!line || gameObject().destroyRequested()) return;
    engine::Color c = line->color();
    // Opacity is read back from the line's own colour, width from wid; curAl is only a copy. A
    // width of 0.11 becomes 0.099, so such a shot goes after one step.
    const TracerFade f = tracerStep(c.a, wid);
    curAl = f.alpha;
    c.a = curAl;
    line->setColor(c);
    wid = f.width;
    line->setWidth(wid);
    if (f.gone) scene().destroy(&gameObject());
}

void FX_tracer::describe(engine::FieldTable& f) { f.field("wid", &FX_tracer::wid).field("curAl", &FX_tracer::curAl); }
