#pragma once
// A kill volume where a vehicle can fall (a pit, under the map). For now it only marks the volume
// (no fields, so no source file yet); destroying the vehicles inside comes with the death rules.
#include "platform/component.hpp"

class deathtrigger : public engine::Component {};
