// In a page the art streams in while the game plays: a switch to a scene whose art is not there
// yet waits, the station playing on, and opens once it has arrived.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/art_arrival.hpp"
#include "engine/director.hpp"
#include "engine/platform_controls.hpp"
#include "harness/harness.hpp"
#include "scenes/common/applied_settings.hpp"
#include "scenes/games/kemo_find_bag_scene.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "words/words.hpp"

namespace {

struct Arrival {
  std::set<std::string> there;
  std::vector<std::string> heard;
};

void waitWith(Arrival& arrival) {
  waitForEachScenesArt(
      [&arrival](const std::string& scene) { return arrival.there.count(scene) > 0; },
      [&arrival](const std::string& scene) { arrival.heard.push_back(scene); });
}

TEST(ArtArrival, ASwitchWaitsForTheNextScenesArtWhileTheStationPlaysOnThenOpens) {
  harness::Game game(harness::withoutLaunch());
  Arrival arrival{{"KemoChooseScene"}, {}};
  waitWith(arrival);
  game.start(KemoChooseScene::createScene(false));
  ASSERT_EQ(game.runningClass(), "KemoChooseScene");
  const double startedAt = game.now();
  engine::Director::instance().replaceScene(KemoFindBagScene::createScene());
  game.advance(2);
  EXPECT_EQ(game.runningClass(), "KemoChooseScene");
  EXPECT_NEAR(game.now() - startedAt, 2, 0.05) << "the station's clock goes on";
  EXPECT_EQ(arrival.heard, std::vector<std::string>{"KemoFindBagScene"});
  arrival.there.insert("KemoFindBagScene");
  game.frame();
  EXPECT_EQ(game.runningClass(), "KemoFindBagScene");
  EXPECT_EQ(arrival.heard, (std::vector<std::string>{"KemoFindBagScene", ""}));
}

TEST(ArtArrival, AFirstSceneWhoseArtIsOnItsWayOpensOnlyOnceItIsThere) {
  harness::Game game(harness::withoutLaunch());
  Arrival arrival;
  waitWith(arrival);
  game.start(KemoFindBagScene::createScene());
  game.advance(1);
  EXPECT_EQ(game.runningClass(), "") << "nothing opens without its art";
  arrival.there.insert("KemoFindBagScene");
  game.frame();
  EXPECT_EQ(game.runningClass(), "KemoFindBagScene");
  EXPECT_FALSE(game.log().contains("image not found"));
}

// A page brings a language's voices only once a child plays in it: it hears each language the
// settings put to work, the device's too when the child has none of its own.
TEST(ArtArrival, ThePlatformHearsEachLanguageTheSettingsPutToWork) {
  harness::Game game(harness::withoutLaunch());
  std::vector<std::string> heard;
  engine::setLanguageChosenHandler([&heard](const std::string& code) { heard.push_back(code); });
  settings::ParentSettings values;
  values.language = words::languageNumber("fr");
  applySettings(values);
  values.language = 0;
  applySettings(values);
  values.language = words::languageNumber("xx");
  applySettings(values);
  engine::setLanguageChosenHandler(nullptr);
  EXPECT_EQ(heard,
            (std::vector<std::string>{"fr", words::deviceLanguage(), words::deviceLanguage()}));
  EXPECT_NE(heard.front(), heard.back()) << "the device's language is not French here";
}

} // namespace
