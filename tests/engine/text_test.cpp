// Lines of text in any script, drawn with the game's fonts: a name with accents, in Chinese or
// in Arabic shows as glyphs where the letters picture shows '?', Arabic reads from the right,
// bad bytes never stop a line, and without fonts callers are told so they draw otherwise.

#include <SDL.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/clock.hpp"
#include "engine/renderer.hpp"
#include "engine/scene.hpp"
#include "engine/text.hpp"
#include "engine/view.hpp"
#include "engine_fixture.hpp"

namespace {

using engine_test::EngineTest;

constexpr float kSize = 40; // points a letter
constexpr engine::Color3B kInk{255, 255, 255};

// Where a picture of text has ink: the columns and rows of its non-clear pixels.
struct Ink {
  int left = -1, right = -1, top = -1, bottom = -1;
  int pixels = 0;
  bool any() const { return pixels > 0; }
};

uint8_t alphaAt(const SDL_Surface* surface, int x, int y) {
  const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
  uint8_t r, g, b, a;
  SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
  return a;
}

Ink inkOf(const SDL_Surface* surface, int fromX = 0, int toX = -1) {
  Ink ink;
  if (toX < 0) toX = surface->w;
  for (int y = 0; y < surface->h; ++y)
    for (int x = fromX; x < toX; ++x) {
      if (alphaAt(surface, x, y) < 128) continue;
      ++ink.pixels;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      ink.right = std::max(ink.right, x);
      if (ink.top < 0 || y < ink.top) ink.top = y;
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x)
      if (alphaAt(a, x, y) != alphaAt(b, x, y)) return false;
  return true;
}

// The left part of a line is exactly the other picture.
bool startsWith(const SDL_Surface* line, const SDL_Surface* part) {
  if (part->w > line->w || part->h != line->h) return false;
  for (int y = 0; y < part->h; ++y)
    for (int x = 0; x < part->w; ++x)
      if (alphaAt(line, x, y) != alphaAt(part, x, y)) return false;
  return true;
}

bool endsWith(const SDL_Surface* line, const SDL_Surface* part) {
  if (part->w > line->w || part->h != line->h) return false;
  const int offset = line->w - part->w;
  for (int y = 0; y < part->h; ++y)
    for (int x = 0; x < part->w; ++x)
      if (alphaAt(line, offset + x, y) != alphaAt(part, x, y)) return false;
  return true;
}

class TextTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    folder_ = engine::fontFolder();
  }
  void TearDown() override {
    engine::setFontFolder(folder_);
    EngineTest::TearDown();
  }
  std::string folder_;
};

TEST_F(TextTest, NamesInEveryScriptShowAsGlyphsNotQuestionMarks) {
  ASSERT_TRUE(engine::textAvailable()) << "the build's fonts are in " << engine::fontFolder();
  struct Case {
    const char* name;
    const char* asQuestionMarks;
    float narrowest, widest; // ems
  };
  const Case cases[] = {
      {"Zoë", "Zo?", 1.3f, 2.6f},
      // Full-width glyphs of the fallback font: DejaVu Sans would draw two narrow boxes.
      {"小明", "??", 1.7f, 2.3f},
      {"ليلى", "????", 0.8f, 2.4f},
      {"Tom 小明 ليلى", "Tom ?? ????", 5.0f, 9.0f},
  };
  for (const Case& shown : cases) {
    SCOPED_TRACE(shown.name);
    auto picture = engine::renderText(shown.name, kSize, kInk, 1);
    ASSERT_TRUE(picture);
    const Ink ink = inkOf(picture->surface());
    ASSERT_TRUE(ink.any());
    const float wide = static_cast<float>(ink.right - ink.left + 1) / kSize;
    EXPECT_GE(wide, shown.narrowest);
    EXPECT_LE(wide, shown.widest);
    EXPECT_NEAR(engine::measureText(shown.name, kSize).width,
                static_cast<float>(picture->size().width), 2);
    auto marks = engine::renderText(shown.asQuestionMarks, kSize, kInk, 1);
    ASSERT_TRUE(marks);
    EXPECT_FALSE(samePixels(picture->surface(), marks->surface()));
  }
  // The accent is ink above the letters, where "Zoe" has none.
  const Ink withAccent = inkOf(engine::renderText("ë", kSize, kInk, 1)->surface());
  const Ink without = inkOf(engine::renderText("e", kSize, kInk, 1)->surface());
  EXPECT_LT(withAccent.top, without.top - 3);
}

