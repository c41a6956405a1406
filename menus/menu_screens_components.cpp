/*
 * Ties the names used in scene files to five menu components and exposes the fields a scene may
 * fill: each takes its font through infont, and topzone also takes its title and subtitle.
 */
#include "menus/menu_screens_components.hpp"

#include "menus/menu_options.hpp"
#include "menus/menu_shop.hpp"
#include "menus/menu_tutorial.hpp"
#include "menus/moneyzone.hpp"
#include "menus/topzone.hpp"
#include "platform/component_registry.hpp"

void registerMenuScreenComponents(engine::ComponentRegistry& r)
{
    r.add<topzone>("topzone")
        .field("title", &topzone::title)
        .field("subtitle", &topzone::subtitle)
        .field("infont", &topzone::infont);
    r.add<moneyzone>("moneyzone").field("infont", &moneyzone::infont);
    r.add<menu_shop>("menu_shop").field("infont", &menu_shop::infont);
    r.add<menu_options>("menu_options").field("infont", &menu_options::infont);
    r.add<menu_tutorial>("menu_tutorial").field("infont", &menu_tutorial::infont);
}
