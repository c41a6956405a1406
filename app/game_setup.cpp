/*
 * Fits out a bare engine in two passes: component types go into its registry, so that scenes can
 * name them, then providers for sounds, materials, models, pictures and maps go into its
 * resources. No scene is loaded here, so callers run it on a new engine before they load one. The
 * clip provider and its generators keep a pointer to the engine's build cache and rely on that
 * cache outliving them.
 */
#include "app/game_setup.hpp"

#include <algorithm>

#include "ai/ai_components.hpp"
#include "assets/control_pictures.hpp"
#include "assets/effect_prefabs.hpp"
#include "assets/first_run_demo.hpp"
#include "assets/map_builder.hpp"
#include "assets/map_pictures.hpp"
#include "assets/materials.hpp"
#include "assets/menu_pictures.hpp"
#include "assets/sound_synth.hpp"
#include "assets/target_pictures.hpp"
#include "assets/vehicle_models.hpp"
#include "platform/audio_clip.hpp"
#include "battle/battle_components.hpp"
#include "controls/controls_components.hpp"
#include "controls/input_main.hpp"
#include "platform/component_registry.hpp"
#include "flow/flow_components.hpp"
#include "menus/menu_screens_components.hpp"
#include "menus/menu_components.hpp"
#include "platform/engine.hpp"
#include "platform/platform_components.hpp"
#include "platform/resources.hpp"
#include "rewards/reward_box_prefab.hpp"
#include "rewards/reward_components.hpp"
#include "vehicles/vehicle_components.hpp"

void setupGame(engine::Engine& e, const GameSettings& settings)
{
    engine::registerPlatformComponents(e.registry());
    registerFlowComponents(e.registry());
    registerVehicleComponents(e.registry());
    registerBattleComponents(e.registry());
    registerControlsComponents(e.registry());
    registerMenuScreenComponents(e.registry());
    registerMenuComponents(e.registry());
    registerAiComponents(e.registry());
    registerRewardComponents(e.registry());
    // The flag is set as each InputMain is built, so it holds in scene after scene with nothing to
    // set again.
    if (settings.autopilot) {
        // Every battle's controls hand the player's vehicle to the autopilot.
        InputMain::describe(e.registry().addFactory("InputMain", [] {
            auto controls = std::make_unique<InputMain>();
            controls->autopilot = true;
            return controls;
        }));
    }
    // The lambdas below outlive this call, so they copy this pointer; a reference to the local
    // variable would dangle.
    engine::BuildCache* cache = &e.buildCache();
    e.resources().addClipProvider([cache](std::string_view path) -> std::shared_ptr<engine::AudioClip> {
        if (!path.starts_with("music/") || clipKept(path)) return keptClip(path, cache);
        // Music loops take a few milliseconds each to make: make them when they first play.
        const auto names = synthesizedClipNames();
        // An unknown name is turned down now, because the generator runs too late to do so: it
        // dereferences what keptClip returns without a test.
        if (std::find(names.begin(), names.end(), path) == names.end()) return nullptr;
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = std::string(path);
        // The generator copies the name instead of holding the shared_ptr, which would make the
        // clip own itself and never be freed.
        clip->generator = [name = clip->name, cache] { return keptClip(name, cache)->samples; };
        return clip;
    });
    e.resources().addMaterialProvider([](std::string_view path) { return makeMaterial(path); });
    e.resources().addPhysicMaterialProvider([](std::string_view path) { return makePhysicMaterial(path); });
    addVehicleModels(e.resources());
    addEffectPrefabs(e.resources());
    addRewardBoxPrefab(e.resources());
    addControlPictures(e.resources(), &e.buildCache());
    addTargetPictures(e.resources());
    addMenuPictures(e.resources());
    addFirstRunDemo(e.resources());
    MapBuilder::registerWith(e.resources(), e.buildCache());
    addMapPictures(e.resources(), e.buildCache());
}