TEST_F(TextTest, ArabicReadsFromTheRightAndAMixedLineKeepsEachScriptsWay) {
  // Alef, tall and thin, then beh, low and wide: the first letter stands at the right.
  auto word = engine::renderText("اب", kSize, kInk, 1);
  ASSERT_TRUE(word);
  const Ink ink = inkOf(word->surface());
  ASSERT_TRUE(ink.any());
  const int middle = (ink.left + ink.right) / 2;
  const Ink right = inkOf(word->surface(), middle, ink.right + 1);
  const Ink left = inkOf(word->surface(), ink.left, middle);
  EXPECT_LT(right.top, left.top - 5) << "the alef's top is at the right";

  // A line that begins in Arabic is laid out from the right: its English name comes first on
  // the left, exactly as in the line that begins with it.
  auto fromRight = engine::renderText("اب Tom", kSize, kInk, 1);
  auto fromLeft = engine::renderText("Tom اب", kSize, kInk, 1);
  ASSERT_TRUE(fromRight && fromLeft);
  EXPECT_TRUE(samePixels(fromRight->surface(), fromLeft->surface()));
  // Numbers inside Arabic still read left to right: after the word, so at its left, "12" and
  // not "21".
  auto withNumber = engine::renderText("اب 12", kSize, kInk, 1);
  auto twelve = engine::renderText("12", kSize, kInk, 1);
  auto twentyOne = engine::renderText("21", kSize, kInk, 1);
  ASSERT_TRUE(withNumber && twelve && twentyOne);
  EXPECT_TRUE(startsWith(withNumber->surface(), twelve->surface()));
  EXPECT_FALSE(startsWith(withNumber->surface(), twentyOne->surface()));
  // Punctuation between Arabic and the end of an English line ends the line at the right;
  // ending an Arabic line it stands at the left, where the Arabic line ends.
  auto mark = engine::renderText("!", kSize, kInk, 1);
  auto inEnglish = engine::renderText("Tom اب!", kSize, kInk, 1);
  auto inArabic = engine::renderText("اب!", kSize, kInk, 1);
  ASSERT_TRUE(mark && inEnglish && inArabic);
  EXPECT_TRUE(endsWith(inEnglish->surface(), mark->surface()));
  EXPECT_TRUE(startsWith(inArabic->surface(), mark->surface()));
}

TEST_F(TextTest, ALineReadsTheWayOfItsFirstLetter) {
  const std::pair<const char*, bool> cases[] = {
      {"ليلى", true}, {"12 שלום", true}, {"Tom ليلى", false}, {"小明", false}, {"", false}};
  for (const auto& [text, rtl] : cases) EXPECT_EQ(engine::readsRightToLeft(text), rtl) << text;
}

TEST_F(TextTest, BadBytesBecomeReplacementCharactersAndControlsGo) {
  const std::string replacement = "\xEF\xBF\xBD";
  struct Case {
    std::string typed, clean;
  };
  const Case cases[] = {
      {"Zo\xC3\xAB", "Zo\xC3\xAB"},
      {"a\xFF"
       "b",
       "a" + replacement + "b"},
      {"cut\xC3", "cut" + replacement},
      {"\xC0\xAF", replacement + replacement},                   // an overlong slash
      {"\xED\xA0\x80", replacement + replacement + replacement}, // a lone surrogate
      {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
      {"Lena\n\tM\x7F", "LenaM"},
      {"", ""},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.typed);
    EXPECT_EQ(engine::cleanUtf8(one.typed), one.clean);
    // Drawing never stops at them.
    auto picture = engine::renderText(one.typed, kSize, kInk, 1);
    EXPECT_EQ(picture != nullptr, !one.clean.empty());
    EXPECT_EQ(engine::measureText(one.typed, kSize).width,
              engine::measureText(one.clean, kSize).width);
  }
}

TEST_F(TextTest, ALineIsDrawnOnceAndSharpAtTheScreensPixels) {
  auto once = engine::renderText("Sam", kSize, kInk, 1);
  EXPECT_EQ(engine::renderText("Sam", kSize, kInk, 1), once);
  EXPECT_NE(engine::renderText("Sam", kSize, {0, 0, 0}, 1), once);
  auto sharp = engine::renderText("Sam", kSize, kInk, 2);
  ASSERT_TRUE(once && sharp);
  EXPECT_NEAR(sharp->size().width, 2 * once->size().width, 4);
  EXPECT_NEAR(sharp->size().height, 2 * once->size().height, 3);
}

