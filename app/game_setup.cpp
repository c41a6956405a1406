#include "app/game_setup.hpp"

#include <algorithm>

#include "assets/control_pictures.hpp"
#include "assets/first_run_demo.hpp"
#include "assets/map_builder.hpp"
#include "assets/materials.hpp"
#include "assets/menu_pictures.hpp"
#include "assets/sound_synth.hpp"
#include "assets/vehicle_models.hpp"
#include "platform/audio_clip.hpp"
#include "battle/battle_components.hpp"
#include "controls/controls_components.hpp"
#include "flow/flow_components.hpp"
#include "menus/menu_screens_components.hpp"
#include "menus/menu_components.hpp"
#include "platform/engine.hpp"
#include "platform/platform_components.hpp"
#include "platform/resources.hpp"
#include "vehicles/vehicle_components.hpp"

void setupGame(engine::Engine& e)
{
    engine::registerPlatformComponents(e.registry());
    registerFlowComponents(e.registry());
    registerVehicleComponents(e.registry());
    registerBattleComponents(e.registry());
    registerControlsComponents(e.registry());
    registerMenuScreenComponents(e.registry());
    registerMenuComponents(e.registry());
    e.resources().addClipProvider([](std::string_view path) -> std::shared_ptr<engine::AudioClip> {
        if (!path.starts_with("music/")) return synthesizeClip(path);
        // Music loops take a few milliseconds each to make: make them when they first play.
        const auto names = synthesizedClipNames();
        if (std::find(names.begin(), names.end(), path) == names.end()) return nullptr;
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = std::string(path);
        clip->generator = [name = clip->name] { return synthesizeClip(name)->samples; };
        return clip;
    });
    e.resources().addMaterialProvider([](std::string_view path) { return makeMaterial(path); });
    e.resources().addPhysicMaterialProvider([](std::string_view path) { return makePhysicMaterial(path); });
    addVehicleModels(e.resources());
    addControlPictures(e.resources());
    addMenuPictures(e.resources());
    addFirstRunDemo(e.resources());
    MapBuilder::registerWith(e.resources());
}
