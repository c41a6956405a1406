/*
 * Ties each flow component to the name scene files use for it, together with the fields they may
 * set.
 */
#include "flow/flow_components.hpp"

#include "flow/music_manager.hpp"
#include "flow/scene_loader.hpp"
#include "flow/splash.hpp"
#include "flow/utility_components.hpp"
#include "platform/component_registry.hpp"

void registerFlowComponents(engine::ComponentRegistry& r)
{
    r.add<splash>("splash").field("infont", &splash::infont);
    r.add<SceneLoader>("SceneLoader").field("infont", &SceneLoader::infont);
    // maxVolume is not offered as a field, since MusicManager takes it from its audio source when
    // it starts; a value set by a scene would be overwritten.
    r.add<MusicManager>("MusicManager")
        .field("menuMusic", &MusicManager::menuMusic)
        .field("rewardMusic", &MusicManager::rewardMusic)
        .field("battleMusic", &MusicManager::battleMusic);
    r.add<autoCleaner>("autoCleaner");
    r.add<selfDestroy>("selfDestroy").field("timeToDie", &selfDestroy::timeToDie);
    r.add<Hider>("Hider");
    r.add<antiFog>("antiFog");
    r.add<SFX_miniFadeOut>("SFX_miniFadeOut").field("timeToLower", &SFX_miniFadeOut::timeToLower);
}
