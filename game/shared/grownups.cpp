// The grown-ups' gate and panel, built by code on their own layer.
#include "game/shared/grownups.hpp"

#include "engine/audio_source.hpp"
#include "engine/button.hpp"
#include "engine/collider.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "engine/world.hpp"
#include "game/shared/settings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace game {

namespace {
constexpr const char* kLayerName = "grownups_layer";
constexpr int kOrder = 1100; // over the ad cards: a gate asked from under a card is on top
constexpr float kDimAlpha = 0.35f;
constexpr float kRestingAlpha = 0.12f; // a resting gate's dots: there, but not for now
constexpr engine::Color kDotColors[GrownUpsGate::kDots] = {
    {0.94f, 0.33f, 0.31f, 1}, {0.29f, 0.62f, 0.94f, 1}, {0.96f, 0.71f, 0.25f, 1}, {0.48f, 0.78f, 0.49f, 1}};
constexpr engine::Color kSwitchOn{0.48f, 0.78f, 0.49f, 1}, kSwitchOff{0.78f, 0.77f, 0.8f, 1};
// How far a knob sits from its track's centre, right for on and left for off. A knob 0.48 wide
// then reaches 0.54 on a track whose half is 0.6.
constexpr float kKnobX = 0.3f;
constexpr float kRowStep = 0.6f, kTitleBand = 0.8f, kFoot = 0.25f; // the panel's rows under its title
constexpr engine::Color kChosen{0.16f, 0.5f, 0.3f, 1}, kNotChosen{0.3f, 0.26f, 0.36f, 1};
// The list draws from 1110 to 1112, while the highest piece of the panel under it, its cross, is
// at 1104.
constexpr int kListOrder = kOrder + 10; // over the panel's rows

// `at` is measured from the parent, so a piece moves with what it hangs on: a knob goes along when
// its track changes sides.
engine::Object& sprite(engine::World& w, const std::string& name, engine::Object& parent, const char* image,
                       engine::Vec2 size, int order, engine::Vec2 at) {
    engine::Object& o = w.create(name, &parent.transform());
    o.transform().set_local_position({at.x, at.y, 0});
    auto& s = o.add<engine::Sprite>();
    s.image = image;
    s.size = size;
    s.order = order;
    return o;
}

// `method` is a name that a component on `target` registers in its describe(). It is plain text,
// so renaming it in one place and not the other still compiles.
void button(engine::Object& o, engine::Object& target, const char* method, engine::Vec2 size) {
    o.add<engine::BoxCollider>().size = size;
    auto& b = o.add<engine::Button>();
    b.target = target.ref();
    b.method = method;
}

// Gives the small grey look that the words share. The caller sets the box and the text or its key,
// and passes an order when the words lie on the language list, since the default would put them
// beneath it.
engine::Text& label(engine::World& w, engine::Object& parent, const std::string& name, engine::Vec2 at,
                    int order = kOrder + 3) {
    engine::Object& o = w.create(name, &parent.transform());
    o.transform().set_local_position({at.x, at.y, 0});
    auto& t = o.add<engine::Text>();
    t.size = 0.3f;
    t.color = {0.3f, 0.26f, 0.36f, 1};
    t.order = order;
    return t;
}

// The sound comes from an object named "click" in the world. Without one, or without an audio
// source on it, the press stays silent.
void click(engine::World& w) {
    if (engine::Object* o = w.find("click"))
        if (auto* s = o->get<engine::AudioSource>()) s->play();
}

// A root already being destroyed does not count, so that layer_in() builds a new layer instead of
// handing out one that is about to go.
engine::Object* layer_of(const engine::World& world) {
    for (engine::Object* root : world.roots())
        if (root->name() == kLayerName && !root->destroying()) return root;
    return nullptr;
}

// Looks at the layer's direct children, active or not, so the gate and the panel are found while
// they are closed. A component put deeper down would not be found.
template <class T> T* find_on_layer(const engine::World& world) {
    engine::Object* layer = layer_of(world);
    if (!layer) return nullptr;
    for (engine::Transform* child : layer->transform().children())
        if (auto* c = child->object().get<T>()) return c;
    return nullptr;
}

void build_gate(engine::World& w, engine::Object& layer) {
    engine::Object& gate = w.create("gate", &layer.transform());
    // Starts switched off, and open() switches it on. The layer stays in the world from its first
    // use, so a closed gate is an inactive object, not an absent one.
    gate.set_active(false);
    // Every touch on the gate counts, and one beside the ring and the dots is a wrong one.
    button(sprite(w, "gate_dim", gate, "gate_dim.svg", {40, 20}, kOrder, {0, 0}), gate, "missed", {40, 20});
    // The card reaches lower than the dots for the hint under them.
    sprite(w, "gate_card", gate, "panel.svg", {6.4f, 5.3f}, kOrder + 1, {0, -0.2f});
    // A grown-up and a gear: whose door this is, read at a glance before any words.
    sprite(w, "gate_title", gate, "grownups_title.svg", {1.6f, 0.7f}, kOrder + 2, {0, 1.85f});
    // The ring has a collider but no button, because it is held and not tapped: update()
    // recognises the held object by the name "gate_hold". The fill hangs on the ring and is scaled
    // about its centre by show().
    engine::Object& hold = sprite(w, "gate_hold", gate, "gate_ring.svg", {1.8f, 1.8f}, kOrder + 2, {0, 0.5f});
    hold.add<engine::BoxCollider>().size = {1.8f, 1.8f};
    sprite(w, "gate_fill", hold, "gate_fill.svg", {1.8f, 1.8f}, kOrder + 3, {0, 0});
    // Objects and methods are numbered from 1, the rules from 0. The centres lie at x -1.8, -0.6,
    // 0.6 and 1.8, and the touch boxes, 0.95 wide, leave 0.25 between them. More dots would also
    // need their own colour in kDotColors and their own method in describe().
    for (int i = 0; i < GrownUpsGate::kDots; ++i) {
        const std::string n = std::to_string(i + 1);
        engine::Object& dot = sprite(w, "gate_dot" + n, gate, "gate_dot.svg", {0.85f, 0.85f}, kOrder + 2,
                                     {-1.8f + 1.2f * static_cast<float>(i), -1.2f});
        button(dot, gate, ("dot" + n).c_str(), {0.95f, 0.95f});
    }
    // What to do, in small words for a parent; a child reads the hand and the dots.
    engine::Text& hint = label(w, gate, "gate_hint", {0, -2.17f});
    hint.size = 0.24f;
    hint.box = {5.7f, 0.62f};
    hint.lines = 2;
    hint.set_key("gate.hint");
    // Drawn over the gate's other pieces. Its touch box lies over the dim's, whose button counts a
    // miss.
    engine::Object& cross =
        sprite(w, "gate_close", gate, "btn_close.svg", {0.7f, 0.7f}, kOrder + 4, {2.9f, 2.15f});
    button(cross, gate, "close", {0.8f, 0.8f});
    gate.add<GrownUpsGate>();
}

// Every language by its own name, in the order of assets/lang/languages.json, two columns; a tap
// on one speaks it at once. The card takes every press that falls between the names, so that
// nothing of the panel under it reacts.
engine::Object& build_language_list(engine::World& w, engine::Object& panel) {
    engine::Object& list = sprite(w, "language_list", panel, "panel.svg", {7.4f, 4.9f}, kListOrder, {0, 0});
    list.add<engine::BoxCollider>().size = {7.4f, 4.9f};
    list.set_active(false);
    std::vector<const engine::Language*> shown;
    // The pseudo language is left out, so it can't be chosen from here.
    for (const engine::Language& l : w.texts().languages())
        if (l.code != engine::kPseudoCode) shown.push_back(&l);
    // Rounded up, so that an odd count puts the extra name on the left: seven languages make four
    // rows, four names on the left and three on the right.
    const std::size_t rows = (shown.size() + 1) / 2;
    // Fills the left column from the top, then the right. With seven languages, index 5 is past
    // the four rows, so it goes right at row 1, y 1.6 - 0.47 = 1.13.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const float x = i < rows ? -1.75f : 1.75f;
        const float y = 1.6f - 0.47f * static_cast<float>(i % rows); // clear of the cross at the top
        engine::Object& chip =
            sprite(w, "language_" + shown[i]->code, list, "chip.svg", {3.1f, 0.42f}, kListOrder + 1, {x, y});
        button(chip, panel, "choose_language", {3.1f, 0.45f});
        // The chips share one method, and this code tells choose_language() which of them was
        // tapped.
        chip.require<engine::Button>().argument = shown[i]->code;
        engine::Text& name = label(w, chip, "language_name_" + shown[i]->code, {0, 0.02f}, kListOrder + 2);
        name.text = shown[i]->name;
        // Also what languages() compares with the spoken language to colour the name.
        name.language = shown[i]->code;
        name.box = {2.9f, 0.4f};
    }
    // Calls the same close() as the panel's own cross; that method sees that the list is open and
    // shuts it alone.
    engine::Object& cross =
        sprite(w, "language_close", list, "btn_close.svg", {0.7f, 0.7f}, kListOrder + 2, {3.4f, 2.15f});
    button(cross, panel, "close", {0.8f, 0.8f});
    return list;
}

