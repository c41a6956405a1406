#pragma once
// Stored settings as a battle uses them. A damaged or hand-edited store can hold any number or
// text; a battle reads these instead, so a bad value plays as a sound one and the store itself
// is left as it was (the player's menus may still show and fix it).
#include <string>

// The team the player fights for: 1 red or 2 blue; anything else plays as red.
int battleTeam(int storedTeam);
// A skin index 0..7; anything else plays as skin 0.
int battleSkin(int storedSkin);
// A vehicle code of the catalog; "" or an unknown code plays as "t1".
std::string battleVehicle(const std::string& storedCode);
// The difficulty level held to 0..2.
int battleDifficulty(int storedLevel);
// The equipped mod kind 1..4, or 0 (no mod) for anything else.
int battleMod(int storedKind);
// True when one of the tier lists holds the code.
bool isCatalogCode(const std::string& code);
