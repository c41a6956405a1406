#pragma once
// What a tank's track belts read from its driving (the player's player_tank_movement and a bot's
// AI_tank_movement both offer it): the last throttle and steer they applied, and the bot's
// current drive force.
#include "vehicles/fx_rules.hpp"

class TrackDriver {
public:
    virtual ~TrackDriver() = default;
    // The driving's last values; a player's tank leaves movSpeed at its default.
    virtual TrackDrive trackDrive() const = 0;
};