TEST_F(TextTest, ALineOnStageIsDrawnAtTheSurfacesPixels) {
  // A window twice the design size: the line's picture has twice its points in pixels.
  director().setView(std::make_shared<engine::View>("My Game", engine::Size{2048, 1536}));
  director().view()->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2048, 1536, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(sdl);
  auto scene = engine::Scene::create();
  auto line = engine::TextLine::create("Zoë", 20, kInk);
  ASSERT_TRUE(line);
  line->setPosition(100, 100);
  scene->addChild(line);
  director().runWithScene(scene);
  frames(1);
  {
    engine::Renderer renderer(sdl, *director().view());
    renderer.clear();
    director().drawScene(renderer);
    renderer.present();
  }
  ASSERT_TRUE(line->picture());
  EXPECT_NEAR(line->picture()->size().width, 2 * line->contentSize().width, 4);
  // Drawn where the line stands: ink inside its box on the surface, none beside it.
  // White letters on the black of a cleared frame.
  Ink ink;
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x) {
      uint8_t r, g, b, a;
      const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
      SDL_GetRGBA(reinterpret_cast<const uint32_t*>(row)[x], surface->format, &r, &g, &b, &a);
      if (r < 128) continue;
      ++ink.pixels;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      ink.right = std::max(ink.right, x);
      if (ink.top < 0 || y < ink.top) ink.top = y;
    }
  EXPECT_TRUE(ink.any());
  EXPECT_GE(ink.left, 200);
  EXPECT_LE(ink.right, 200 + 2 * line->contentSize().width + 4);
  EXPECT_GE(ink.top, 1536 - 2 * (100 + line->contentSize().height) - 4);
  engine::Texture::releaseRendererTextures(sdl);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

TEST_F(TextTest, WithoutFontsCallersAreToldAndFontsThatArriveLateArePickedUp) {
  const std::string real = engine::fontFolder();
  const auto empty =
      std::filesystem::temp_directory_path() / ("fonts-later-" + std::to_string(getpid()));
  std::filesystem::remove_all(empty);
  std::filesystem::create_directories(empty);
  engine::LogCapture log;
  engine::setFontFolder(empty.string());
  EXPECT_FALSE(engine::textAvailable());
  EXPECT_FALSE(engine::TextLine::create("Zoë", kSize, kInk));
  EXPECT_FALSE(engine::renderText("Zoë", kSize, kInk, 1));
  EXPECT_EQ(engine::measureText("Zoë", kSize).width, 0);
  EXPECT_FALSE(engine::textAvailable());
  const std::string missing = "font not found: " + (empty / engine::kRegularFont).string();
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [&](const std::string& line) { return line.starts_with(missing); }),
            1);

  // The fonts arrive one by one (a page fetches them after its first frame): each is seen
  // within a second, and lines drawn before the Chinese font came are drawn again with it.
  const std::filesystem::path from(real);
  std::filesystem::copy_file(from / engine::kRegularFont, empty / engine::kRegularFont);
  EXPECT_FALSE(engine::textAvailable()) << "the folder is looked at again only after a second";
  frames(61);
  EXPECT_TRUE(engine::textAvailable());
  auto boxes = engine::renderText("小明", kSize, kInk, 1);
  ASSERT_TRUE(boxes);
  EXPECT_LT(boxes->size().width, 1.5f * kSize);
  std::filesystem::copy_file(from / engine::kFallbackFont, empty / engine::kFallbackFont);
  frames(61);
  auto glyphs = engine::renderText("小明", kSize, kInk, 1);
  ASSERT_TRUE(glyphs);
  EXPECT_GT(glyphs->size().width, 1.7f * kSize);
  auto line = engine::TextLine::create("小明", kSize, kInk);
  ASSERT_TRUE(line);
  EXPECT_GT(line->contentSize().width, 1.7f * kSize);

  // A font file that is not a font is no font either.
  std::filesystem::remove(empty / engine::kRegularFont);
  std::ofstream(empty / engine::kRegularFont) << "not a font";
  engine::setFontFolder(empty.string());
  EXPECT_FALSE(engine::textAvailable());
  EXPECT_THAT(log.lines(), testing::Contains(testing::StartsWith(
                               "cannot open font " + (empty / engine::kRegularFont).string())));
  engine::setFontFolder(real);
  std::filesystem::remove_all(empty);
}

