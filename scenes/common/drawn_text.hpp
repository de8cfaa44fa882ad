#pragma once
// Plain text and boxes, drawn with the engine alone (the parents' corner's pages, the
// children's names, the coins' labels): text with the game's fonts (any
// script: a child's name in Chinese, Arabic or with accents shows as typed) and boxes from a
// plain white texture. Until the fonts can be read (a page whose fonts have not arrived) the
// text comes from the letters picture of the pack (printable ASCII in a 16 by 6 grid, white,
// tinted here), where other characters show as '?'. Without either the boxes still show and
// work; the missing picture is logged once.

#include <cstdint>
#include <string>

#include "engine/node.hpp"
#include "engine/sprite.hpp"
#include "engine/types.hpp"

namespace drawn {

inline constexpr const char* kLettersPicture = "trainGame/parents/parents_letters.png";

enum class Align { Left, Centre, Right };

// One line of text `height` points tall (the letter cell; the letters are three quarters of
// it), its middle at `at.y`, starting, centred on or ending at `at.x`.
engine::NodePtr makeText(const std::string& text, engine::Vec2 at, float height,
                         engine::Color3B color, Align align = Align::Left);
// How wide a line of text is at that height.
float textWidth(const std::string& text, float height);
// The height, at most `height`, at which the line is no wider than `width`: a long name gets
// smaller letters rather than running off its card or row.
float fittedHeight(const std::string& text, float height, float width);

// Always from the letters picture (the food game's bubble keeps its look).
engine::NodePtr makeLettersText(const std::string& text, engine::Vec2 at, float height,
                                engine::Color3B color, Align align = Align::Left);
float lettersWidth(const std::string& text, float height);

// A filled rectangle in design points.
engine::SpritePtr makeBox(const engine::Rect& rect, engine::Color3B color, uint8_t opacity = 255);

} // namespace drawn
