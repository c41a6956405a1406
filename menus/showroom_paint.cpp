#include "menus/showroom_paint.hpp"

#include "platform/game_object.hpp"
#include "vehicles/vehicle_paint.hpp"
#include "vehicles/vehicle_stats.hpp"

void paintShowroomVehicle(engine::GameObject& model, int team, int skin)
{
    // The showroom wears the same paint as the battle: one table of skins, one painter.
    if (auto* stats = model.getComponent<vehicle_stats>()) stats->vehicleTeam = team;
    paintVehicle(model, skin, team);
}
