// What every run of the game does before its first scene: the game's components are made known
// to layouts, a fresh run begins, and scenes load by build index from the assets.
#pragma once

#include "engine/build_table.hpp"
#include "engine/settings_store.hpp"
#include "engine/world.hpp"

#include <set>
#include <string>
#include <vector>

namespace app {

// Checks every layout of the build table with the files it names and the objects its scripts
// look up (see engine/build_check.hpp); throws engine::LayoutError naming every problem. Returns
// how many layouts were checked.
int check_game(const std::string& assets_root);

// Reads the build table (throws engine::LayoutError when it is broken) and makes it the world's
// scene source; puts the hint hand's layer on the stage.
engine::BuildTable prepare_world(engine::World& world, const std::string& assets_root);

// The grown-ups' choices for this run, read from `store` and saved there on every change; with no
// store, the defaults, kept only in memory. The language is `lang` (--lang) when given, else
// as Settings::start_language picks it from the choices and the `system`'s languages; a `lang`
// the tables lack throws UsageError naming those there are.
void take_settings(engine::World& world, engine::SettingsStore* store, const std::string& lang = {},
                   const std::vector<std::string>& system = {});

// Every object name an input script may use: those of the build table's layouts and those the
// game makes as it runs. Throws engine::LayoutError for a layout that cannot be read.
std::set<std::string> object_names(const engine::BuildTable& table, const std::string& assets_root);

// The dump of --dump: the engine's view of the stage plus the game's own state.
std::string dump_text(const engine::World& world);

} // namespace app
