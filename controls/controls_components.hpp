#pragma once
// Makes the battle controls and the camera rig's components known to scene files.
namespace engine {
class ComponentRegistry;
}

void registerControlsComponents(engine::ComponentRegistry& registry);