// A row's icon at the card's left and its words just after it, `width` wide up to what the row
// holds at its right.
void row_start(engine::World& w, engine::Object& panel, const std::string& name, const char* icon,
               const char* key, float width, float y) {
    // Words are placed by the middle of their box, so half the width is added to keep every row's
    // left edge at -2.35. A width of 3.6 puts the middle at -0.55 and the right edge at 1.25,
    // short of a switch that begins at 1.75.
    constexpr float kIconX = -2.75f, kWordsFrom = -2.35f;
    // The "icon_" and "label_" prefixes are what show_switches() goes by when it mirrors the rows.
    sprite(w, "icon_" + name, panel, icon, {0.56f, 0.56f}, kOrder + 2, {kIconX, y});
    engine::Text& text = label(w, panel, "label_" + name, {kWordsFrom + width / 2, y});
    text.box = {width, 0.56f};
    text.lines = 2;
    text.align = engine::TextAlign::Left;
    text.set_key(key);
}

void build_panel(engine::World& w, engine::Object& layer) {
    engine::Object& panel = w.create("grownups_panel", &layer.transform());
    panel.set_active(false);
    // `name` is the base for the row's objects: the track bears it as it is, the knob adds
    // "_knob", and the icon and the words put their prefix before it. show_switches() finds track
    // and knob by these names, so a new row needs an entry there too, and a name starting with
    // "switch_" to be mirrored.
    struct Row {
        const char* icon;
        const char* key;
        const char* name;
        const char* method;
    };
    constexpr Row kRows[] = {{"icon_music.svg", "panel.music", "switch_music", "toggle_music"},
                             {"icon_sounds.svg", "panel.sounds", "switch_sounds", "toggle_sounds"},
                             {"icon_tap.svg", "panel.tapping", "switch_tapping", "toggle_tapping"},
                             {"icon_link.svg", "panel.store_gate", "switch_gate", "toggle_gate"},
                             {"icon_hand.svg", "panel.hand", "switch_hand", "toggle_hand"},
                             {"icon_key.svg", "panel.one_key", "switch_one_key", "toggle_one_key"}};
    // The card grows with its rows: the title's band at the top, then the switches, the one-key
    // step time and the language, a row each.
    const float height = kTitleBand + kRowStep * static_cast<float>(std::size(kRows) + 2) + kFoot;
    // Six switches and two more rows give a height of 0.8 + 0.6 * 8 + 0.25 = 5.85, so the top is
    // at 2.925. The panel is centred on 0, and the bottom is as far below.
    const float top = height / 2;
    // Unlike the gate's dim, this one has no button: a press beside the card calls nothing on the
    // panel.
    sprite(w, "panel_dim", panel, "gate_dim.svg", {40, 20}, kOrder, {0, 0});
    sprite(w, "panel_card", panel, "panel.svg", {7.4f, height}, kOrder + 1, {0, 0});
    sprite(w, "panel_title", panel, "grownups_title.svg", {1.4f, 0.6f}, kOrder + 2, {0, top - 0.45f});
    // The middle of the first row, 1.875 with eight rows. Each row below takes kRowStep off, which
    // brings the last to -2.325.
    float y = top - kTitleBand - kRowStep / 2 + 0.05f;
    for (const Row& row : kRows) {
        // Icon, its words just after it, the switch at the right.
        row_start(w, panel, row.name, row.icon, row.key, 3.6f, y);
        engine::Object& track =
            sprite(w, row.name, panel, "switch_track.svg", {1.2f, 0.58f}, kOrder + 2, {2.35f, y});
        button(track, panel, row.method, {1.3f, 0.64f});
        // The knob's place here is provisional; show_switches() moves it to its side whenever the
        // panel opens or a choice changes.
        sprite(w, std::string(row.name) + "_knob", track, "switch_knob.svg", {0.48f, 0.48f}, kOrder + 3,
               {0, 0});
        y -= kRowStep;
    }
    // How long the focus rests on each thing when playing with one key: shorter, the time, longer.
    row_start(w, panel, "step_time", "icon_clock.svg", "panel.step_time", 2.9f, y);
    engine::Object& shorter =
        sprite(w, "step_shorter", panel, "btn_minus.svg", {0.5f, 0.5f}, kOrder + 2, {1.65f, y});
    button(shorter, panel, "shorter_step", {0.6f, 0.6f});
    engine::Object& longer =
        sprite(w, "step_longer", panel, "btn_plus.svg", {0.5f, 0.5f}, kOrder + 2, {3.05f, y});
    button(longer, panel, "longer_step", {0.6f, 0.6f});
    // Stays empty until show_switches() writes the time. It stands midway between the two buttons,
    // at 1.65 and 3.05.
    engine::Text& seconds = label(w, panel, "step_seconds", {2.35f, y});
    seconds.box = {0.85f, 0.5f};
    y -= kRowStep;
    // The language: its own name, which opens the list of every language by its own name.
    row_start(w, panel, "language", "icon_language.svg", "panel.language", 2.3f, y);
    // The name hangs on the chip, not on the panel, so mirroring the chip takes the name with it.
    engine::Object& chip =
        sprite(w, "language_current", panel, "chip.svg", {3.0f, 0.5f}, kOrder + 2, {1.65f, y});
    button(chip, panel, "languages", {3.0f, 0.6f});
    engine::Text& name = label(w, chip, "language_current_name", {0, 0.02f});
    name.color = kChosen;
    name.box = {2.7f, 0.4f};
    engine::Object& list = build_language_list(w, panel);
    engine::Object& cross =
        sprite(w, "panel_close", panel, "btn_close.svg", {0.7f, 0.7f}, kOrder + 4, {3.4f, top - 0.3f});
    button(cross, panel, "close", {0.8f, 0.8f});
    // Kept because languages(), choose_language() and close() reach the list through this
    // reference.
    panel.add<GrownUpsPanel>().list = list.ref();
}

