// Preparing a world for the game, and the game's part of the dump.
#include "app/game_setup.hpp"

#include "app/usage_error.hpp"
#include "engine/build_check.hpp"
#include "engine/dump.hpp"
#include "engine/layout_reader.hpp"
#include "game/register.hpp"
#include "game/run.hpp"
#include "game/shared/focus.hpp"
#include "game/shared/hint_hand.hpp"
#include "game/shared/settings.hpp"
#include "platform/sdl/asset_check.hpp"

#include <nlohmann/json.hpp>

namespace app {

namespace {
// The initialiser of a function-local static runs once per process, so check_game and
// prepare_world can both call this, in either order, and the types are registered a single time.
// The comma expression only gives the static a value.
void register_once() {
    static const bool registered = (game::register_types(), true);
    (void)registered;
}
} // namespace

int check_game(const std::string& assets_root) {
    register_once();
    const std::string scenes = assets_root + "/scenes";
    const engine::BuildTable table = engine::BuildTable::load(scenes + "/build.json");
#ifdef __EMSCRIPTEN__
    // The page carries the very files the desktop build checks; decoding them all again would
    // only delay its first frame.
    engine::check_build(table, scenes, nullptr);
#else
    // What passed is kept for the next start, whatever else failed; a cache that cannot be
    // written only makes the next start check every file again.
    sdl::AssetCheck assets(sdl::AssetDirs::under(assets_root), sdl::default_proof_path());
    // Only a LayoutError saves the proof on its way out, and it is rethrown unchanged; any other
    // exception leaves without saving.
    try {
        engine::check_build(table, scenes, [&](engine::AssetKind kind, const std::string& file) {
            return assets.problem(kind, file);
        });
    } catch (const engine::LayoutError&) {
        assets.save_proof();
        throw;
    }
    assets.save_proof();
#endif
    try {
        // Read only to find mistakes; the result is dropped and prepare_world reads the tables
        // again. A failure is rethrown as LayoutError, so callers meet one type for broken assets.
        engine::read_languages(assets_root + "/lang");
    } catch (const std::runtime_error& e) {
        throw engine::LayoutError({e.what()});
    }
    return table.size();
}

// Loads no scene: the caller does that afterwards, and uses the returned table to check indices
// and look up layout names.
engine::BuildTable prepare_world(engine::World& world, const std::string& assets_root) {
    register_once();
    game::start_new_run();
    const std::string scenes = assets_root + "/scenes";
    engine::BuildTable table = engine::BuildTable::load(scenes + "/build.json");
    world.set_scene_source(engine::scene_source(table, scenes));
    game::HintHand::add_to(world);
    world.set_texts(engine::read_languages(assets_root + "/lang"));
    game::Focus::in(world);
    return table;
}

void take_settings(engine::World& world, engine::SettingsStore* store, const std::string& lang,
                   const std::vector<std::string>& system) {
    // Needs the texts that prepare_world sets, so it must run after it. Throwing here leaves the
    // settings untouched.
    if (!lang.empty() && !world.texts().find(lang))
        throw UsageError("--lang " + lang + ": the game speaks " + world.texts().codes());
    game::Settings& settings = game::Settings::Instance();
    // The settings are one shared instance, so a run without a store resets them explicitly. The
    // logging callback holds `world` by reference.
    if (store)
        settings.attach(*store, [&world](std::string_view line) { world.log(line); });
    else
        settings.forget();
    settings.apply(world);
    settings.start_language(world, lang, system);
}

// A set, so a name used in several layouts appears once.
std::set<std::string> object_names(const engine::BuildTable& table, const std::string& assets_root) {
    std::set<std::string> names;
    for (const std::string& name : game::names_made_at_run_time()) names.insert(name);
    for (int i = 0; i < table.size(); ++i) {
        const std::string path = assets_root + "/scenes/" + table.layout(i);
        const std::optional<std::string> text = engine::read_layout_file(path);
        // An unreadable file gives an empty optional, and skipping it would make valid names in a
        // script look unknown.
        if (!text) throw engine::LayoutError({path + ": cannot read the layout"});
        for (const engine::PlannedObject& o : engine::read_layout(*text, path).objects) names.insert(o.name);
    }
    return names;
}

std::string dump_text(const engine::World& world) {
    return engine::dump_world(world, game::dump_sections());
}

} // namespace app
