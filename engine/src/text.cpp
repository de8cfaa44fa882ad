/*
 * Turns UTF-8 lines of mixed scripts into textures with SDL_ttf and shows them on the stage.
 * Rendering and measuring share one path: the string is cleaned, layOut cuts it into runs of one
 * script, font and direction in the order they are seen, and each run is shaped by itself and set
 * beside the one before. The open fonts and the cache of finished pictures are shared by the whole
 * process, and a font that opens late empties that cache. TextLine asks for a new picture when its
 * scale on screen changes. A build without the library keeps the same functions, but they draw
 * nothing.
 */
#include "engine/text.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"
#include "engine/utf8.hpp"

#ifdef TRAIN_GAME_HAVE_TTF
#include <SDL_ttf.h>
#endif

namespace engine {

namespace {

std::string defaultFontFolder() {
#ifdef TRAIN_GAME_DEFAULT_FONT_FOLDER
  return TRAIN_GAME_DEFAULT_FONT_FOLDER;
#elif defined(__EMSCRIPTEN__)
  return "/fonts";
#else
  return "fonts";
#endif
}

// Covers the line break and the tab too, so text that went through cleanUtf8 is always a single
// line.
bool isControl(char32_t point) { return point < 0x20 || (point >= 0x7F && point < 0xA0); }

enum class Script {
  Common,
  Mark,
  Number,
  Latin,
  Greek,
  Cyrillic,
  Arabic,
  Hebrew,
  Han,
  Kana,
  Hangul,
  Thai,
  Devanagari,
  Other
};

// The order of the tests matters: digits and ASCII letters go first, so all else below 0xC0 is
// Common, and the next test can name only its upper end. What no range catches, such as U+0250,
// ends as Other, which layOut treats as a left-to-right letter.
Script scriptOf(char32_t c) {
  if (c >= '0' && c <= '9') return Script::Number;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return Script::Latin;
  if (c < 0xC0) return Script::Common;
  if (c <= 0x24F) return c == 0xD7 || c == 0xF7 ? Script::Common : Script::Latin;
  if (c >= 0x300 && c <= 0x36F) return Script::Mark; // accents that follow their letter
  if (c >= 0x370 && c <= 0x3FF) return Script::Greek;
  if (c >= 0x400 && c <= 0x52F) return Script::Cyrillic;
  if (c >= 0x590 && c <= 0x5FF) return Script::Hebrew;
  if ((c >= 0x600 && c <= 0x6FF) || (c >= 0x750 && c <= 0x77F) || (c >= 0x8A0 && c <= 0x8FF))
    return Script::Arabic;
  if (c >= 0x900 && c <= 0x97F) return Script::Devanagari;
  if (c >= 0xE00 && c <= 0xE7F) return Script::Thai;
  if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF))
    return Script::Hangul;
  if (c >= 0x1E00 && c <= 0x1EFF) return Script::Latin;
  if (c >= 0x2000 && c <= 0x2BFF) return Script::Common; // punctuation, symbols, arrows
  if (c >= 0x3000 && c <= 0x303F) return Script::Common; // CJK punctuation
  if (c >= 0x3040 && c <= 0x30FF) return Script::Kana;
  if ((c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3400 && c <= 0x4DBF) ||
      (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0x20000 && c <= 0x2FFFF))
    return Script::Han;
  if (c >= 0xFB1D && c <= 0xFB4F) return Script::Hebrew;
  if ((c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) return Script::Arabic;
  if (c >= 0xFF00 && c <= 0xFFEF) return Script::Common; // full-width forms
  if (c == utf8::kReplacement) return Script::Common;
  return Script::Other;
}

bool rightToLeft(Script script) { return script == Script::Arabic || script == Script::Hebrew; }

} // namespace

namespace {

// Bytes of multi-byte characters fail whether char is signed (they are negative) or not (they lie
// above '~'). Empty text passes.
bool isPlainAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

} // namespace

// Common, Mark and Number say nothing about direction, so "12 " before a Hebrew word still gives
// true. Text without a letter reads left to right. layOut picks the direction of a line by the
// same rule.
bool readsRightToLeft(const std::string& text) {
  for (char32_t point : utf8::decode(text)) {
    const Script script = scriptOf(point);
    if (script != Script::Common && script != Script::Mark && script != Script::Number)
      return rightToLeft(script);
  }
  return false;
}