// Gate and panel are built together, whichever is asked for first, so after this call both
// find_in() functions have something to find. Keeping the layer across loads means that later
// calls return the same one.
engine::Object& layer_in(engine::World& world) {
    if (engine::Object* layer = layer_of(world)) return *layer;
    engine::Object& layer = world.create(kLayerName);
    world.keep_across_loads(layer);
    world.set_overlay(layer);
    build_gate(world, layer);
    build_panel(world, layer);
    return layer;
}
} // namespace

// --- the gate ----------------------------------------------------------------------------

void GrownUpsGate::describe(engine::Reflect<GrownUpsGate>& r) {
    // These names must match the strings given to button() in build_gate().
    r.method("dot1", &GrownUpsGate::dot1)
        .method("dot2", &GrownUpsGate::dot2)
        .method("dot3", &GrownUpsGate::dot3)
        .method("dot4", &GrownUpsGate::dot4)
        .method("missed", &GrownUpsGate::missed)
        .method("close", &GrownUpsGate::close);
}

void GrownUpsGate::ask(engine::World& world, std::function<void()> on_pass) {
    // Must come first: the result of find_in() is used without a test for null.
    layer_in(world);
    find_in(world)->open(std::move(on_pass));
}

GrownUpsGate* GrownUpsGate::find_in(const engine::World& world) {
    return find_on_layer<GrownUpsGate>(world);
}

