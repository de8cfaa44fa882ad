// Brothers and sisters on one device, as they meet it: the picker at start (and after the
// title) with a big card per child, and the parents' page of children in the corner, where
// a child is added, named, given another animal, played as, and removed (asked twice).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "parents/parents_support.hpp"
#include "scenes/common/kemo_start_scene.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/profiles/kemo_profile_scene.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"
#include "store/profiles.hpp"
#include "store/progress.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sqlite3.h>

namespace {

using namespace parents_test;
using Page = ParentsCorner::Page;

// A device with a second child, each with coins of its own, then the game's own start.
std::unique_ptr<harness::Game> twoChildren(int firstMoney, int secondMoney) {
  auto game = std::make_unique<harness::Game>(harness::withoutLaunch());
  EXPECT_TRUE(profiles::add());
  dm_write("money", firstMoney);
  EXPECT_TRUE(profiles::play(2));
  dm_write("money", secondMoney);
  dm_close();
  resetGameState();
  profiles::forgetJourneys();
  game->runner().launch(game->app());
  game->frame();
  return game;
}

void tapCard(harness::Game& game, int slot) {
  auto card = game.child(KemoProfileScene::kCardTag + slot);
  ASSERT_TRUE(card) << "no card for slot " << slot;
  game.tapNode(*card);
}

TEST(Picker, WithOneChildTheGameStartsInTheHubAsAlways) {
  harness::Game game;
  EXPECT_EQ(game.runningClass(), "KemoChooseScene");
  EXPECT_EQ(profiles::activeSlot(), 1);
}

TEST(Picker, EachChildTapsItsOwnAnimalAndGetsItsOwnCoins) {
  auto game = twoChildren(40, 300);
  ASSERT_EQ(game->runningClass(), "KemoProfileScene");
  EXPECT_THAT(game->effectsPlayed(), testing::Contains(KemoProfileScene::kQuestionVoice));
  ASSERT_TRUE(game->child(KemoProfileScene::kCardTag + 1));
  ASSERT_TRUE(game->child(KemoProfileScene::kCardTag + 2));
  // Beside the cards, and a finger slid from one card to the other, choose nobody.
  game->tap(30, 30);
  game->drag(harness::Game::centreOf(*game->child(KemoProfileScene::kCardTag + 1)),
             harness::Game::centreOf(*game->child(KemoProfileScene::kCardTag + 2)));
  EXPECT_EQ(game->runningClass(), "KemoProfileScene");

  tapCard(*game, 2);
  EXPECT_EQ(game->runningClass(), "KemoChooseScene");
  EXPECT_EQ(profiles::activeSlot(), 2);
  EXPECT_EQ(dm_readint("money"), 300);
  progress::setMoney(-100);
  // The first child's coins were never touched.
  profiles::readAs(1, [] { EXPECT_EQ(dm_readint("money"), 40); });
}

// Every line of text drawn under `node`, one entry each.
void linesUnder(const engine::Node& node, std::vector<std::string>& lines) {
  for (const auto& child : node.children()) {
    if (auto line = std::dynamic_pointer_cast<engine::TextLine>(child))
      lines.push_back(line->text());
    linesUnder(*child, lines);
  }
}

// The question is asked by a picture above the cards; the only words are the children's names,
// which a parent gave them.
TEST(Picker, AsksWhoIsPlayingWithAPictureAboveTheCards) {
  auto game = twoChildren(5, 6);
  ASSERT_EQ(game->runningClass(), "KemoProfileScene");
  auto question =
      std::dynamic_pointer_cast<engine::Sprite>(game->child(KemoProfileScene::kQuestionTag));
  ASSERT_TRUE(question && question->texture());
  EXPECT_TRUE(question->texture()->path().ends_with(KemoProfileScene::kQuestionPicture));
  for (int slot : {1, 2}) {
    auto card = game->child(KemoProfileScene::kCardTag + slot);
    ASSERT_TRUE(card);
    EXPECT_GT(question->boundingBox().minY(), card->boundingBox().maxY()) << slot;
  }
  std::vector<std::string> lines;
  ASSERT_TRUE(game->scene());
  linesUnder(*game->scene(), lines);
  std::vector<std::string> names;
  for (const auto& child : profiles::children()) names.push_back(profiles::shownName(child));
  EXPECT_THAT(lines, testing::UnorderedElementsAreArray(names));
}

TEST(Picker, TheTitleLeadsToThePickerSoTheNextJourneyMayBeASisters) {
  auto game = twoChildren(10, 20);
  tapCard(*game, 1);
  platform = 3;
  game->start(KemoStartScene::createScene());
  game->advance(0.5);
  auto play = game->child(KemoStartScene::kPlayTag);
  ASSERT_TRUE(play);
  game->tapNode(*play);
  ASSERT_EQ(game->runningClass(), "KemoProfileScene");
  tapCard(*game, 2);
  EXPECT_EQ(profiles::activeSlot(), 2);
  EXPECT_EQ(dm_readint("money"), 20);
}

// A child whose journey was new when a sister took the device (she had just seen a journey's
// result) gets it back new: the start button and the shop, as a new journey always has.
TEST(Picker, AChildWhoseJourneyWasNewGetsItsStartButtonAndShopBack) {
  auto game = twoChildren(10, 20);
  tapCard(*game, 1);
  game->start(KemoChooseScene::createScene(true)); // the result's way on to a new journey
  game->advance(1);
  ASSERT_TRUE(game->layer<KemoChooseScene>()->startShown);
  auto throughTheTitleTo = [&](int slot) {
    game->start(KemoStartScene::createScene());
    game->advance(0.5);
    auto play = game->child(KemoStartScene::kPlayTag);
    ASSERT_TRUE(play);
    game->tapNode(*play);
    ASSERT_EQ(game->runningClass(), "KemoProfileScene");
    tapCard(*game, slot);
    ASSERT_EQ(game->runningClass(), "KemoChooseScene");
    game->advance(1);
  };
  throughTheTitleTo(2);
  EXPECT_EQ(profiles::activeSlot(), 2);
  throughTheTitleTo(1);
  EXPECT_EQ(profiles::activeSlot(), 1);
  auto hub = game->layer<KemoChooseScene>();
  ASSERT_TRUE(hub);
  EXPECT_TRUE(newPersent1);
  EXPECT_TRUE(hub->startShown);
  EXPECT_TRUE(hub->startButton);
  EXPECT_TRUE(hub->dressOpen) << "the shop is open";
}

// The picture a sprite shows, as a full path ("" for none).
std::string pictureOf(const engine::NodePtr& node) {
  auto* sprite = dynamic_cast<const engine::Sprite*>(node.get());
  return sprite && sprite->texture() ? sprite->texture()->path() : "";
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Picker, TheHubShowsWhoseCoinsTheyAreOnlyWhenChildrenShare) {
  {
    harness::Game alone;
    EXPECT_FALSE(alone.child(KemoChooseScene::kChildBadgeTag));
  }
  for (int slot : {2, 1}) {
    SCOPED_TRACE(slot);
    auto game = twoChildren(40, 30000);
    ASSERT_TRUE(profiles::setPicture(2, 5));
    tapCard(*game, slot);
    ASSERT_EQ(game->runningClass(), "KemoChooseScene");
    auto badge = game->child(KemoChooseScene::kChildBadgeTag);
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->isVisible());
    bool showsTheAnimal = false;
    for (const auto& part : badge->children())
      showsTheAnimal |= endsWith(pictureOf(part), profiles::picturePath(slot == 2 ? 5 : 0));
    EXPECT_TRUE(showsTheAnimal);
    // It stands just before the coin picture, clear of it, however long the number is.
    engine::NodePtr coin;
    for (const auto& node : game->scene()->children().front()->children()) {
      if (endsWith(pictureOf(node), "map_money.png")) coin = node;
    }
    ASSERT_TRUE(coin);
    const engine::Rect badgeBox = badge->boundingBox(), coinBox = coin->boundingBox();
    EXPECT_LE(badgeBox.origin.x + badgeBox.size.width, coinBox.origin.x);
    EXPECT_GT(badgeBox.origin.x + badgeBox.size.width, coinBox.origin.x - 30);
  }
}

