// Patterns on colours: while the parents' setting is on (the default), every
// bag of a question and the asked colour's picture carry their colour's own
// pattern; off, the bags are plain.

#include <gtest/gtest.h>

#include <string>

#include "helps_support.hpp"
#include "store/settings.hpp"

namespace {

using namespace helps_test;

// The pattern picture laid over a picture, or "" without one.
std::string patternOn(const engine::NodePtr& picture) {
  if (!picture) return {};
  auto pattern = std::dynamic_pointer_cast<engine::Sprite>(
      picture->getChildByTag(KemoFindBagScene::kPatternTag));
  if (!pattern || !pattern->texture()) return {};
  const std::string& path = pattern->texture()->path();
  return path.substr(path.find("trainGame/"));
}

TEST(PatternsOnColours, EveryBagAndTheAskedColourCarryTheirOwnPatternWhileOn) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    harness::Game game(harness::withoutLaunch());
    ASSERT_TRUE(settings::save({.patternsOnColours = on}));
    ASSERT_TRUE(startAtQuestion(game, fiveGames()[0]));
    auto luggage = game.layer<KemoFindBagScene>();
    const auto& bags = luggage->bagPictures();
    ASSERT_EQ(bags.size(), 4u);
    for (size_t i = 0; i < bags.size(); ++i) {
      const int bag = luggage->bagsOfQuestion()[i];
      EXPECT_EQ(patternOn(bags[i]),
                on ? "trainGame/find_bag/find_bag_pattern" + std::to_string(bag) + ".png" : "");
    }
    const int asked = luggage->askedColours().front();
    EXPECT_EQ(patternOn(luggage->requestColour()),
              on ? "trainGame/find_bag/find_bag_color_pattern" + std::to_string(asked) + ".png"
                 : "");
  }
}

// Art that has no pattern pictures (an artist's pack made before patterns) plays on plain bags,
// and no question writes a missing picture into the log.
TEST(PatternsOnColours, ArtWithoutThemPlaysOnPlainBagsWithoutALogLine) {
  std::vector<std::string> patterns;
  for (int bag = 0; bag <= 11; ++bag)
    patterns.push_back("trainGame/find_bag/find_bag_pattern" + std::to_string(bag) + ".png");
  for (int colour = 0; colour <= 10; ++colour)
    patterns.push_back("trainGame/find_bag/find_bag_color_pattern" + std::to_string(colour) +
                       ".png");
  harness::Game game(harness::withoutLaunch());
  harness::EditedPack pack(patterns);
  ASSERT_TRUE(settings::save({.patternsOnColours = true}));
  ASSERT_TRUE(startAtQuestion(game, fiveGames()[0]));
  auto luggage = game.layer<KemoFindBagScene>();
  for (int question = 0; question < 3; ++question) {
    SCOPED_TRACE("question " + std::to_string(question));
    const double end = game.now() + 8;
    while (!game.child(100) && game.now() < end) game.frame();
    game.advance(0.5);
    for (const auto& bag : luggage->bagPictures()) EXPECT_EQ(patternOn(bag), "");
    EXPECT_EQ(patternOn(luggage->requestColour()), "");
    auto right = game.child(100);
    ASSERT_TRUE(right);
    game.drag(harness::Game::centreOf(*right), KemoFindBagScene::kStandingPoint, 8);
    game.advance(4.5);
  }
  EXPECT_EQ(game.runningClass(), "KemoWonderfulScene");
  EXPECT_FALSE(game.log().contains("pattern")) << "no line about the absent patterns";
}

} // namespace