void GrownUpsGate::open(std::function<void()> on_pass) {
    // Asking again while the gate is open, at whatever stage, changes nothing: the first caller's
    // on_pass stays and the new one is dropped.
    if (stage() != Stage::Closed) return;
    on_pass_ = std::move(on_pass);
    object().set_active(true);
    // Looked up once per opening, since show() needs them every frame. They must be set before the
    // show() below.
    fill_ = find("gate_fill").ref();
    for (int i = 0; i < kDots; ++i) dots_[i] = find("gate_dot" + std::to_string(i + 1)).ref();
    // Being modal holds the rest of the world still until close() gives it back.
    world().set_modal(&object());
    world().trace().event("gate").str("step", "open");
    rules_.open();
    show();
}

// The ring's fill, and each dot: lit while shown, all there to tap, faint while the gate rests.
void GrownUpsGate::show() {
    // From 0, an empty ring, to 1, a full one.
    fill_->transform().set_local_scale({filled(), filled(), 1});
    // kNoDot is -1 and equals no index, so outside the show, and in its pauses, no dot is lit or
    // enlarged.
    const int lit = rules_.lit();
    for (int i = 0; i < kDots; ++i) {
        engine::Object& o = *dots_[i];
        engine::Color c = kDotColors[i];
        c.a = stage() == Stage::Resting                 ? kRestingAlpha
              : i == lit || stage() == Stage::Repeating ? 1
                                                        : kDimAlpha;
        o.require<engine::Sprite>().color = c;
        const float s = i == lit ? 1.25f : 1;
        o.transform().set_local_scale({s, s, 1});
    }
}

