#pragma once
// The corner's pages are drawn with the engine alone: text from the letters
// picture of the pack (printable ASCII in a 16 by 6 grid, white, tinted here)
// and boxes from a plain white texture. Without the letters picture the
// boxes still show and work; the missing picture is logged once.

#include <cstdint>
#include <string>

#include "engine/node.hpp"
#include "engine/sprite.hpp"
#include "engine/types.hpp"

namespace parents {

inline constexpr const char* kLettersPicture = "trainGame/parents/parents_letters.png";

enum class Align { Left, Centre, Right };

// One line of text `height` points tall (the letter cell), its middle at `at.y`,
// starting, centred on or ending at `at.x`. Characters outside printable ASCII show as one '?'
// each.
engine::NodePtr makeText(const std::string& text, engine::Vec2 at, float height,
                         engine::Color3B color, Align align = Align::Left);
// How wide a line of text is at that height.
float textWidth(const std::string& text, float height);

// A filled rectangle in design points.
engine::SpritePtr makeBox(const engine::Rect& rect, engine::Color3B color, uint8_t opacity = 255);

} // namespace parents
