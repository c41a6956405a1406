/*
 * Walks the model's part list, finds each part's object by path and gives it the components for
 * its paint layer and its role. The objects must already exist under root; a part that isn't found
 * is skipped.
 */
#include "assets/vehicle_effects.hpp"

#include "assets/vehicle_models.hpp"
#include "platform/game_object.hpp"
#include "platform/render_components.hpp"
#include "vehicles/fx_motion.hpp"
#include "vehicles/fx_paint.hpp"

void addVehicleEffects(engine::GameObject& root, const VehicleModelInfo& info, bool playable)
{
    for (const VehiclePartInfo& part : info.parts) {
        engine::GameObject* o = root.find(part.path);
        if (!o) continue;
        if (part.paintLayer > 0) {
            if (playable) o->addComponent<FX_tankColor>()->numCapa = part.paintLayer;
            else o->addComponent<FX_tankColor_AI>()->numCapa = part.paintLayer;
        }
        switch (part.role) {
        case VehiclePartRole::TeamLight: o->addComponent<Team_Indicator>(); break;
        case VehiclePartRole::Track: {
            auto* track = o->addComponent<FX_tank_track>();
            track->player = playable;
            track->left = part.side < 0;
            break;
        }
        case VehiclePartRole::Engine:
            // The particle system sits on the engine's glow child, so the search goes below the
            // engine and the component joins each stream's own object.
            for (auto* stream : o->getComponentsInChildren<engine::ParticleSystem>())
                stream->gameObject().addComponent<FX_hover_engine>();
            break;
        default: break;
        }
    }
    if (!playable) root.addComponent<FX_engine_sound>();
}