// The gate keeps its own time: it is open over a world that stands still.
void GrownUpsGate::update(float dt) {
    // Nothing to advance or draw once the gate is closed.
    if (stage() == Stage::Closed) return;
    // Held on the ring and still over it: a finger that slides off lets it empty.
    const engine::Object* held = world().held_object();
    const bool on_ring =
        held && held->name() == "gate_hold" && world().object_under(world().pointer_screen()) == held;
    // Every finger on the glass is counted, not just the one on the ring, because a second finger
    // empties the ring. The world's own random numbers draw the order.
    const GateRules::Outcome outcome = rules_.frame(dt, on_ring, static_cast<int>(world().fingers_down()),
                                                    [this] { return world().random01(); });
    if (outcome == GateRules::Outcome::Filled) {
        std::string order;
        // Written as the dots are named, from 1: a sequence of 2, 0, 3, 1 is traced as "3 1 4 2".
        for (int dot : sequence()) order += (order.empty() ? "" : " ") + std::to_string(dot + 1);
        world().trace().event("gate").str("step", "ring").str("order", order);
    } else if (outcome == GateRules::Outcome::Shown) {
        world().trace().event("gate").str("step", "shown"); // the dots may be tapped now
    } else if (outcome == GateRules::Outcome::Rested) {
        world().trace().event("gate").str("step", "rested");
    }
    // Drawn after the rules have moved, so the picture shows this frame's state and not the last
    // one's.
    show();
}

void GrownUpsGate::touched(int dot) {
    const GateRules::Outcome outcome = rules_.touched(dot);
    // The rules are already resting by now. Drawing at once makes the dots go faint with the touch
    // itself, without waiting for the next update().
    if (outcome == GateRules::Outcome::Wrong) {
        world().trace().event("gate").str("step", "wrong");
        show();
        return;
    }
    if (outcome != GateRules::Outcome::Passed) return;
    world().trace().event("gate").str("step", "passed");
    // Taken out before close(), which clears on_pass_, and called after it. The gate is then shut
    // and no longer modal, so the callback can open the panel or ask again without close() undoing
    // it.
    std::function<void()> pass = std::move(on_pass_);
    close();
    if (pass) pass();
}