// Control characters are dropped, not replaced by a space: "a", line break, "b" becomes "ab".
std::string cleanUtf8(const std::string& text) {
  std::string clean;
  clean.reserve(text.size());
  for (char32_t point : utf8::decode(text))
    if (!isControl(point)) utf8::append(point, clean);
  return clean;
}

#ifdef TRAIN_GAME_HAVE_TTF

namespace {

// --- the fonts -----------------------------------------------------------------------------

enum Face { Regular, Fallback, Devanagari, kFaces };
// Indexed by Face, like the two tables after it and the arrays in Fonts: a new face needs an entry
// in each table, at the place it has in the enum.
constexpr const char* kFaceFiles[kFaces] = {kRegularFont, kFallbackFont, kDevanagariFont};
constexpr const char* kWithoutFace[kFaces] = {"words are drawn with the letters picture",
                                              "Chinese, Japanese and Korean show as boxes",
                                              "Hindi shows as boxes"};
// A letter each font must draw with ink: a damaged file can open and still draw nothing.
constexpr const char* kProbeLetter[kFaces] = {"A", "\u4e00", "\u0915"};
// Opened at one size; each use sets the size it needs.
constexpr int kOpeningSize = 16;

struct Fonts {
  std::string folder = defaultFontFolder();
  TTF_Font* faces[kFaces] = {};
  // The pixel size last set on each open font; useSize compares against it.
  int sizes[kFaces] = {};
  // Set once a missing or unusable font has been logged, so that looking again every second does
  // not repeat the message.
  bool reported[kFaces] = {};
  // The size and time of a file that opened but drew nothing: it is tried again only once
  // it changes (a page's font still arriving).
  std::uintmax_t blankSize[kFaces] = {};
  std::filesystem::file_time_type blankTime[kFaces] = {};
  // Needed beside lastLook: game time may still be under a second at the first look, which the
  // one-second wait would otherwise refuse.
  bool looked = false;
  double lastLook = 0;
  bool libraryReady = false, libraryReported = false;
};

// Never freed: pictures of text may outlive every scene, up to the end of the process.
Fonts& fonts() {
  static Fonts* shared = new Fonts();
  return *shared;
}

// Leaves the library started and only empties the slots, so the next lookForFonts opens the files
// again.
void closeFonts() {
  Fonts& state = fonts();
  for (TTF_Font*& face : state.faces) {
    if (face) TTF_CloseFont(face);
    face = nullptr;
  }
}

bool allOpen() {
  const Fonts& state = fonts();
  return std::all_of(std::begin(state.faces), std::end(state.faces),
                     [](const TTF_Font* face) { return face != nullptr; });
}

// Declared ahead because lookForFonts has to empty the cache when a font arrives.
std::map<std::tuple<std::string, int, uint32_t, int>, TexturePtr>& pictures();

// True when the font draws its probe letter with some ink.
bool drawsInk(TTF_Font* font, Face which) {
  SDL_Surface* letter = TTF_RenderUTF8_Blended(font, kProbeLetter[which], {255, 255, 255, 255});
  if (!letter) return false;
  bool ink = false;
  if (letter->w > 0 && letter->h > 0 && SDL_LockSurface(letter) == 0) {
    for (int y = 0; y < letter->h && !ink; ++y) {
      // The pitch counts bytes and may exceed the width times four, so the row is found on a byte
      // pointer before it is read as 32-bit pixels, the format blended text comes in.
      const auto* row = static_cast<const uint8_t*>(letter->pixels) + y * letter->pitch;
      for (int x = 0; x < letter->w && !ink; ++x) {
        uint8_t r, g, b, a;
        SDL_GetRGBA(reinterpret_cast<const uint32_t*>(row)[x], letter->format, &r, &g, &b, &a);
        ink = a > 0;
      }
    }
    SDL_UnlockSurface(letter);
  }
  SDL_FreeSurface(letter);
  return ink;
}

// Opens what is missing, looking at the folder at most once a second of game time.
void lookForFonts() {
  Fonts& state = fonts();
  // One missing face is enough to keep the looking going, so an optional font can still arrive
  // while the regular one is in use.
  if (allOpen()) return;
  const double now = gameTime();
  if (state.looked && now - state.lastLook < 1.0) return;
  state.looked = true;
  state.lastLook = now;
  if (!state.libraryReady) {
    // After a failure libraryReady stays false, so the start is tried again at the next look, but
    // logged once.
    if (TTF_Init() != 0) {
      if (!state.libraryReported)
        log("cannot start the text library: %s; words are drawn with the letters picture",
            TTF_GetError());
      state.libraryReported = true;
      return;
    }
    state.libraryReady = true;
  }
  for (int face = 0; face < kFaces; ++face) {
    if (state.faces[face]) continue;
    const std::string path = state.folder + "/" + kFaceFiles[face];
    // The overloads that take an error code do not throw, so a file that vanishes between these
    // calls does not end the program.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
      if (!state.reported[face]) log("font not found: %s; %s", path.c_str(), kWithoutFace[face]);
      state.reported[face] = true;
      continue;
    }
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    const auto written = std::filesystem::last_write_time(path, error);
    // A blankSize of 0 means no blank file is noted. Otherwise both size and time must match for
    // the file to be skipped; a change in either gets it opened and probed again.
    if (state.blankSize[face] != 0 && bytes == state.blankSize[face] &&
        written == state.blankTime[face])
      continue;
    state.faces[face] = TTF_OpenFont(path.c_str(), kOpeningSize);
    state.sizes[face] = kOpeningSize;
    if (!state.faces[face] && !state.reported[face])
      log("cannot open font %s: %s; %s", path.c_str(), TTF_GetError(), kWithoutFace[face]);
    if (state.faces[face] && !drawsInk(state.faces[face], static_cast<Face>(face))) {
      if (!state.reported[face])
        log("font %s opens but draws nothing (damaged?); %s", path.c_str(), kWithoutFace[face]);
      // The slot must go back to null: provider and canDraw take any open face as usable, and
      // allOpen would end the looking.
      TTF_CloseFont(state.faces[face]);
      state.faces[face] = nullptr;
      state.blankSize[face] = bytes;
      state.blankTime[face] = written;
      state.reported[face] = true;
      continue;
    }
    state.blankSize[face] = 0;
    // A failed open keeps later looks quiet; a success clears the mark.
    state.reported[face] = state.faces[face] == nullptr;
    // Lines drawn without it (boxes for Chinese) are drawn again with it.
    if (state.faces[face]) pictures().clear();
  }
}

