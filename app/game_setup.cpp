#include "app/game_setup.hpp"

#include "assets/materials.hpp"
#include "assets/sound_synth.hpp"
#include "flow/flow_components.hpp"
#include "platform/engine.hpp"
#include "platform/platform_components.hpp"
#include "platform/resources.hpp"

void setupGame(engine::Engine& e)
{
    engine::registerPlatformComponents(e.registry());
    registerFlowComponents(e.registry());
    e.resources().addClipProvider([](std::string_view path) { return synthesizeClip(path); });
    e.resources().addMaterialProvider([](std::string_view path) { return makeMaterial(path); });
}