void GrownUpsGate::close() {
    // A gate already closed returns here, so closing twice neither traces nor touches the modal
    // layer.
    if (!object().active_self()) return;
    // After a pass the rules are closed already, so that way out traces "passed" and not "closed"
    // as well.
    if (stage() != Stage::Closed) world().trace().event("gate").str("step", "closed");
    rules_.close();
    on_pass_ = nullptr;
    object().set_active(false);
    // Gives up the modal place only if the gate still has it; another object that has taken it
    // since keeps it.
    if (world().modal() == &object()) world().set_modal(nullptr);
}

// --- the panel ---------------------------------------------------------------------------

void GrownUpsPanel::describe(engine::Reflect<GrownUpsPanel>& r) {
    // These names must match the strings given to button() and in kRows. choose_language is the
    // one that takes an argument, the code kept on the tapped chip.
    r.method("toggle_music", &GrownUpsPanel::toggle_music)
        .method("toggle_sounds", &GrownUpsPanel::toggle_sounds)
        .method("toggle_tapping", &GrownUpsPanel::toggle_tapping)
        .method("toggle_gate", &GrownUpsPanel::toggle_gate)
        .method("toggle_hand", &GrownUpsPanel::toggle_hand)
        .method("languages", &GrownUpsPanel::languages)
        .method("choose_language", &GrownUpsPanel::choose_language)
        .method("toggle_one_key", &GrownUpsPanel::toggle_one_key)
        .method("shorter_step", &GrownUpsPanel::shorter_step)
        .method("longer_step", &GrownUpsPanel::longer_step)
        .method("close", &GrownUpsPanel::close);
}

// Opens without asking the gate: a caller that wants the gate first passes this through
// GrownUpsGate::ask(). The switches are set last, as the choices may have changed since the panel
// was last shown.
void GrownUpsPanel::open(engine::World& world) {
    layer_in(world);
    GrownUpsPanel& panel = *find_in(world);
    panel.object().set_active(true);
    world.set_modal(&panel.object());
    panel.show_switches();
}

GrownUpsPanel* GrownUpsPanel::find_in(const engine::World& world) {
    return find_on_layer<GrownUpsPanel>(world);
}

bool GrownUpsPanel::shown() const {
    return object().active_self();
}

// Draws everything from the stored settings and the spoken language, so the panel keeps no copy of
// the choices that could drift from them. Whatever changes one must store it before calling this.
void GrownUpsPanel::show_switches() {
    const Choices& c = Settings::Instance().choices();
    const std::pair<const char*, bool> kSwitches[] = {
        {"switch_music", c.music},    {"switch_sounds", c.sounds},  {"switch_tapping", c.tap_to_place},
        {"switch_gate", c.link_gate}, {"switch_hand", c.hint_hand}, {"switch_one_key", c.one_key}};
    for (const auto& [name, on] : kSwitches) {
        find(name).require<engine::Sprite>().color = on ? kSwitchOn : kSwitchOff;
        find(std::string(name) + "_knob").transform().set_local_position({on ? kKnobX : -kKnobX, 0, 0});
    }
    char step[16];
    // %g drops trailing zeros: 2 is written "2" and 2.5 is written "2.5".
    std::snprintf(step, sizeof step, "%g", static_cast<double>(c.step_seconds));
    find("step_seconds").require<engine::Text>().set_key("panel.seconds", step);
    const engine::Language& spoken = world().texts().current();
    engine::Text& current = find("language_current_name").require<engine::Text>();
    current.text = spoken.name;
    current.language = spoken.code;
    // Read right to left, a row starts at the right: its icon there, its switch at the left.
    if (spoken.rtl != mirrored_) {
        mirrored_ = spoken.rtl;
        // Goes through direct children alone. A switch at 2.35 moves to -2.35, but its knob, a
        // child of the track, still has on at the right. The card, title, cross and list match
        // none of the names below and stay put.
        for (engine::Transform* child : transform().children()) {
            const std::string& n = child->object().name();
            // rfind() with position 0 tests whether the name starts with the prefix. A new piece
            // in a row is mirrored only if its name fits one of these.
            if (n.rfind("icon_", 0) == 0 || n.rfind("label_", 0) == 0 || n.rfind("switch_", 0) == 0 ||
                n.rfind("step_", 0) == 0 || n == "language_current") {
                engine::Vec3 at = child->local_position();
                at.x = -at.x;
                child->set_local_position(at);
            }
        }
    }
}

