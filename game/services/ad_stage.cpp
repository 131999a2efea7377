// AdStage: the layer, the placeholder banners and the card.
#include "game/services/ad_stage.hpp"

#include "engine/button.hpp"
#include "engine/collider.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "engine/world.hpp"
#include "game/services/ad_card.hpp"

#include <algorithm>
#include <limits>

namespace game {

namespace {
constexpr int kBannerOrder = 900;
constexpr int kCardOrder = 1000;

// What a placeholder banner knows of itself; the stage shows it once it is both shown and loaded.
class BannerSlot : public engine::Component {
  public:
    static constexpr std::string_view type_name = "BannerSlot";
    bool top = false;
    bool shown = false;
    // Infinity means no load time is set yet: no clock reaches it, so a banner that is shown first
    // stays hidden until set_banner_loads_at gives a real time.
    double loads_at = std::numeric_limits<double>::infinity();
};
} // namespace

// Finds the stage or makes it. Because the layer is kept across loads, a later scene gets the same
// stage back, with its recorded calls and handle count.
AdStage& AdStage::in(engine::World& world) {
    if (AdStage* stage = find_in(world)) return *stage;
    engine::Object& layer = world.create(kLayerName);
    world.keep_across_loads(layer);
    world.set_overlay(layer);
    return layer.add<AdStage>();
}

// A layer already being destroyed is passed over, so in() builds a new one instead of handing out
// a stage about to vanish. Null when there is none.
AdStage* AdStage::find_in(const engine::World& world) {
    for (engine::Object* root : world.roots())
        if (root->name() == kLayerName && !root->destroying())
            if (auto* stage = root->get<AdStage>()) return stage;
    return nullptr;
}

// Builds the card and its parts once, as children of the layer; open_card later only switches
// pictures and text. The draw orders stack from banners at 900 through card art at 1000 and label
// at 1001 to the close button at 1002.
void AdStage::awake() {
    engine::World& w = world();
    // Made active, and its AdCard added last, so that everything on it starts before the card
    // puts itself away (AdCard::start).
    engine::Object& card = w.create(kCardName, &transform());
    auto& art = card.add<engine::Sprite>();
    art.image = "ad_card.svg";
    art.order = kCardOrder;

    // The picture and the "AD" keep their own shape on the stretched backdrop; drawn after it at
    // the same order, as its child.
    engine::Object& content = w.create(kContentName, &card.transform());
    auto& picture = content.add<engine::Sprite>();
    picture.image = "ad_content.svg";
    picture.order = kCardOrder;

    engine::Object& store = w.create(kStoreName, &card.transform());
    auto& store_picture = store.add<engine::Sprite>();
    store_picture.image = "store_content.svg";
    store_picture.order = kCardOrder;

    engine::Object& label = w.create(kLabelName, &card.transform());
    auto& text = label.add<engine::Text>();
    text.size = 0.45f;
    text.order = kCardOrder + 1;

    engine::Object& close = w.create(kCloseName, &card.transform());
    auto& cross = close.add<engine::Sprite>();
    cross.image = "btn_close.svg";
    cross.order = kCardOrder + 2;
    cross.size = {0.8f, 0.8f};
    // A little larger than the 0.8 picture, so a tap just past its edge still counts.
    close.add<engine::BoxCollider>().size = {0.9f, 0.9f};
    auto& button = close.add<engine::Button>();
    // The button finds its method by name on the card object, so this string must match the one
    // AdCard::describe registers.
    button.target = card.ref();
    button.method = "close";

    auto& c = card.add<AdCard>();
    c.label = label.ref();
    c.close_button = close.ref();
    c.content = content.ref();
    c.store_content = store.ref();
    card_ = card.ref();
}

// Places the banners anew on each update, since a view change or a load time running out reaches
// them through no other call. The card is a child of the layer too; having no BannerSlot, it is
// skipped.
void AdStage::update(float) {
    for (engine::Transform* child : transform().children())
        if (child->object().get<BannerSlot>()) place_banner(child->object());
}

// Takes the shortest wait among banners that are shown but not yet loaded. At time 10, with load
// times 12 and 15, the answer is 2; hidden or loaded banners don't count, and with none waiting it
// is kForever.
double AdStage::quiet_for() const {
    double quiet = kForever;
    for (const engine::Transform* child : transform().children())
        if (const auto* slot = child->object().get<BannerSlot>();
            slot && slot->shown && slot->loads_at > world().time())
            quiet = std::min(quiet, slot->loads_at - world().time());
    return quiet;
}

// The trace line is written first because the call is moved into the record at the end. A zero
// handle, an empty detail and an unset child-directed tag are left out of the line, so an unset
// tag can be told from false.
void AdStage::note(AdCall c) {
    auto line = world().trace().event("ad");
    line.str("sdk", c.call);
    if (c.handle) line.num("handle", c.handle);
    if (!c.detail.empty()) line.str("detail", c.detail);
    if (c.request && c.request->tag_for_child_directed_treatment)
        line.flag("child_directed", *c.request->tag_for_child_directed_treatment);
    calls.push_back(std::move(c));
}

std::size_t AdStage::count(std::string_view call) const {
    std::size_t n = 0;
    for (const AdCall& c : calls) n += c.call == call;
    return n;
}

// Starts inactive and stays so until place_banner finds it both shown and loaded; the two setters
// may come in either order.
engine::Object& AdStage::make_banner(bool top) {
    engine::Object& banner = world().create(kBannerName, &transform());
    banner.set_active(false);
    auto& art = banner.add<engine::Sprite>();
    art.image = "banner_ad.svg";
    art.order = kBannerOrder;
    banner.add<BannerSlot>().top = top;
    return banner;
}

void AdStage::set_banner_shown(engine::Object& banner, bool shown) {
    banner.require<BannerSlot>().shown = shown;
    place_banner(banner);
}

void AdStage::set_banner_loads_at(engine::Object& banner, double time) {
    banner.require<BannerSlot>().loads_at = time;
    place_banner(banner);
}

void AdStage::place_banner(engine::Object& banner) const {
    const auto& slot = banner.require<BannerSlot>();
    const engine::Vec2 half = world().view_half();
    auto& art = banner.require<engine::Sprite>();
    art.size = {2 * half.x, AdStage::kBannerHeight};
    // The centre sits half a banner inside the edge: with a half height of 3 and a banner of 0.5,
    // y is 2.75 at the top and -2.75 at the bottom.
    const float y = half.y - AdStage::kBannerHeight / 2;
    banner.transform().set_local_position({0, slot.top ? y : -y, 0});
    const bool visible = slot.shown && world().time() >= slot.loads_at;
    if (banner.active_self() != visible) banner.set_active(visible);
}

bool AdStage::card_open() const {
    const engine::Object* card = card_.get();
    const auto* c = card ? card->get<AdCard>() : nullptr;
    return c && c->open;
}

void AdStage::open_card(const std::string& key, const std::string& arg, std::function<void()> on_close,
                        Picture picture) {
    // With a card already open, the new request ends here and its on_close is not kept or called.
    if (card_open()) return;
    engine::Object& card = *card_;
    auto& c = card.require<AdCard>();
    if (engine::Object* ad = c.content.get()) ad->set_active(picture == Picture::Ad);
    if (engine::Object* store = c.store_content.get()) store->set_active(picture == Picture::Store);
    c.on_close = std::move(on_close);
    c.label->require<engine::Text>().set_key(key, arg);
    c.open = true;
    card.set_active(true);
    // Fitted at once, after the label has its new text, so the card needn't wait for its next
    // update to match the view. AdCard::close later undoes the modal state set below and runs the
    // stored callback.
    c.fit();
    world().set_modal(&card);
}

} // namespace game