TEST(ChildrenPage, AParentAddsNamesAndGivesAnotherAnimal) {
  harness::Game game;
  openSettings(game);
  tapButton(game, ParentsCorner::kChildrenTag);
  ASSERT_EQ(corner()->page(), Page::Children);
  // One child: nothing to remove.
  EXPECT_FALSE(corner()->button(ParentsCorner::kChildRemoveTag + 1));
  tapButton(game, ParentsCorner::kAddChildTag);
  EXPECT_EQ(profiles::children().size(), 2u);
  EXPECT_THAT(corner()->texts(), testing::IsSupersetOf({"Vesk", "Quennet"}));

  tapButton(game, ParentsCorner::kChildNameTag + 2);
  ASSERT_EQ(corner()->page(), Page::Rename);
  for (char letter : std::string("LENAX"))
    tapButton(game, ParentsCorner::kLetterTag + letter - 'A');
  tapButton(game, ParentsCorner::kNameDeleteTag);
  tapButton(game, ParentsCorner::kNameSpaceTag);
  tapButton(game, ParentsCorner::kLetterTag + 'M' - 'A');
  EXPECT_THAT(corner()->texts(), testing::Contains("Lena M_"));
  tapButton(game, ParentsCorner::kNameDoneTag);
  EXPECT_EQ(corner()->page(), Page::Children);
  EXPECT_EQ(profiles::find(2)->name, "Lena M");

  // Quennet is taken by nobody else, so the next animal is Zuna; Vesk is the first child's.
  tapButton(game, ParentsCorner::kChildAnimalTag + 2);
  EXPECT_EQ(profiles::find(2)->picture, 2);
  tapButton(game, ParentsCorner::kChildAnimalTag + 1);
  EXPECT_EQ(profiles::find(1)->picture, 1);

  for (int more = 0; more < 2; ++more) tapButton(game, ParentsCorner::kAddChildTag);
  EXPECT_EQ(profiles::children().size(), 4u);
  EXPECT_FALSE(corner()->button(ParentsCorner::kAddChildTag));
}