TTF_Font* face(Face which) { return fonts().faces[which]; }

// --- runs: pieces of one script and one font, shaped on their own --------------------------

// ISO 15924, as HarfBuzz takes it.
const char* scriptName(Script script) {
  switch (script) {
  case Script::Greek:
    return "Grek";
  case Script::Cyrillic:
    return "Cyrl";
  case Script::Arabic:
    return "Arab";
  case Script::Hebrew:
    return "Hebr";
  case Script::Han:
    return "Hani";
  case Script::Kana:
    return "Kana";
  case Script::Hangul:
    return "Hang";
  case Script::Thai:
    return "Thai";
  case Script::Devanagari:
    return "Deva";
  // Besides Latin, this takes Common, Number, Mark and Other, so a run of bare digits or
  // punctuation is shaped as Latin.
  default:
    return "Latn";
  }
}

// Text that goes to SDL_ttf in one call, because direction and script are set for a whole call. In
// the runs layOut builds, font is set as long as the regular font is open.
struct Run {
  std::string utf8;
  TTF_Font* font = nullptr;
  Script script = Script::Common;
  int level = 0; // even left to right, odd right to left
};

// The main font wins whenever it has the glyph, which keeps a line in one face as far as possible.
// It must be open, since it is also the answer when no font has the character.
TTF_Font* provider(char32_t c, TTF_Font* main) {
  if (TTF_GlyphIsProvided32(main, c)) return main;
  for (const Face other : {Fallback, Devanagari})
    if (TTF_Font* font = face(other); font && TTF_GlyphIsProvided32(font, c)) return font;
  return main; // its own empty box
}

