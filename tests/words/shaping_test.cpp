// Hindi and Arabic as HarfBuzz shapes them: the width the game gives a line of each (the
// width its box and its picture take) is HarfBuzz's own shaping of that line in the same font
// at the same size, and clearly not the width of its letters laid side by side unshaped.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/text.hpp"
#include "words/built_in.hpp"
#include "words/words.hpp"

namespace {

struct Widths {
  double shaped = 0;   // HarfBuzz's advances, in pixels
  double unshaped = 0; // each letter's own glyph, side by side
};

// The line in `font` at `pixels` pixels a letter, shaped by HarfBuzz as hb-shape does.
Widths harfBuzzWidths(const std::string& font, int pixels, const std::string& line) {
  Widths widths;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return widths;
  FT_Face face = nullptr;
  if (FT_New_Face(library, font.c_str(), 0, &face) == 0 &&
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) == 0) {
    hb_font_t* shaper = hb_ft_font_create_referenced(face);
    // Hinted, as the game's text library loads its glyphs.
    hb_ft_font_set_load_flags(shaper, FT_LOAD_DEFAULT);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, line.c_str(), static_cast<int>(line.size()), 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    unsigned int count = 0;
    {
      // The letters as they were given, before shaping replaces them.
      hb_buffer_t* plain = hb_buffer_create();
      hb_buffer_add_utf8(plain, line.c_str(), static_cast<int>(line.size()), 0, -1);
      hb_glyph_info_t* info = hb_buffer_get_glyph_infos(plain, &count);
      for (unsigned int i = 0; i < count; ++i) {
        hb_codepoint_t glyph = 0;
        if (hb_font_get_nominal_glyph(shaper, info[i].codepoint, &glyph))
          widths.unshaped += hb_font_get_glyph_h_advance(shaper, glyph) / 64.0;
      }
      hb_buffer_destroy(plain);
    }
    hb_shape(shaper, buffer, nullptr, 0);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned int i = 0; i < count; ++i) widths.shaped += positions[i].x_advance / 64.0;
    hb_buffer_destroy(buffer);
    hb_font_destroy(shaper);
  }
  FT_Done_Face(face); // hb_ft_font_create_referenced holds its own reference
  FT_Done_FreeType(library);
  return widths;
}

TEST(Shaping, HindiAndArabicAreAsWideAsHarfBuzzShapesThem) {
  ASSERT_TRUE(engine::textAvailable());
  constexpr int kPixels = 40;
  const std::pair<const char*, const char*> languages[] = {{"hi", engine::kDevanagariFont},
                                                           {"ar", engine::kRegularFont}};
  for (const auto& [language, font] : languages) {
    const std::string path = (std::filesystem::path(engine::fontFolder()) / font).string();
    int shapingMatters = 0;
    for (const words::Line& line : words::builtIn().lines()) {
      const std::string text = words::textIn(line.id, language);
      // Latin letters, quotes and the values put in are drawn with another font of the game.
      if (std::any_of(text.begin(), text.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '{' || c == '"';
          }))
        continue;
      const Widths widths = harfBuzzWidths(path, kPixels, text);
      ASSERT_GT(widths.shaped, 0) << path;
      // Lines whose joined or combined letters change their width tell shaping apart.
      if (std::abs(widths.unshaped - widths.shaped) < 6) continue;
      ++shapingMatters;
      // Ours is in whole pixels a run.
      EXPECT_NEAR(engine::measureText(text, kPixels).width, widths.shaped, 2)
          << language << " " << line.id << ": " << text;
    }
    EXPECT_GT(shapingMatters, 20) << language;
  }
}

} // namespace
