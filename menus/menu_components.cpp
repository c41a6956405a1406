/*
 * Ties the component names used in scene files to their classes and opens chosen fields for scenes
 * to fill.
 */
#include "menus/menu_components.hpp"

#include "menus/camera_placement_main.hpp"
#include "menus/map_moving_part.hpp"
#include "menus/menu_main.hpp"
#include "menus/team_indicators.hpp"
#include "platform/component_registry.hpp"

void registerMenuComponents(engine::ComponentRegistry& r)
{
    r.add<menu_main>("menu_main").field("infont", &menu_main::infont).field("red_DpadTex", &menu_main::red_DpadTex);
    r.add<camera_placement_main>("camera_placement_main").field("infont", &camera_placement_main::infont);
    r.add<teamIndicatorTree>("teamIndicatorTree");
    r.add<teamIndicatorMenu>("teamIndicatorMenu");
    // A scene can start a part mid-cycle: with TargetY at 15 and the part standing at 0,
    // fixedUpdate sets it rising.
    r.add<MapMovingPart1>("MapMovingPart1")
        .field("TargetY", &MapMovingPart1::TargetY)
        .field("targetRotY", &MapMovingPart1::targetRotY);
}