// The runs of a line in the order they are seen, left to right.
std::vector<Run> layOut(const std::u32string& points) {
  // Null until the regular font is open, so callers check textAvailable first.
  TTF_Font* main = face(Regular);
  const size_t count = points.size();
  std::vector<Script> scripts(count);
  for (size_t i = 0; i < count; ++i) scripts[i] = scriptOf(points[i]);
  auto isLetter = [](Script script) {
    return script != Script::Common && script != Script::Number && script != Script::Mark;
  };
  // The line reads the way of its first letter.
  Script firstLetter = Script::Latin;
  for (Script script : scripts)
    if (isLetter(script)) {
      firstLetter = script;
      break;
    }
  const bool lineRtl = rightToLeft(firstLetter);
  // A number counts as right to left after right-to-left letters (it still reads left to
  // right inside).
  std::vector<bool> readsRtl(count, lineRtl);
  // Before the first letter, numbers take the direction of the line.
  bool lastLetterRtl = lineRtl;
  for (size_t i = 0; i < count; ++i) {
    if (isLetter(scripts[i])) {
      lastLetterRtl = rightToLeft(scripts[i]);
      readsRtl[i] = lastLetterRtl;
    } else if (scripts[i] == Script::Number) {
      readsRtl[i] = lastLetterRtl;
    }
  }
  // The way of the nearest letter or number before (step -1) or after (+1) a space; the
  // line's own way at its ends.
  auto wayBeside = [&](size_t i, int step) {
    // The index is signed because a step back from 0 must give -1 and end the loop; an unsigned
    // one would wrap round. Marks and other spaces are passed over.
    for (auto k = static_cast<std::ptrdiff_t>(i) + step;
         k >= 0 && k < static_cast<std::ptrdiff_t>(count); k += step) {
      const auto at = static_cast<size_t>(k);
      if (isLetter(scripts[at]) || scripts[at] == Script::Number) return bool(readsRtl[at]);
    }
    return lineRtl;
  };
  auto levelOf = [lineRtl](bool rtl) { return rtl ? 1 : (lineRtl ? 2 : 0); };
  struct Piece {
    Script script;
    TTF_Font* font;
    int level;
  };
  std::vector<Piece> pieces(count);
  for (size_t i = 0; i < count; ++i) {
    const char32_t c = points[i];
    const Script script = scripts[i];
    Piece& piece = pieces[i];
    // A mark with nothing before it falls through to the last branch and is placed like
    // punctuation.
    if (script == Script::Mark && i > 0) {
      // An accent stays with its letter.
      piece = pieces[i - 1];
      if (!TTF_GlyphIsProvided32(piece.font, c)) piece.font = provider(c, main);
    } else if (isLetter(script)) {
      piece = {script, provider(c, main), levelOf(rightToLeft(script))};
    } else if (script == Script::Number) {
      // The level is even either way, so the digits keep their order. It is 2 when the number sits
      // among right-to-left text, which lets it move with the words around it.
      piece = {script, provider(c, main), readsRtl[i] || lineRtl ? 2 : 0};
    } else {
      // Spaces and punctuation between two words of one way go that way, else the line's.
      const bool before = wayBeside(i, -1), after = wayBeside(i, 1);
      // In a Hebrew line, the comma of "Hello, world" has left-to-right words on both sides and
      // gets level 2, so the phrase stays whole. Between a Hebrew and an English word it gets the
      // level of the line, 1.
      const int level = levelOf(before == after ? before : lineRtl);
      piece = {Script::Common, nullptr, level};
      // Taking script and font from the piece before keeps "two words" in one run, so they are
      // shaped together. A space that has inherited a letter's script passes it on to the next
      // one.
      if (i > 0 && pieces[i - 1].level == level && isLetter(pieces[i - 1].script)) {
        piece.script = pieces[i - 1].script;
        piece.font = pieces[i - 1].font;
      } else {
        // With no letter to join before it, an opening quote takes the script of the first letter
        // after it, but only if that letter has the same level. Its font is still chosen below.
        for (size_t k = i + 1; k < count; ++k)
          if (isLetter(scripts[k])) {
            if (levelOf(rightToLeft(scripts[k])) == level) piece.script = scripts[k];
            break;
          }
      }
      if (!piece.font || !TTF_GlyphIsProvided32(piece.font, c)) piece.font = provider(c, main);
    }
  }
  std::vector<Run> runs;
  for (size_t i = 0; i < count; ++i) {
    const Piece& piece = pieces[i];
    // A change in any of the three starts a new run, since each is set for a whole call.
    if (runs.empty() || runs.back().script != piece.script || runs.back().font != piece.font ||
        runs.back().level != piece.level)
      runs.push_back({{}, piece.font, piece.script, piece.level});
    utf8::append(points[i], runs.back().utf8);
  }
  // From the highest level down, every stretch at that level or above reads the other way.
  int highest = 0;
  for (const Run& run : runs) highest = std::max(highest, run.level);
  for (int level = highest; level >= 1; --level) {
    for (size_t start = 0; start < runs.size();) {
      if (runs[start].level < level) {
        ++start;
        continue;
      }
      size_t end = start;
      while (end < runs.size() && runs[end].level >= level) ++end;
      // Whole runs change places here; the letters inside an odd run are turned by the shaper.
      // Take "abc ", a Hebrew word with its space, and "12", at levels 0, 1 and 2. Level 2 turns
      // "12" alone, which changes nothing; level 1 turns the last two, giving "abc ", "12",
      // Hebrew.
      std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(start),
                   runs.begin() + static_cast<std::ptrdiff_t>(end));
      start = end;
    }
  }
  return runs;
}

