#pragma once
// The shield bubble of a vehicle: it grows from its parent's origin and fades in to half
// opacity while the shield mod runs, then fades out as it shrinks away.
#include "platform/component.hpp"
#include "platform/types.hpp"

class FX_shield : public engine::Component {
public:
    engine::Vec3 localiniPos{0};
    engine::Vec3 iniSize{1};
    engine::Vec3 targetpos{0};
    float LerpAlpha = 0.0f;
    float TargetAlpha = 0.0f;

    // Shows the bubble (the shield is up).
    void ActivateSHields();
    // Lets the bubble fade and shrink away.
    void DeactivateSHields();

    void start() override;
    void update() override;
};
