#pragma once
// The spawning rules as plain functions: the bots' tiers, the vehicle a bot gets, the skin each
// team wears, the choice of a free spawn point and the resource paths of the vehicle models.
// spawn_manager and spawner are the wrappers that create the vehicles in the scene.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class RandomStream;
}

// One tier per spawn index (the same entry serves both teams): the player's tier, and from tier 2
// up one entry in three moved a tier down or up at even odds.
std::vector<int> makeTiers(int playerTier, int spawnCount, engine::RandomStream& random);

// The catalog's vehicles of a tier; any tier outside 1..4 reads the tier-5 list.
const std::vector<std::string>& vehiclesOfTier(int tier);

// A bot's vehicle of a tier, drawn at even odds among the tier's vehicles that are not premium.
// "t1" when a tier list has none (a damaged catalog).
std::string randomBotVehicle(int tier, engine::RandomStream& random);

// The skin a team's bots wear, from the player's stored skin made sound (0..7): skin 0 for all when
// the player wears 0, else the player's skin for the player's team and one of two for the other.
int botSkin(int playerSkin, int team, int playerTeam, engine::RandomStream& random);

// A spawn index drawn at even odds among the free ones; nullopt when every one is busy.
std::optional<int> pickFreeSpawn(const std::vector<bool>& isFree, engine::RandomStream& random);

// "prefabs/vehicle/<code>/<model>", model "playable" or "AI".
std::string vehiclePath(std::string_view code, std::string_view model);

// The model name of a vehicle object: its name without any "(Clone)".
std::string modelNameOf(std::string objectName);