// A new size empties the font's glyphs, so it is set only when it changes: a page's lines
// come in a few sizes.
void useSize(TTF_Font* font, int pixels) {
  Fonts& state = fonts();
  for (int which = 0; which < kFaces; ++which) {
    if (state.faces[which] != font) continue;
    // The new size is noted only if the font took it, so a failed change is tried again at the
    // next use.
    if (state.sizes[which] != pixels && TTF_SetFontSize(font, pixels) == 0)
      state.sizes[which] = pixels;
    return;
  }
}

// Size, direction and script stay on the font, and several runs can share one font, so this must
// come right before each run is measured or drawn.
void prepare(const Run& run, int pixels) {
  useSize(run.font, pixels);
  TTF_SetFontDirection(run.font, run.level % 2 == 1 ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(run.font, scriptName(run.script));
}

struct Metrics {
  int ascent = 0, descent = 0;
};

Metrics lineMetrics(const std::vector<Run>& runs, int pixels) {
  Metrics metrics;
  for (const Run& run : runs) {
    useSize(run.font, pixels);
    metrics.ascent = std::max(metrics.ascent, TTF_FontAscent(run.font));
    metrics.descent = std::max(metrics.descent, -TTF_FontDescent(run.font));
  }
  return metrics;
}

// Never below 1, however small the text: 0.3 would round to 0. A size of 12.5 at 2 pixels a point
// gives 25.
int pixelSize(float size, float pixelsPerPoint) {
  return std::max(1, static_cast<int>(std::lround(size * pixelsPerPoint)));
}

// --- the pictures ------------------------------------------------------------------------------

using CacheKey = std::tuple<std::string, int, uint32_t, int>;
constexpr size_t kCachedPictures = 256;

// Pictures of lines by text, size in hundredths of a point, colour and hundredths of a pixel
// a point.
std::map<CacheKey, TexturePtr>& pictures() {
  static auto* cache = new std::map<CacheKey, TexturePtr>();
  return *cache;
}

// Works in two passes: the runs are drawn first, because the width of the line is known only from
// their sum, and are then copied onto one surface. Returns null if there is nothing to show or the
// surface cannot be made.
TexturePtr drawLine(const std::string& text, float size, Color3B color, float pixelsPerPoint) {
  const std::vector<Run> runs = layOut(utf8::decode(text));
  const int pixels = pixelSize(size, pixelsPerPoint);
  const Metrics metrics = lineMetrics(runs, pixels);
  const SDL_Color ink{color.r, color.g, color.b, 255};
  std::vector<SDL_Surface*> drawn;
  int width = 0;
  for (const Run& run : runs) {
    prepare(run, pixels);
    SDL_Surface* piece = TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), ink);
    if (!piece) continue;
    drawn.push_back(piece);
    width += piece->w;
  }
  const int height = metrics.ascent + metrics.descent;
  TexturePtr picture;
  if (width > 0 && height > 0) {
    SDL_Surface* line =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (line) {
      // Clear, but in the colour of the text: where the picture is smoothed when scaled, its edges
      // fade in that colour and not towards black.
      SDL_FillRect(line, nullptr, SDL_MapRGBA(line->format, color.r, color.g, color.b, 0));
      int x = 0;
      size_t index = 0;
      for (const Run& run : runs) {
        if (index >= drawn.size()) break;
        SDL_Surface* piece = drawn[index++];
        // Copied, not blended: the runs sit side by side on a clear line.
        SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
        useSize(run.font, pixels);
        // Puts all runs on one baseline: in a line with ascent 18, a run whose font has ascent 15
        // starts 3 pixels down.
        SDL_Rect at{x, metrics.ascent - TTF_FontAscent(run.font), piece->w, piece->h};
        SDL_BlitSurface(piece, nullptr, line, &at);
        x += piece->w;
      }
      picture = Texture::fromSurface(line);
    }
  }
  for (SDL_Surface* piece : drawn) SDL_FreeSurface(piece);
  return picture;
}

} // namespace

