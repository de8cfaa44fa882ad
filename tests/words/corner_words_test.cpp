// The parents' corner in the language of the device: its words from the catalogue, a gate
// a parent of any language can read, and its pages read from the right in Arabic.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/text.hpp"
#include "parents/parents_support.hpp"
#include "store/profiles.hpp"
#include "words/built_in.hpp"
#include "words/words.hpp"

namespace {

using namespace parents_test;

// The device's language for one test; English again after it.
struct InLanguage {
  explicit InLanguage(const std::string& code) {
    words::setDeviceLanguage(code);
    EXPECT_EQ(words::language(), code);
  }
  ~InLanguage() { words::setDeviceLanguage("en"); }
};

bool shows(const std::string& text) {
  const auto texts = corner()->texts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(CornerWords, TheSettingsPageIsInTheLanguageInUseAndNoEnglishIsLeft) {
  const auto& catalogue = words::builtIn();
  for (const std::string& code : catalogue.languages()) {
    SCOPED_TRACE(code);
    InLanguage language(code);
    harness::Game game;
    openSettings(game);
    EXPECT_TRUE(shows(catalogue.text(code, "corner.title")));
    EXPECT_TRUE(shows(catalogue.text(code, "corner.food_language")));
    if (code == "en") continue;
    for (const char* english : {"Parents' corner", "Music volume", "Food game language",
                                "Daily play (minutes)", "Practice"})
      EXPECT_FALSE(shows(english)) << english;
  }
}

TEST(CornerWords, InAnotherLanguageTheGateAsksASumAParentCanReadAndPasses) {
  InLanguage language("fr");
  harness::Game game;
  for (int opening = 0; opening < 8; ++opening) {
    holdCornerButton(game);
    ASSERT_TRUE(corner());
    // The numbers in words are English words; a times table reads the same everywhere.
    EXPECT_EQ(corner()->gateQuestion().rfind("Touchez le résultat de ", 0), 0u)
        << corner()->gateQuestion();
    EXPECT_EQ(corner()->gateChoices().size(), 6u);
    tapButton(game, ParentsCorner::kGateChoiceTag + gateChoice(true));
    ASSERT_TRUE(corner());
    EXPECT_EQ(corner()->page(), ParentsCorner::Page::Settings);
    tapButton(game, ParentsCorner::kCloseTag);
    ASSERT_FALSE(corner());
  }
}

TEST(CornerWords, InArabicThePagesAreMirroredAndTheirButtonsAnswerWhereTheyAre) {
  struct Case {
    const char* code;
    float reportX, closeX; // the left edges of the bottom row's outer buttons
  };
  for (const Case& c : {Case{"en", 60, 684}, Case{"ar", 684, 60}}) {
    SCOPED_TRACE(c.code);
    InLanguage language(c.code);
    harness::Game game;
    openSettings(game);
    EXPECT_FLOAT_EQ(corner()->button(ParentsCorner::kReportTag)->boundingBox().origin.x, c.reportX);
    EXPECT_FLOAT_EQ(corner()->button(ParentsCorner::kCloseTag)->boundingBox().origin.x, c.closeX);
    // A finger where the close button is drawn closes the corner.
    game.tap(c.closeX + 140, 100);
    EXPECT_FALSE(corner());
  }
}

// Every word drawn on the page now, its buttons' labels too.
std::vector<std::string> drawnWords(const engine::Node& node) {
  std::vector<std::string> found;
  for (const auto& child : node.children()) {
    if (auto line = std::dynamic_pointer_cast<engine::TextLine>(child))
      found.push_back(line->text());
    for (const std::string& below : drawnWords(*child)) found.push_back(below);
  }
  return found;
}

TEST(CornerWords, TheChildrenNameAndRemovePagesAreInSpanishWithNoEnglishLeft) {
  struct PageWords {
    const char* page;
    std::vector<std::string> spanish, english;
  };
  InLanguage language("es");
  harness::Game game;
  ASSERT_TRUE(profiles::add());
  const int second = profiles::children().back().slot;
  const std::string name = profiles::shownName(profiles::children().back());
  openSettings(game);
  std::vector<std::pair<PageWords, int>> steps = {
      {{"children",
        {"Niños", "Jugar", "Jugando", "Nombre", "Animal", "Informe", "Quitar", "Añadir un niño",
         "Atrás"},
        {"Children", "Play", "Playing", "Name", "Report", "Remove", "Add a child", "Back"}},
       ParentsCorner::kChildrenTag},
      {{"name",
        {"Nombre para " + name, "Espacio", "Borrar", "Listo", "Cancelar"},
        {"Name for " + name, "Space", "Delete", "Done", "Cancel"}},
       ParentsCorner::kChildNameTag + second},
      {{"remove",
        {"¿Quitar a " + name + "?",
         "Las monedas, los trenes y el registro de aprendizaje de " + name, "Conservar", "Quitar"},
        {"Remove " + name + "?", name + "'s coins, trains and learning record", "go with them.",
         "Keep", "Remove"}},
       ParentsCorner::kChildRemoveTag + second},
      {{"remove again",
        {"¿De verdad quitar a " + name + "?", "Esto no se puede deshacer.", "Quitar para siempre"},
        {"Really remove " + name + "?", "This cannot be undone.", "Remove for good"}},
       ParentsCorner::kRemoveTag},
  };
  for (const auto& [page, tap] : steps) {
    SCOPED_TRACE(page.page);
    // The name page is left by its cancel button before the remove page is opened.
    if (corner()->page() == ParentsCorner::Page::Rename) tapButton(game, ParentsCorner::kBackTag);
    tapButton(game, tap);
    const std::vector<std::string> drawn = drawnWords(*corner());
    for (const std::string& words : page.spanish)
      EXPECT_NE(std::find(drawn.begin(), drawn.end(), words), drawn.end()) << words;
    for (const std::string& words : page.english)
      EXPECT_EQ(std::find(drawn.begin(), drawn.end(), words), drawn.end()) << words;
  }
}

TEST(CornerWords, InArabicTheChildrenPageIsMirrored) {
  InLanguage language("ar");
  harness::Game game;
  openSettings(game);
  tapButton(game, ParentsCorner::kChildrenTag);
  // Back stands on the left and adding a child on the right, as the page is read.
  EXPECT_FLOAT_EQ(corner()->button(ParentsCorner::kBackTag)->boundingBox().origin.x, 60);
  EXPECT_FLOAT_EQ(corner()->button(ParentsCorner::kAddChildTag)->boundingBox().origin.x, 684);
  EXPECT_TRUE(shows("الأطفال"));
  // The child with no typed name is called by the animal's name in Arabic.
  EXPECT_TRUE(shows("فيسك"));
  EXPECT_FALSE(shows("Vesk"));
}

// A page whose Devanagari font has not come yet would show boxes: the corner is English until
// the font is there.
TEST(CornerWords, ALanguageTheFontsCannotDrawYetIsShownInEnglishUntilTheyCan) {
  const std::string real = engine::fontFolder();
  const auto fonts =
      std::filesystem::temp_directory_path() / ("corner-fonts-" + std::to_string(getpid()));
  std::filesystem::remove_all(fonts);
  std::filesystem::create_directories(fonts);
  for (const char* font : {engine::kRegularFont, engine::kFallbackFont})
    std::filesystem::copy_file(std::filesystem::path(real) / font, fonts / font);
  engine::setFontFolder(fonts.string());
  {
    InLanguage language("hi");
    harness::Game game;
    openSettings(game);
    EXPECT_TRUE(shows("Parents' corner"));
    std::filesystem::copy_file(std::filesystem::path(real) / engine::kDevanagariFont,
                               fonts / engine::kDevanagariFont);
    // The game's clock stands behind the corner; once it runs again the folder is looked at
    // within a second.
    tapButton(game, ParentsCorner::kCloseTag);
    game.advance(1.1);
    openSettings(game);
    EXPECT_TRUE(shows(words::textIn("corner.title", "hi")));
  }
  engine::setFontFolder(real);
  std::filesystem::remove_all(fonts);
}

} // namespace
