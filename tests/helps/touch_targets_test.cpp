// Targets a small finger hits: every touch target on a child's way through
// the game, listed with its touch area, answers over at least 96 design points
// on its smaller side (15 mm on a 7.9-inch 4:3 tablet). Pictures keep their
// size and place; only where they answer grows. The list is printed.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/menu.hpp"
#include "engine/touch_answer.hpp"
#include "engine/touch_area.hpp"
#include "helps_support.hpp"
#include "scenes/common/kemo_start_scene.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"

namespace {

using namespace helps_test;

struct Target {
  std::string name;
  engine::Rect picture; // in scene points
  engine::Rect area;    // where it answers a finger
};

engine::Rect sceneBox(const engine::Node& node) {
  const engine::Transform toWorld = node.nodeToWorldTransform();
  const engine::Size size = node.contentSize();
  const engine::Vec2 a = toWorld.apply({0, 0}), b = toWorld.apply({size.width, size.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void addPicture(std::vector<Target>& targets, const std::string& name,
                const engine::NodePtr& node) {
  if (!node || !node->isVisibleOnStage()) return;
  const engine::Rect box = sceneBox(*node);
  targets.push_back({name, box, engine::touchArea(box)});
}

// Every image button on stage: menus answer over their grown touch areas.
void addButtons(std::vector<Target>& targets, const engine::Node& node, const std::string& scene) {
  for (const auto& child : node.children()) {
    if (!child->isVisible()) continue;
    if (auto* item = dynamic_cast<engine::MenuItemImage*>(child.get())) {
      if (!item->isEnabled()) continue;
      std::string picture = item->normalImage() && item->normalImage()->texture()
                                ? item->normalImage()->texture()->path()
                                : "button";
      picture = picture.substr(picture.rfind('/') + 1);
      const engine::Rect box = sceneBox(*item);
      targets.push_back({scene + " button " + picture, box, engine::touchArea(box)});
      continue;
    }
    addButtons(targets, *child, scene);
  }
}

struct Screen {
  const char* name;
  // Brings the game to the screen and lists its targets besides its buttons.
  std::function<void(harness::Game&, std::vector<Target>&)> show;
};

const Screen kScreens[] = {
    {"title",
     [](harness::Game& game, std::vector<Target>&) {
       game.start(KemoStartScene::createScene());
       game.advance(1);
     }},
    {"hub map",
     [](harness::Game& game, std::vector<Target>& targets) {
       game.start(KemoChooseScene::createScene(false));
       game.advance(1);
       auto hub = game.layer<KemoChooseScene>();
       addPicture(targets, "hub map train", hub->mapTrain);
       for (const auto& landmark : hub->landmarks) addPicture(targets, "hub landmark", landmark);
       addPicture(targets, "hub mascot", hub->veskPicture);
     }},
    {"hub station",
     [](harness::Game& game, std::vector<Target>& targets) {
       game.start(KemoChooseScene::createScene(false));
       game.advance(11);
       auto hub = game.layer<KemoChooseScene>();
       addPicture(targets, "hub exclamation mark", hub->exclamationMark);
       for (const auto& passenger : hub->seatedSprites)
         addPicture(targets, "hub passenger", passenger);
     }},
    {"shop",
     [](harness::Game& game, std::vector<Target>& targets) {
       game.start(KemoChooseScene::createScene(true));
       game.advance(1);
       auto hub = game.layer<KemoChooseScene>();
       for (const auto& card : hub->shopCards) addPicture(targets, "shop card", card);
     }},
    {"energy",
     [](harness::Game& game, std::vector<Target>& targets) {
       startAtQuestion(game, fiveGames()[4]);
       for (const auto& node : game.layer<KemoEnergyScene>()->children())
         if (node->tag() == 2000 && node->localZOrder() == 27)
           addPicture(targets, "energy hint", node);
     }},
    {"luggage",
     [](harness::Game& game, std::vector<Target>& targets) {
       startAtQuestion(game, fiveGames()[0]);
       auto luggage = game.layer<KemoFindBagScene>();
       for (const auto& bag : luggage->bagPictures()) addPicture(targets, "luggage bag", bag);
       addPicture(targets, "luggage character", luggage->standingCharacter());
     }},
    {"seat",
     [](harness::Game& game, std::vector<Target>& targets) {
       startAtQuestion(game, fiveGames()[1]);
       auto seat = game.layer<KemoFindChairScene>();
       addPicture(targets, "seat passenger", seat->passengerPicture());
       // A seat answers where the marker under the finger touches its number: the
       // number's box grown by the marker on every side.
       const engine::Rect marker = sceneBox(*seat->circlePicture());
       for (int number : seat->seatNumberList()) {
         auto picture = game.child(number);
         if (!picture) continue;
         const engine::Rect box = sceneBox(*picture);
         targets.push_back(
             {"seat number " + std::to_string(number),
              box,
              {box.minX() - marker.size.width / 2, box.minY() - marker.size.height / 2,
               box.size.width + marker.size.width, box.size.height + marker.size.height}});
       }
     }},
    {"food",
     [](harness::Game& game, std::vector<Target>& targets) {
       startAtQuestion(game, fiveGames()[2]);
       for (int k = 1; k <= 6; ++k)
         addPicture(targets, "food", game.child(KemoFindFoodScene::kFoodTag + k));
       addPicture(targets, "food character", game.layer<KemoFindFoodScene>()->standingCharacter());
     }},
    {"puzzle",
     [](harness::Game& game, std::vector<Target>& targets) {
       startAtQuestion(game, fiveGames()[3]);
       for (int k = 1; k <= 9; ++k) addPicture(targets, "puzzle piece", game.child(100 + k));
       for (const auto& node : game.layer<KemoPuzzleScene>()->children())
         if (node->localZOrder() == 27) addPicture(targets, "puzzle hint", node);
     }},
    {"puzzle start",
     [](harness::Game& game, std::vector<Target>&) {
       firstPlaysDone();
       game.start(KemoPuzzleScene::createScene());
       game.advance(0.5);
     }},
    {"game result",
     [](harness::Game& game, std::vector<Target>& targets) {
       sceneNum = 1;
       game.start(KemoWonderfulScene::createScene());
       game.advance(6);
       for (int tag : {202, 203, 211}) addPicture(targets, "result button", game.child(tag));
     }},
    {"journey result",
     [](harness::Game& game, std::vector<Target>& targets) {
       sceneNum = 20;
       game.start(KemoWonderfulScene::createScene());
       game.advance(8);
       for (int tag : {202, 203, 211}) addPicture(targets, "result button", game.child(tag));
     }},
};

TEST(TouchTargets, EveryTargetOnAChildsWayAnswersOverNinetySixPoints) {
  int listed = 0;
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    harness::Game game(harness::withoutLaunch());
    std::vector<Target> targets;
    screen.show(game, targets);
    ASSERT_TRUE(game.scene());
    addButtons(targets, *game.scene(), screen.name);
    EXPECT_FALSE(targets.empty());
    for (const Target& target : targets) {
      std::printf("%-14s %-44s picture %4.0f x %-4.0f touch area %4.0f x %-4.0f\n", screen.name,
                  target.name.c_str(), target.picture.size.width, target.picture.size.height,
                  target.area.size.width, target.area.size.height);
      EXPECT_GE(std::min(target.area.size.width, target.area.size.height), engine::kMinTouchSide)
          << target.name;
      ++listed;
    }
  }
  EXPECT_GT(listed, 40);
}

// The grown areas answer: a tap beside a small picture, inside its reach, does what a tap on
// the picture does.
TEST(TouchTargets, ATapBesideASmallPictureWithinItsReachCounts) {
  harness::Game game(harness::withoutLaunch());
  ASSERT_TRUE(startAtQuestion(game, fiveGames()[4]));
  auto energy = game.layer<KemoEnergyScene>();
  // Key 4 at (825, 271) is 102 by 52, in the pad's top row: 40 points above its middle is off
  // every key's picture and still inside its reach.
  game.tap(825, 271 + 40);
  EXPECT_EQ(energy->typedValue(), 4);
  // The hint, 80 points wide at (882, 654): 44 points to its left still looks.
  const int looks = energyFallNum;
  game.touchBegan(882 - 44, 654);
  EXPECT_EQ(energyFallNum, looks + 1);
  game.touchEnded(882 - 44, 654);
}

TEST(TouchTargets, TheHubsExclamationMarkAnswersBesideItsPicture) {
  harness::Game game(harness::withoutLaunch());
  game.start(KemoChooseScene::createScene(false));
  game.advance(11); // the map has closed: the carriage, and the mark over a passenger
  auto hub = game.layer<KemoChooseScene>();
  ASSERT_TRUE(hub->exclamationMark);
  const engine::Vec2 middle = harness::Game::centreOf(*hub->exclamationMark);
  // 28 points either side of its middle is the picture; 44 is still within reach.
  game.tap(middle.x + 44, middle.y);
  game.advance(0.2);
  EXPECT_NE(game.runningClass(), "KemoChooseScene") << "the stop's game has started";
}

} // namespace