// Opens nothing itself. It forgets the last look, the logged messages and the blank files, so the
// next call to textAvailable searches the new folder at once. Pictures that a line still holds
// stay alive; only the cache lets go of them.
void setFontFolder(const std::string& folder) {
  closeFonts();
  clearTextCache();
  Fonts& state = fonts();
  state.folder = folder;
  state.looked = false;
  std::fill(std::begin(state.reported), std::end(state.reported), false);
  std::fill(std::begin(state.blankSize), std::end(state.blankSize), 0);
}

std::string fontFolder() { return fonts().folder; }

// Only the regular font decides. Without the other two, text is still drawn, with boxes for what
// they would have provided. The call may open fonts and empty the picture cache.
bool textAvailable() {
  lookForFonts();
  return face(Regular) != nullptr;
}

// Without a font only printable ASCII counts, and the raw text is tested, so a line break gives
// false there. With fonts, control characters are dropped first, and digits and accents need a
// glyph just as letters do.
bool canDraw(const std::string& utf8) {
  if (!textAvailable()) return isPlainAscii(utf8);
  for (char32_t point : utf8::decode(cleanUtf8(utf8))) {
    if (scriptOf(point) == Script::Common) continue; // spaces and punctuation
    const bool drawn =
        std::any_of(std::begin(fonts().faces), std::end(fonts().faces),
                    [point](TTF_Font* font) { return font && TTF_GlyphIsProvided32(font, point); });
    if (!drawn) return false;
  }
  return true;
}

Size measureText(const std::string& utf8, float size) {
  if (!textAvailable()) return {};
  const std::vector<Run> runs = layOut(utf8::decode(cleanUtf8(utf8)));
  // One pixel a point, so the widths and heights in pixels can be returned as points.
  const int pixels = pixelSize(size, 1);
  const Metrics metrics = lineMetrics(runs, pixels);
  int width = 0;
  for (const Run& run : runs) {
    prepare(run, pixels);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(run.font, run.utf8.c_str(), &w, &h) == 0) width += w;
  }
  return {static_cast<float>(width), static_cast<float>(metrics.ascent + metrics.descent)};
}

