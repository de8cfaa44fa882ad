// The parents choose what helps their child in the corner: what is said shown
// too (off at first), patterns on the colours (on at first), and the range
// of the sums. A choice is saved and lit at once and survives a restart.

#include <gtest/gtest.h>

#include "parents/parents_support.hpp"
#include "store/settings.hpp"

namespace {

using namespace parents_test;
using settings::SumsRange;

bool lit(const engine::NodePtr& box) {
  // A chosen button is drawn in the corner's teal.
  auto sprite = std::dynamic_pointer_cast<engine::Sprite>(box);
  return sprite && sprite->color().g == 137;
}

TEST(HelpsPage, ChoicesAreSavedLitAndKeptAcrossARestart) {
  harness::Game game;
  game.advance(12);
  openSettings(game);
  tapButton(game, ParentsCorner::kHelpsTag);
  ASSERT_EQ(corner()->page(), ParentsCorner::Page::Helps);
  // The defaults, as a first start shows them.
  EXPECT_TRUE(lit(corner()->button(ParentsCorner::kShowWhatIsSaidTag + 0)));
  EXPECT_TRUE(lit(corner()->button(ParentsCorner::kPatternsTag + 1)));
  EXPECT_TRUE(lit(corner()->button(ParentsCorner::kSumsRangeTag + 0)));

  struct Choice {
    int tag;
    std::function<bool(const settings::ParentSettings&)> saved;
  };
  const Choice choices[] = {
      {ParentsCorner::kShowWhatIsSaidTag + 1, [](const auto& s) { return s.showWhatIsSaid; }},
      {ParentsCorner::kPatternsTag + 0, [](const auto& s) { return !s.patternsOnColours; }},
      {ParentsCorner::kSumsRangeTag + 1,
       [](const auto& s) { return s.sumsRange == SumsRange::UpTo10; }},
      {ParentsCorner::kSumsRangeTag + 2,
       [](const auto& s) { return s.sumsRange == SumsRange::UpTo20; }},
  };
  for (const Choice& choice : choices) {
    SCOPED_TRACE(choice.tag);
    tapButton(game, choice.tag);
    ASSERT_TRUE(corner());
    EXPECT_EQ(corner()->page(), ParentsCorner::Page::Helps);
    EXPECT_TRUE(choice.saved(settings::load()));
    EXPECT_TRUE(lit(corner()->button(choice.tag)));
  }
  EXPECT_FALSE(lit(corner()->button(ParentsCorner::kSumsRangeTag + 1)));

  tapButton(game, ParentsCorner::kBackTag);
  EXPECT_EQ(corner()->page(), ParentsCorner::Page::Settings);
  tapButton(game, ParentsCorner::kCloseTag);

  const std::string store = savedStore(game);
  auto again = restartOn(store, 1'800'000'000);
  const settings::ParentSettings kept = settings::load();
  EXPECT_TRUE(kept.showWhatIsSaid);
  EXPECT_FALSE(kept.patternsOnColours);
  EXPECT_EQ(kept.sumsRange, SumsRange::UpTo20);
}

} // namespace
