#pragma once
// Each family of placeholder pictures lives in its own file and adds its drawings, by the
// name a manifest entry gives in "draw=", to the generator's table.

#include <string>
#include <unordered_map>

namespace generator {

struct Canvas;
using Drawer = void (*)(const Canvas&);
using DrawerTable = std::unordered_map<std::string, Drawer>;

void addShapesDrawers(DrawerTable& table);     // draw_shapes.cpp
void addHubDrawers(DrawerTable& table);        // draw_hub.cpp
void addCharactersDrawers(DrawerTable& table); // draw_characters.cpp
void addGamesDrawers(DrawerTable& table);      // draw_games.cpp
void addPuzzleDrawers(DrawerTable& table);     // draw_puzzle.cpp
void addResultsDrawers(DrawerTable& table);    // draw_results.cpp
void addParentsDrawers(DrawerTable& table);    // draw_parents.cpp

} // namespace generator