TexturePtr renderText(const std::string& utf8, float size, Color3B color, float pixelsPerPoint) {
  // Written as !(x > 0) so that NaN is refused along with zero and negative values. textAvailable
  // comes first because it may empty the cache that is searched below.
  if (!textAvailable() || !(size > 0) || !(pixelsPerPoint > 0)) return nullptr;
  const std::string text = cleanUtf8(utf8);
  if (text.empty()) return nullptr;
  // One byte for each channel: red 255, green 128, blue 0 gives 0xFF8000.
  const uint32_t rgb = (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) | color.b;
  // Rounded to whole hundredths so that tiny float differences find the same picture: size 12.5 at
  // scale 1.25 becomes 1250 and 125.
  CacheKey key{text, static_cast<int>(std::lround(size * 100)), rgb,
               static_cast<int>(std::lround(pixelsPerPoint * 100))};
  auto& cache = pictures();
  if (auto found = cache.find(key); found != cache.end()) return found->second;
  TexturePtr picture = drawLine(text, size, color, pixelsPerPoint);
  // Lines nobody shows any more make room first.
  if (cache.size() >= kCachedPictures)
    std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() == 1; });
  // An entry with a use count of 1 is held by the cache alone, so the sweep above never drops one
  // in use. If all 256 are in use, the new picture is returned without being kept. A failed
  // drawing is not stored and is tried again on the next call.
  if (picture && cache.size() < kCachedPictures) cache.emplace(std::move(key), picture);
  return picture;
}

void clearTextCache() { pictures().clear(); }

size_t textCacheSize() { return pictures().size(); }

#else // a build without the text library: every caller draws with something else

namespace {
std::string& folderSetting() {
  static std::string folder = defaultFontFolder();
  return folder;
}
} // namespace

void setFontFolder(const std::string& folder) { folderSetting() = folder; }
std::string fontFolder() { return folderSetting(); }
bool canDraw(const std::string& utf8) { return isPlainAscii(utf8); }
// Logs on the first call only, since callers may ask often.
bool textAvailable() {
  static bool reported = false;
  if (!reported) log("this build has no text library; words are drawn with the letters picture");
  reported = true;
  return false;
}
// This and the functions below answer as the full build does while its regular font is missing.
Size measureText(const std::string&, float) { return {}; }
TexturePtr renderText(const std::string&, float, Color3B, float) { return nullptr; }
void clearTextCache() {}
size_t textCacheSize() { return 0; }

#endif

// --- the line on stage -------------------------------------------------------------------------

std::shared_ptr<TextLine> TextLine::create(const std::string& utf8, float size, Color3B color) {
  // Null tells the caller to show the words some other way. The text is cleaned once here, so the
  // stored string is the one measured.
  if (!textAvailable()) return nullptr;
  auto line = std::make_shared<TextLine>(cleanUtf8(utf8), size, color);
  line->setContentSize(measureText(line->text(), size));
  return line;
}

TextLine::TextLine(std::string text, float size, Color3B color)
    : text_(std::move(text)), size_(size), color_(color) {
  // The origin is the bottom left corner, which is where draw puts the picture.
  setAnchorPoint({0, 0});
}

void TextLine::draw(Renderer& renderer, const Transform& nodeToWorld, float opacity) {
  // As many pixels a point as the line covers on the drawing surface, in quarter steps so a
  // line that grows or shrinks is drawn again only now and then.
  const float designPixels = renderer.designToPixels({0, 0, 100, 100}).size.height / 100;
  // A mirrored node has a negative scaleY, but the number of pixels must be positive.
  float scale = designPixels * std::abs(nodeToWorld.scaleY);
  // 1.3 times 4 is 5.2, rounds to 5 and gives 1.25. The lower limit also keeps the scale from
  // reaching 0, by which the size is divided below.
  scale = std::clamp(std::round(scale * 4) / 4, 0.25f, 4.0f);
  if (scale != pictureScale_) {
    picture_ = renderText(text_, size_, color_, scale);
    pictureScale_ = scale;
  }
  if (!picture_) return;
  const Size pixels = picture_->size();
  Quad quad;
  quad.texture = picture_.get();
  quad.source = {0, 0, pixels.width, pixels.height};
  const Vec2 bottomLeft = nodeToWorld.apply({0, 0});
  // Dividing by the picture's scale brings its pixels back to points before the node's own scale
  // applies: 200 pixels drawn at scale 2 are 100 points, and 150 at a scaleX of 1.5. Rounding the
  // scale thus changes the sharpness, not the size on stage.
  quad.destination = {bottomLeft.x, bottomLeft.y, pixels.width / scale * nodeToWorld.scaleX,
                      pixels.height / scale * nodeToWorld.scaleY};
  quad.opacity = opacity;
  quad.steadySize = true;
  renderer.drawQuad(quad);
}

} // namespace engine