void GrownUpsPanel::languages() {
    click(world());
    engine::Object& list = *this->list;
    list.set_active(true);
    const std::string& spoken = world().texts().current().code;
    // The names lie two levels down, each on its chip. They are coloured at every opening because
    // the spoken language may have changed; a child without a text is passed over.
    for (engine::Transform* child : list.transform().children())
        for (engine::Transform* inner : child->object().transform().children())
            if (auto* name = inner->object().get<engine::Text>())
                name->color = name->language == spoken ? kChosen : kNotChosen;
}

void GrownUpsPanel::choose_language(const std::string& code) {
    Choices c = Settings::Instance().choices();
    c.language = code;
    // A language the world does not take ends it here: nothing is stored or traced, and the list
    // stays open.
    if (!world().set_language(code)) return;
    Settings::Instance().set(c, world());
    world().trace().event("settings").str("language", code);
    click(world());
    list->set_active(false);
    // Writes the new language's name on the chip and, if the reading direction changed, mirrors
    // the rows.
    show_switches();
}

// Takes a pointer to the member, so one function serves all six switches. It flips a copy, and
// take() stores that.
void GrownUpsPanel::toggle(bool Choices::*flag) {
    Choices c = Settings::Instance().choices();
    c.*flag = !(c.*flag);
    take(c);
}

void GrownUpsPanel::step_by(float seconds) {
    Choices c = Settings::Instance().choices();
    // At either end the time stays at the limit. The press still goes through take(), so it clicks
    // and is traced like any other.
    c.step_seconds = std::clamp(c.step_seconds + seconds, Choices::kFastestStep, Choices::kSlowestStep);
    take(c);
}

// The common way for switches and step time. Storing comes first, because show_switches() reads
// the settings back. The trace line carries all these choices, not just the one that changed.
void GrownUpsPanel::take(const Choices& c) {
    Settings::Instance().set(c, world());
    auto line = world().trace().event("settings");
    line.flag("music", c.music);
    line.flag("sounds", c.sounds);
    line.flag("tap_to_place", c.tap_to_place);
    line.flag("link_gate", c.link_gate);
    line.flag("hint_hand", c.hint_hand);
    line.flag("one_key", c.one_key);
    line.num("step_seconds", c.step_seconds);
    click(world());
    show_switches();
}

void GrownUpsPanel::toggle_music() {
    toggle(&Choices::music);
}
void GrownUpsPanel::toggle_sounds() {
    toggle(&Choices::sounds);
}
void GrownUpsPanel::toggle_tapping() {
    toggle(&Choices::tap_to_place);
}
void GrownUpsPanel::toggle_gate() {
    toggle(&Choices::link_gate);
}
void GrownUpsPanel::toggle_hand() {
    toggle(&Choices::hint_hand);
}
void GrownUpsPanel::toggle_one_key() {
    toggle(&Choices::one_key);
}
void GrownUpsPanel::shorter_step() {
    step_by(-Choices::kStepBy);
}
void GrownUpsPanel::longer_step() {
    step_by(Choices::kStepBy);
}

void GrownUpsPanel::close() {
    click(world());
    // Both crosses come here. With the list open, one press shuts the list and leaves the panel
    // modal; the next shuts the panel. An empty reference counts as no list.
    if (engine::Object* shown = list.get(); shown && shown->active_self()) {
        shown->set_active(false);
        return;
    }
    object().set_active(false);
    // As with the gate, the modal place is given up only while the panel holds it.
    if (world().modal() == &object()) world().set_modal(nullptr);
}

} // namespace game
