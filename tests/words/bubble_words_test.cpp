// The bubble of a spoken request writes its word in the language the request is heard in:
// the child's, where the art has the voice, and pinyin for the food game's Chinese requests.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "assets/voices.hpp"
#include "engine/text.hpp"
#include "helps/helps_support.hpp"
#include "scenes/common/said_bubble.hpp"
#include "store/settings.hpp"
#include "words/built_in.hpp"
#include "words/words.hpp"

namespace {

using namespace helps_test;

// Sets the device's language for one scope. The destructor also runs when an ASSERT leaves the
// test early, and it goes back to English, not to whatever was set before.
struct OnDevice {
  explicit OnDevice(const std::string& code) { words::setDeviceLanguage(code); }
  ~OnDevice() { words::setDeviceLanguage("en"); }
};

// Joins the text of all the lines below the node, depth first in child order and with nothing
// between them. Text of the node itself is not counted.
std::string wordsIn(const engine::Node& node) {
  std::string found;
  for (const auto& child : node.children()) {
    if (auto line = std::dynamic_pointer_cast<engine::TextLine>(child)) found += line->text();
    found += wordsIn(*child);
  }
  return found;
}

// Indexed by the game's colour number, which starts at 0, so the order must stay the game's own.
const char* const kColourWords[] = {"colour.red",   "colour.orange", "colour.yellow",
                                    "colour.green", "colour.blue",   "colour.purple",
                                    "colour.pink",  "colour.brown",  "colour.black",
                                    "colour.white", "colour.grey",   "colour.orange_dots"};
// Foods are numbered from 1, so the lookups below subtract one.
const char* const kFoodWords[] = {"food.apple",  "food.banana", "food.bread",
                                  "food.carrot", "food.cake",   "food.milk"};

TEST(BubbleWords, TheLuggageBubbleWritesTheColourInTheLanguageItIsAskedIn) {
  for (const char* code : {"en", "fr", "hi"}) {
    SCOPED_TRACE(code);
    // Declared before the game so that the game starts in this language and is gone before the
    // language is put back.
    OnDevice device(code);
    harness::Game game(harness::withoutLaunch());
    ASSERT_TRUE(settings::save({.showWhatIsSaid = true}));
    ASSERT_TRUE(startAtQuestion(game, fiveGames()[0]));
    const int colour = game.layer<KemoFindBagScene>()->askedColours().front();
    char clip[48];
    // Colour 0 is asked by clip 014.mp3 and colour 11, the last, by 025.mp3. The fixed leading
    // zero works because the sum always has two digits.
    std::snprintf(clip, sizeof clip, "trainGame/music/0%d.mp3", colour + 14);
    // The generated pack speaks every language, so the request is heard in the child's.
    ASSERT_EQ(assets::heardLanguage(clip, code, words::builtIn()), code);
    auto bubble = game.child(said::kBubbleTag);
    ASSERT_TRUE(bubble);
    EXPECT_EQ(wordsIn(*bubble), words::textIn(kColourWords[colour], code));
  }
}

TEST(BubbleWords, TheFoodBubbleWritesTheFoodAsItIsAskedPinyinForAChineseRequest) {
  // Spanish is neither of the two languages a food can be asked in, so the bubble's words show
  // which rule chose them.
  OnDevice device("es");
  for (const auto language : {settings::FoodLanguage::English, settings::FoodLanguage::Chinese}) {
    harness::Game game(harness::withoutLaunch());
    ASSERT_TRUE(settings::save({.foodLanguage = language, .showWhatIsSaid = true}));
    ASSERT_TRUE(startAtQuestion(game, fiveGames()[2]));
    auto food = game.layer<KemoFindFoodScene>();
    // Makes sure the saved setting reached the game, since the branch below follows what the game
    // says and not the setting.
    ASSERT_EQ(food->askedInChinese(), language == settings::FoodLanguage::Chinese);
    auto bubble = game.child(said::kBubbleTag);
    ASSERT_TRUE(bubble);
    const std::string written = wordsIn(*bubble);
    if (food->askedInChinese()) {
      // The expected pinyin is the label of the request's own picture, so food 1 is checked
      // against find_food_ch_food1.png and no spelling is repeated here.
      const auto request = assets::findAsset("trainGame/find_food/find_food_ch_food" +
                                             std::to_string(food->currentFood()) + ".png");
      ASSERT_TRUE(request);
      EXPECT_EQ(written, request->attribute("label"));
    } else {
      EXPECT_EQ(written, words::textIn(kFoodWords[food->currentFood() - 1], "es"));
      // The check above uses the same lookup as its expected value, so an English word on both
      // sides would pass it. This one demands a word that differs from the English.
      EXPECT_NE(written, words::textIn(kFoodWords[food->currentFood() - 1], "en"));
    }
  }
}

} // namespace