// A copy of a font with the named tables' bytes zeroed: it still opens (its directory and
// character map are whole) but its glyphs have no outlines, or no outlines and no widths.
void writeBlankedFont(const std::filesystem::path& from, const std::filesystem::path& to,
                      std::initializer_list<std::string> tables) {
  std::ifstream in(from, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto number = [&](size_t at, int length) {
    uint32_t value = 0;
    for (int i = 0; i < length; ++i) value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
    return value;
  };
  const uint32_t count = number(4, 2);
  int blanked = 0;
  for (uint32_t table = 0; table < count; ++table) {
    const size_t record = 12 + 16 * table;
    if (std::find(tables.begin(), tables.end(), bytes.substr(record, 4)) == tables.end()) continue;
    const uint32_t offset = number(record + 8, 4), length = number(record + 12, 4);
    std::fill_n(bytes.begin() + offset, length, '\0');
    ++blanked;
  }
  ASSERT_EQ(blanked, static_cast<int>(tables.size()));
  std::ofstream(to, std::ios::binary) << bytes;
}

// A damaged font that opens but draws nothing is no font: the game's letters draw instead,
// said once, and a whole font put in its place later is picked up.
TEST_F(TextTest, AFontThatOpensButDrawsNothingFallsBackToTheLetters) {
  const std::filesystem::path real(engine::fontFolder());
  const auto damaged =
      std::filesystem::temp_directory_path() / ("fonts-blank-" + std::to_string(getpid()));
  struct Case {
    const char* damage;
    std::initializer_list<std::string> tables;
  };
  const Case cases[] = {{"glyphs without outlines", {"glyf"}},
                        {"glyphs without outlines or widths", {"glyf", "hmtx"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    std::filesystem::remove_all(damaged);
    std::filesystem::create_directories(damaged);
    const auto font = damaged / engine::kRegularFont;
    writeBlankedFont(real / engine::kRegularFont, font, c.tables);
    engine::LogCapture log;
    engine::setFontFolder(damaged.string());
    EXPECT_FALSE(engine::textAvailable());
    EXPECT_FALSE(engine::TextLine::create("Zoë", kSize, kInk));
    EXPECT_FALSE(engine::renderText("Zoë", kSize, kInk, 1));
    EXPECT_TRUE(engine::canDraw("Parents' corner")) << "the letters picture draws ASCII";
    EXPECT_FALSE(engine::canDraw("Zoë"));
    frames(3 * 61); // the folder is looked at again each second
    EXPECT_FALSE(engine::textAvailable());
    const std::string said = "font " + font.string() + " opens but draws nothing";
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [&](const std::string& line) { return line.starts_with(said); }),
              1);

    std::filesystem::remove(font);
    std::filesystem::copy_file(real / engine::kRegularFont, font);
    frames(61);
    EXPECT_TRUE(engine::textAvailable());
    auto line = engine::renderText("Zoë", kSize, kInk, 1);
    ASSERT_TRUE(line);
    EXPECT_TRUE(inkOf(line->surface()).any());
  }
  engine::setFontFolder(real.string());
  std::filesystem::remove_all(damaged);
}

} // namespace

namespace {

// Whether a line can be drawn follows the fonts that are open: Hindi needs its own, and
// without any font only the letters picture's ASCII can.
TEST_F(TextTest, ALineCanBeDrawnOnlyWhenAnOpenFontHasEachOfItsLetters) {
  const std::string real = engine::fontFolder();
  const auto partial =
      std::filesystem::temp_directory_path() / ("fonts-partial-" + std::to_string(getpid()));
  std::filesystem::remove_all(partial);
  std::filesystem::create_directories(partial);
  engine::LogCapture log;
  struct Case {
    const char* line;
    bool allFonts, regularOnly, none;
  };
  const Case cases[] = {
      {"Français", true, true, false},          {"Parents' corner", true, true, true},
      {"ركن الوالدين", true, true, false},      {"家长专区", true, false, false},
      {"अभिभावकों का कोना", true, false, false}, {"", true, true, true},
  };
  engine::setFontFolder(partial.string());
  for (const Case& c : cases) EXPECT_EQ(engine::canDraw(c.line), c.none) << c.line;
  std::filesystem::copy_file(std::filesystem::path(real) / engine::kRegularFont,
                             partial / engine::kRegularFont);
  engine::setFontFolder(partial.string());
  for (const Case& c : cases) EXPECT_EQ(engine::canDraw(c.line), c.regularOnly) << c.line;
  EXPECT_THAT(log.lines(), testing::Contains(testing::HasSubstr("Hindi shows as boxes")));
  engine::setFontFolder(real);
  for (const Case& c : cases) EXPECT_EQ(engine::canDraw(c.line), c.allFonts) << c.line;
  std::filesystem::remove_all(partial);
}

} // namespace
