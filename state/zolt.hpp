#pragma once
// Zolt: everything the game keeps between scenes. Progress, settings, the vehicle catalog,
// the set-up of the next battle, the running battle's bookkeeping and the input state of the
// battle controls are static fields that every component reads and writes directly.
// The values declared here are the defaults (resetToDefaults puts them back). Each field also
// has one row in state/zolt_fields.cpp, which names it for the dump and gives a saved field its
// key in the progress file.
#include <array>
#include <string>
#include <vector>

#include "platform/object_handle.hpp"

namespace engine {
class GameObject;
}

class Zolt {
public:
    Zolt() = delete;

    // --- progress and settings ---------------------------------------------------------
    static inline int playerTeam = 1;                           // 1 red, 2 blue
    static inline std::string playerVehicle = "";               // vehicle code, "" until the first pick
    static inline std::array<int, 4> playerSpecialInventory = {0, 0, 0, 0}; // stock of mod kind k at k - 1
    static inline int playerSpecialEquipped = 0;                // mod kind taken into battle, 0 none
    static inline int tris_current = 4000;                      // common currency
    static inline int hexes_current = 2;                        // rare currency
    static inline std::array<int, 2> player_tier1Owned = {2, 2};             // never saved: always owned
    static inline std::array<int, 6> player_tier2Owned = {1, 1, 1, 1, 1, 1}; // 0 locked, 1 available, 2 owned
    static inline std::array<int, 6> player_tier3Owned = {0, 0, 0, 0, 1, 1};
    static inline std::array<int, 7> player_tier4Owned = {0, 0, 0, 0, 0, 1, 1};
    static inline std::array<int, 6> player_tier5Owned = {0, 0, 0, 0, 0, 1};
    static inline int playerSkin = 0;                           // skin index 0..7
    static inline int winsWithRed = 0;
    static inline int winsWithBlu = 0;

    // --- shared vehicle tuning and the catalog -----------------------------------------
    static inline float tank_rotSpeed = 7.0f;
    static inline float tank_movSpeed = 20.0f;
    static inline float tank_reloadTime = 3.0f;                 // seconds
    static inline std::array<int, 5> tank_prices = {1000, 6000, 30000, 125000, 250000}; // tris by tier - 1
    static inline std::vector<std::string> tier1Vehs = {"t1", "h1"};
    static inline std::vector<std::string> tier2Vehs = {"tn2", "ts2", "hs2", "hn2", "pt2", "ph2"};
    static inline std::vector<std::string> tier3Vehs = {"tn3", "ts3", "hs3", "hn3", "pt3", "ph3"};
    static inline std::vector<std::string> tier4Vehs = {"tn4", "ts4", "td4", "hs4", "hn4", "pt4", "ph4"};
    static inline std::vector<std::string> tier5Vehs = {"tn5", "ts5", "td5", "hs5", "hn5", "px5"};

    // --- input state of the battle controls ----------------------------------------------
    static inline int InputLeft = 0;         // direction-pad code
    static inline int InputRight = 0;        // aim direction
    static inline bool InputFire = false;
    static inline bool InputSpecial = false;
    static inline bool InputPause = false;
    static inline float inSpecialNum = 0.0f; // number on the switched-off special button
    static inline float inFireNum = 0.0f;    // reload seconds on the switched-off fire button
    static inline bool InputShowPause = true;
    static inline bool InputShowSpecial = true;
    static inline bool InputShowFire = false;
    static inline bool InputCanMove = true;

    // --- the next battle and the running one ---------------------------------------------
    static inline int gameScoreTarget = 2;
    static inline int playerReward = 0;      // tris earned in the running battle
    // Kept across frames as handles: each reads as none once its object is gone.
    static inline std::vector<engine::ObjectHandle> aiNodes = {};
    static inline std::vector<engine::ObjectHandle> spawnersTeam1 = {};
    static inline std::vector<engine::ObjectHandle> spawnersTeam2 = {};
    static inline engine::ObjectHandle activePlayerVehicle = {};
    static inline int AISkin1 = 0;
    static inline int AISkin2 = 0;
    static inline bool isPlayerAlive = false;
    static inline int game_dif_counter = -5; // wins minus losses since the last level change
    static inline int game_diff = 1;         // difficulty level 0..2
    static inline float timeToSpawn = 8.0f;
    static inline float timeToRespawn = 5.0f;
    static inline bool volMus = true;
    static inline bool camShake = true;
    static inline float controllerAlpha = 1.0f;
    static inline float controllerSize = 0.3f;
    static inline std::string nextFreeReward = ""; // when the free reward may be taken again; "" now

    // Tier of a code by the list that holds it; unknown codes count as tier 5.
    static int getTierForTank(const std::string& code);
    // Vehicles owned, counting the two starting vehicles, for the reward box's odds.
    static int CountOfTanksOwned();
    // Owned vehicles of tier 2..5; 0 for any other tier, since tier 1 is always owned.
    static int getNumOfTierXOwned(int tier);
    // Owned premium vehicles of tiers 2..4, which unlock skins.
    static int getNumOfPremsOwned();
    // The object under a screen point (origin bottom left), for taps on the garage platforms.
    static engine::GameObject* PickObject(float x, float y);
    // Credits tris earned in the running battle.
    static void playerRewarded(int amount);
    // Moves the difficulty after a battle has added its win or loss to the counter.
    static void adjustDif();

    // Ownership state (0 locked, 1 available, 2 owned) of a code; 0 outside the catalog.
    static int getOwnageForTank(const std::string& code);
    // Sets a vehicle's state; the starting vehicles and unknown codes are left alone.
    static void setOwnageForTank(const std::string& code, int state);
    // Marks a vehicle owned and opens the next one of its line; the price is the caller's.
    static void purchaseVehicle(const std::string& code);
    // Writes the whole progress snapshot to the preferences store and makes it durable.
    static void saveALLtheThings();
    // Replaces the progress fields with the stored snapshot.
    static void loadALLtheThings();

    // Puts every field back to its first-launch value, for a fresh run and for tests.
    static void resetToDefaults();
};
