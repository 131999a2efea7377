// The ads locator: a factory that the desktop leaves at the local stand-ins.
#include "game/services/ad_services.hpp"

#include "game/services/local_ads.hpp"

namespace game {

namespace {
AdServicesFactory& factory() {
    static AdServicesFactory f;
    return f;
}
} // namespace

std::unique_ptr<AdServices> make_ad_services(engine::World& world) {
    if (const auto& f = factory()) return f(world);
    return make_local_ad_services(world);
}

void set_ad_services_factory(AdServicesFactory f) {
    factory() = std::move(f);
}

void reset_ad_services() {
    factory() = nullptr;
    local_ad_options() = {};
}

} // namespace game
