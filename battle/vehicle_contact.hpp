#pragma once
// Which battle vehicle touches a volume: the capture points and the reactor count vehicles, not
// colliders, and leave wrecks, effects and the map's own pieces out.
namespace engine {
class Collider;
}
class vehicle_stats;

// The vehicle in play a collider belongs to: the root of its object when that root is tagged
// "BOT" or "player" and has not been destroyed; nullptr for anything else.
vehicle_stats* vehicleInPlayOf(engine::Collider& collider);
