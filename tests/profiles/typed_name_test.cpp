// A parent types a child's name with the keyboard on the corner's name page, in any script;
// the keys edit the name there and nowhere else, and the name shows in the fonts on the
// page of children and on the child's card.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "engine/text.hpp"
#include "engine/text_input.hpp"
#include "parents/parents_support.hpp"
#include "scenes/common/drawn_text.hpp"
#include "scenes/profiles/kemo_profile_scene.hpp"
#include "store/game_state.hpp"
#include "store/profiles.hpp"

namespace {

using namespace parents_test;
using Page = ParentsCorner::Page;

// The corner open on the name page of a second child.
void openNamePage(harness::Game& game) {
  openSettings(game);
  tapButton(game, ParentsCorner::kChildrenTag);
  tapButton(game, ParentsCorner::kAddChildTag);
  tapButton(game, ParentsCorner::kChildNameTag + 2);
  ASSERT_EQ(corner()->page(), Page::Rename);
}

// The left and right of a line of the page drawn with the fonts, in page points.
std::optional<std::pair<float, float>> lineOnPage(const std::string& text) {
  for (const auto& node : corner()->children())
    for (const auto& shown : node->children())
      if (auto line = std::dynamic_pointer_cast<engine::TextLine>(shown);
          line && line->text() == text) {
        const float left = node->position().x + line->position().x;
        return std::make_pair(left, left + line->contentSize().width);
      }
  return std::nullopt;
}

TEST(TypedName, AParentTypesANameInAnyScriptAndItIsKeptForTheChild) {
  harness::Game game;
  // Before the name page nothing takes text: typing in the game does nothing.
  game.runner().typeText("x");
  EXPECT_FALSE(engine::textInputActive());
  openNamePage(game);
  ASSERT_TRUE(engine::textInputActive());
  EXPECT_TRUE(engine::textInputField().containsPoint({512, 620}));

  game.runner().typeText("小明");
  EXPECT_THAT(corner()->texts(), testing::Contains("小明_"));
  // Backspace deletes a whole character and does not leave the page.
  game.runner().keyReleased(engine::kKeyBackspace);
  ASSERT_TRUE(corner());
  EXPECT_EQ(corner()->page(), Page::Rename);
  EXPECT_THAT(corner()->texts(), testing::Contains("小_"));
  game.runner().pressTextEdit(engine::TextEdit::DeleteBack);
  // Control characters go; the on-page letters still work beside the keyboard.
  game.runner().typeText("ليلى\t");
  // Arabic grows from the right of the field, as it is written.
  const auto arabic = lineOnPage("ليلى_");
  ASSERT_TRUE(arabic);
  EXPECT_NEAR(arabic->second, ParentsCorner::kNameField.maxX() - 18, 1);
  tapButton(game, ParentsCorner::kNameSpaceTag);
  tapButton(game, ParentsCorner::kLetterTag + 'Z' - 'A');
  game.runner().typeText("oë");
  game.runner().pressTextEdit(engine::TextEdit::Done);

  EXPECT_EQ(corner()->page(), Page::Children);
  EXPECT_EQ(profiles::find(2)->name, "ليلى Zoë");
  EXPECT_FALSE(engine::textInputActive());
  game.runner().typeText("more");
  EXPECT_EQ(profiles::find(2)->name, "ليلى Zoë");
}

TEST(TypedName, ANameStopsAtTheLongestCutAtAWholeCharacter) {
  harness::Game game;
  openNamePage(game);
  // 21 letters of two bytes each: the 21st would pass 40 bytes.
  std::string long_;
  for (int i = 0; i < 21; ++i) long_ += "é";
  game.runner().typeText(long_);
  game.runner().typeText("\xFF");
  game.runner().pressTextEdit(engine::TextEdit::Done);
  const std::string kept = profiles::find(2)->name;
  EXPECT_EQ(kept.size(), profiles::kLongestName);
  EXPECT_EQ(kept, long_.substr(0, profiles::kLongestName));
  EXPECT_EQ(engine::cleanUtf8(kept), kept);
}

TEST(TypedName, TheCornerClosedStopsTheTyping) {
  harness::Game game;
  openNamePage(game);
  corner()->close();
  EXPECT_FALSE(engine::textInputActive());
}

TEST(TypedName, ALongNameGetsSmallerLettersAndStaysOnItsCard) {
  auto game = std::make_unique<harness::Game>(harness::withoutLaunch());
  ASSERT_TRUE(profiles::add());
  const std::string name = "Maximilian-Alexander 小明 ليلى";
  ASSERT_TRUE(profiles::rename(2, name));
  dm_close();
  resetGameState();
  profiles::forgetJourneys();
  game->runner().launch(game->app());
  game->frame();
  ASSERT_EQ(game->runningClass(), "KemoProfileScene");
  auto card = game->child(KemoProfileScene::kCardTag + 2);
  ASSERT_TRUE(card);
  const engine::Rect cardBox = card->boundingBox();
  bool found = false;
  for (const auto& node : game->layer<KemoProfileScene>()->children())
    for (const auto& shown : node->children())
      if (auto line = std::dynamic_pointer_cast<engine::TextLine>(shown);
          line && line->text() == name) {
        found = true;
        const float left = node->position().x + line->position().x;
        EXPECT_GE(left, cardBox.minX());
        EXPECT_LE(left + line->contentSize().width, cardBox.maxX());
      }
  EXPECT_TRUE(found) << "the name is drawn with the fonts";
}

TEST(TypedName, WithoutFontsThePagesDrawWithTheLettersPicture) {
  const std::string fonts = engine::fontFolder();
  engine::setFontFolder("/nonexistent-fonts");
  {
    harness::Game game;
    auto line = drawn::makeText("Zoë", {100, 100}, 40, {255, 255, 255});
    ASSERT_TRUE(line);
    // A letter each, the last one the picture's '?'.
    EXPECT_EQ(line->children().size(), 3u);
    EXPECT_FLOAT_EQ(drawn::textWidth("Zoë", 40), drawn::lettersWidth("Zoe", 40));
    openSettings(game);
    tapButton(game, ParentsCorner::kChildrenTag);
    EXPECT_EQ(corner()->page(), Page::Children);
    EXPECT_THAT(game.log().lines(),
                testing::Contains(testing::StartsWith("font not found: /nonexistent-fonts/")));
  }
  engine::setFontFolder(fonts);
}

} // namespace