TEST(ChildrenPage, PlayingAsAnotherChildPutsTheJourneyAsideAndRedrawsTheHub) {
  auto game = twoChildren(40, 300);
  tapCard(*game, 1);
  game->advance(12);
  platform = 2;
  moneySum = 150;
  openSettings(*game);
  tapButton(*game, ParentsCorner::kChildrenTag);
  tapButton(*game, ParentsCorner::kChildPlayTag + 2);
  EXPECT_EQ(profiles::activeSlot(), 2);
  EXPECT_EQ(platform, 0);
  EXPECT_EQ(moneySum, 0);
  tapButton(*game, ParentsCorner::kBackTag);
  tapButton(*game, ParentsCorner::kCloseTag);
  EXPECT_FALSE(corner());
  auto hub = game->layer<KemoChooseScene>();
  ASSERT_TRUE(hub);
  EXPECT_EQ(dm_readint("money"), 300);

  // Back to the first child: the journey is where it was left.
  openSettings(*game);
  tapButton(*game, ParentsCorner::kChildrenTag);
  tapButton(*game, ParentsCorner::kChildPlayTag + 1);
  EXPECT_EQ(platform, 2);
  EXPECT_EQ(moneySum, 150);
  EXPECT_EQ(dm_readint("money"), 40);
}

TEST(ChildrenPage, RemovingIsAskedTwiceAndTakesTheChildsProgressWithIt) {
  auto game = twoChildren(40, 300);
  tapCard(*game, 2);
  openSettings(*game);
  tapButton(*game, ParentsCorner::kChildrenTag);

  // A double tap on the first "Remove" lands on "Keep".
  tapButton(*game, ParentsCorner::kChildRemoveTag + 2);
  ASSERT_EQ(corner()->page(), Page::ConfirmRemove);
  const auto first = harness::Game::centreOf(*corner()->button(ParentsCorner::kRemoveTag));
  game->tap(first.x, first.y);
  ASSERT_EQ(corner()->page(), Page::ConfirmRemoveAgain);
  game->tap(first.x, first.y);
  EXPECT_EQ(corner()->page(), Page::Children);
  EXPECT_EQ(profiles::children().size(), 2u);

  tapButton(*game, ParentsCorner::kChildRemoveTag + 2);
  tapButton(*game, ParentsCorner::kRemoveTag);
  tapButton(*game, ParentsCorner::kRemoveSureTag);
  EXPECT_EQ(corner()->page(), Page::Children);
  EXPECT_EQ(profiles::children().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(game->dataDir() / "dataset-2.dat"));
  // The child playing went: the first child plays, in a hub drawn afresh.
  EXPECT_EQ(profiles::activeSlot(), 1);
  EXPECT_EQ(dm_readint("money"), 40);
  tapButton(*game, ParentsCorner::kBackTag);
  tapButton(*game, ParentsCorner::kCloseTag);
  EXPECT_EQ(game->runningClass(), "KemoChooseScene");
}

