#include "menus/garage_link.hpp"

#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/input.hpp"
#include "platform/scene.hpp"

namespace {

// Until the garage's own menu stands on the rig, a stand-in keeps its screen state and its Escape
// latch; it does nothing else.
class GarageStandIn : public engine::Component {
public:
    GarageStandIn() { ZOLT_CALLABLE(potmirarEsc); }
    int situation = garage_link::kMainScreen;
    bool miraEsc = true;
    void potmirarEsc() { miraEsc = true; }
};

GarageStandIn& garage(engine::GameObject& rig)
{
    if (auto* g = rig.getComponent<GarageStandIn>()) return *g;
    return *rig.addComponent<GarageStandIn>();
}

} // namespace

namespace garage_link {

int situation(engine::GameObject& rig)
{
    const auto* g = rig.getComponent<GarageStandIn>();
    return g ? g->situation : kMainScreen;
}

void setSituation(engine::GameObject& rig, int state) { garage(rig).situation = state; }

bool takeEscape(engine::GameObject& rig)
{
    GarageStandIn& g = garage(rig);
    if (!g.miraEsc || !rig.scene().engine()->input().getKey("escape")) return false;
    disarmEscape(rig);
    return true;
}

void disarmEscape(engine::GameObject& rig)
{
    GarageStandIn& g = garage(rig);
    g.miraEsc = false;
    g.cancelInvoke(&GarageStandIn::potmirarEsc);
    g.invoke(&GarageStandIn::potmirarEsc, 0.75f);
}

void setCamToTank(engine::GameObject& rig, const std::string& code)
{
    // The showroom answers to its name; until it stands on the rig nothing is shown.
    (void)rig;
    (void)code;
}

void refreshTreeColours(engine::Scene& scene)
{
    scene.forEachLive([](engine::Component& c) {
        if (c.typeName() == "teamIndicatorTree") c.callByName("refreshColor");
    });
}

} // namespace garage_link