TEST(ChildrenPage, AResetErasesOnlyTheChildPlaying) {
  auto game = twoChildren(40, 300);
  tapCard(*game, 2);
  openSettings(*game);
  tapButton(*game, ParentsCorner::kResetTag);
  EXPECT_THAT(corner()->texts(), testing::Contains("Erase Quennet's progress?"));
  tapButton(*game, ParentsCorner::kEraseTag);
  EXPECT_EQ(dm_readint("money"), 0);
  profiles::readAs(1, [] { EXPECT_EQ(dm_readint("money"), 40); });
}

// A sister's store that is not a file of her own (a folder, or a link to her brother's store):
// tapping her card goes on into the hub, where she starts afresh; what stood in her place is
// moved aside, and her brother's coins are untouched.
TEST(Picker, ASistersCardWhoseStoreIsAFolderOrALinkStartsHerAfresh) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const fs::path& first, const fs::path& sister)> make;
  };
  const Case cases[] = {
      {"a folder",
       [](const fs::path&, const fs::path& sister) {
         fs::create_directory(sister);
         std::ofstream(sister / "drawing.txt") << "kept";
       }},
      {"a link to the first child's store",
       [](const fs::path& first, const fs::path& sister) { fs::create_symlink(first, sister); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto game = std::make_unique<harness::Game>(harness::withoutLaunch());
    const fs::path first = game->dataDir() / "dataset.dat";
    const fs::path sister = game->dataDir() / "dataset-2.dat";
    ASSERT_TRUE(profiles::add());
    dm_write("money", 40);
    ASSERT_TRUE(profiles::play(2));
    dm_write("money", 300);
    dm_close();
    fs::remove(sister);
    c.make(first, sister);
    resetGameState();
    profiles::forgetJourneys();
    game->runner().launch(game->app());
    game->frame();
    ASSERT_EQ(game->runningClass(), "KemoProfileScene");
    tapCard(*game, 2);
    EXPECT_EQ(game->runningClass(), "KemoChooseScene");
    EXPECT_EQ(profiles::activeSlot(), 2);
    EXPECT_EQ(dm_readint("money"), 0);
    progress::setMoney(25);
    game->advance(1);
    EXPECT_EQ(game->runningClass(), "KemoChooseScene");
    profiles::readAs(1, [] { EXPECT_EQ(dm_readint("money"), 40); });
    EXPECT_EQ(dm_readint("money"), 25);
    EXPECT_EQ(fs::symlink_status(sister).type(), fs::file_type::regular);
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(game->dataDir()))
      aside += entry.path().filename().string().starts_with("dataset-2.dat.not-its-own-");
    EXPECT_EQ(aside, 1);
    EXPECT_THAT(game->log().lines(),
                testing::Contains(testing::HasSubstr("dataset-2.dat.not-its-own-")));
  }
}

// The list no longer holds the child playing (edited, or mended from another device's
// backup): the corner still opens its pages and names that child by its animal.
TEST(ChildrenPage, TheCornerOpensWhenTheChildPlayingIsNotOnTheList) {
  auto game = twoChildren(40, 300);
  tapCard(*game, 1);
  ASSERT_TRUE(game->layer<KemoChooseScene>());
  ASSERT_EQ(sqlite3_exec(dm_deviceDatabase(), "delete from profiles where slot=1", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  // A new child never takes the slot of the child playing.
  const auto added = profiles::add();
  ASSERT_TRUE(added);
  EXPECT_EQ(added->slot, 3);
  ASSERT_EQ(profiles::activeSlot(), 1);
  EXPECT_EQ(dm_readint("money"), 40);
  openSettings(*game);
  EXPECT_THAT(corner()->texts(), testing::Contains("Playing: Vesk"));
  tapButton(*game, ParentsCorner::kResetTag);
  EXPECT_THAT(corner()->texts(), testing::Contains("Erase Vesk's progress?"));
}

} // namespace
