// Every item a child can drag answers the finger: it lifts on the frame the finger lands (a
// little larger, a shadow beneath, nothing over its face) and settles when let go; when it
// was only tapped it stays lifted until the next tap. The same in each of the games with
// something to drag.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include <functional>
#include <string>

#include "engine/sprite.hpp"
#include "engine/touch_answer.hpp"
#include "harness/harness.hpp"
#include "scenes/common/minigame_frame.hpp"
#include "scenes/games/kemo_find_bag_scene.hpp"
#include "scenes/games/kemo_find_chair_scene.hpp"
#include "scenes/games/kemo_find_food_scene.hpp"
#include "scenes/games/kemo_puzzle_scene.hpp"
#include "store/game_state.hpp"
#include "store/progress.hpp"

namespace {

using engine::NodePtr;
using engine::Vec2;

constexpr double kFrame = 1.0 / 60;

// Runs frames until the scene takes touches; false after `limit` seconds.
bool waitForTouches(harness::Game& game, double limit = 8) {
  const double end = game.now() + limit;
  auto takesTouches = [&] {
    auto layer = game.layer<MiniGameFrame>();
    return layer && layer->touchListener() && layer->touchListener()->isEnabled();
  };
  while (!takesTouches() && game.now() < end) game.frame();
  return takesTouches();
}

struct Draggable {
  const char* name;
  // Starts the game and waits until a child may touch; returns the item to touch.
  std::function<NodePtr(harness::Game&)> ready;
  // The node in the hand once the finger is down (the item or its dragged copy).
  std::function<NodePtr(harness::Game&, const NodePtr& touched)> held;
  // The node that answers once the finger is lifted.
  std::function<NodePtr(harness::Game&, const NodePtr& touched, const NodePtr& held)> released;
};

void PrintTo(const Draggable& d, std::ostream* out) { *out << d.name; }

NodePtr same(harness::Game&, const NodePtr& touched) { return touched; }
NodePtr stillHeld(harness::Game&, const NodePtr&, const NodePtr& held) { return held; }

const Draggable kDraggables[] = {
    {"bag",
     [](harness::Game& game) -> NodePtr {
       progress::setShouFirst("bagFirst");
       sceneNum = 1;
       game.start(KemoFindBagScene::createScene());
       if (!waitForTouches(game)) return nullptr;
       return game.child(100);
     },
     same, stillHeld},
    {"passenger",
     [](harness::Game& game) -> NodePtr {
       progress::setShouFirst("chairFirst");
       sceneNum = 2;
       game.start(KemoFindChairScene::createScene());
       if (!waitForTouches(game)) return nullptr;
       return game.layer<KemoFindChairScene>()->passengerPicture();
     },
     same, stillHeld},
    {"food",
     [](harness::Game& game) -> NodePtr {
       progress::setShouFirst("foodFirst");
       sceneNum = 4;
       game.start(KemoFindFoodScene::createScene());
       if (!waitForTouches(game)) return nullptr;
       return game.child(KemoFindFoodScene::kFoodTag + 1);
     },
     [](harness::Game& game, const NodePtr&) -> NodePtr {
       return game.layer<KemoFindFoodScene>()->heldFood();
     },
     stillHeld},
    {"puzzle piece",
     [](harness::Game& game) -> NodePtr {
       progress::setShouFirst("puzzleFirst");
       sceneNum = 5;
       game.start(KemoPuzzleScene::createScene());
       game.tap(510.5f, 98); // the start button
       game.frame();
       return game.child(101);
     },
     [](harness::Game& game, const NodePtr&) -> NodePtr { return game.child(120); },
     // The copy goes; the piece itself lands where it was let go.
     [](harness::Game&, const NodePtr& touched, const NodePtr&) { return touched; }},
};

class TouchAnswer : public testing::TestWithParam<Draggable> {
protected:
  harness::Game game{harness::withoutLaunch()};
};

// The alpha of the picture at a point of the scene, 0 outside it.
int alphaAt(const engine::Sprite& picture, Vec2 scenePoint) {
  const auto& frame = picture.spriteFrame();
  if (!frame || !frame->texture() || !frame->texture()->surface()) return 0;
  SDL_Surface* pixels = frame->texture()->surface();
  const Vec2 local = picture.convertToNodeSpace(scenePoint);
  const engine::Rect rect = frame->rect();
  const int x = static_cast<int>(rect.origin.x + local.x);
  const int y = static_cast<int>(rect.origin.y + rect.size.height - local.y);
  if (x < 0 || y < 0 || x >= pixels->w || y >= pixels->h) return 0;
  SDL_LockSurface(pixels);
  Uint32 pixel = 0;
  std::memcpy(&pixel, static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch + x * 4, 4);
  SDL_UnlockSurface(pixels);
  Uint8 r, g, b, a;
  SDL_GetRGBA(pixel, pixels->format, &r, &g, &b, &a);
  return a;
}

// Something of the scene drawn over the held item (at points across its middle) hides its face.
std::string coveringTheFace(const harness::Game& game, const NodePtr& item) {
  const engine::Rect box = engine::restingBoundingBox(*item);
  for (float fx : {0.3f, 0.5f, 0.7f}) {
    for (float fy : {0.3f, 0.5f, 0.7f}) {
      const Vec2 point{box.minX() + box.size.width * fx, box.minY() + box.size.height * fy};
      for (const auto& node : game.scene()->children().front()->children()) {
        if (node == item || !node->isVisibleOnStage() || node->localZOrder() <= item->localZOrder())
          continue;
        auto picture = std::dynamic_pointer_cast<engine::Sprite>(node);
        if (picture && picture->texture() && alphaAt(*picture, point) > 0)
          return picture->texture()->path();
      }
    }
  }
  return "";
}

TEST_P(TouchAnswer, LiftsOnTheFrameTheFingerLandsAndSettlesWhenLetGo) {
  const NodePtr touched = GetParam().ready(game);
  ASSERT_TRUE(touched);
  const float own = touched->scaleX();
  const Vec2 at = harness::Game::centreOf(*touched);

  game.touchBegan(at.x, at.y); // no frame passes: the answer is in the same frame
  const NodePtr held = GetParam().held(game, touched);
  ASSERT_TRUE(held);
  EXPECT_TRUE(engine::isLifted(*held));
  EXPECT_FLOAT_EQ(held->scaleX(), engine::restingScaleX(*held) * engine::kLiftScale);
  const NodePtr shadow = engine::liftShadowOf(*held);
  ASSERT_TRUE(shadow);
  EXPECT_TRUE(shadow->isVisible());
  EXPECT_LT(shadow->localZOrder(), 0) << "the shadow is drawn beneath the item";
  EXPECT_EQ(coveringTheFace(game, held), "");

  // Carried away from the far side of the screen: still lifted all the way.
  const Vec2 away{at.x < 512 ? at.x + 150 : at.x - 150, at.y + 120};
  for (int step = 1; step <= 6; ++step) {
    game.touchMoved(at.x + (away.x - at.x) * step / 6, at.y + (away.y - at.y) * step / 6);
    game.frame();
  }
  EXPECT_TRUE(engine::isLifted(*held));
  EXPECT_EQ(coveringTheFace(game, held), "");

  game.touchEnded(away.x, away.y);
  const NodePtr answered = GetParam().released(game, touched, held);
  ASSERT_TRUE(answered);
  EXPECT_FALSE(engine::isLifted(*answered));
  EXPECT_FALSE(engine::liftShadowOf(*answered)) << "the shadow goes with the finger";
  EXPECT_FALSE(engine::isWiggling(*answered)) << "a drag is not a tap";
  game.advance(engine::kSettleSeconds + 2 * kFrame);
  EXPECT_FLOAT_EQ(answered->scaleX(), own);
  EXPECT_FLOAT_EQ(answered->scaleY(), own);
}

TEST_P(TouchAnswer, ATapLiftsTheItemUntilATapOnItPutsItBack) {
  const NodePtr touched = GetParam().ready(game);
  ASSERT_TRUE(touched);
  const float own = touched->scaleX();
  const Vec2 home = touched->position();
  const Vec2 at = harness::Game::centreOf(*touched);

  game.touchBegan(at.x, at.y);
  const NodePtr held = GetParam().held(game, touched);
  ASSERT_TRUE(held);
  game.frame();
  game.touchEnded(at.x + 2, at.y); // a finger never lifts exactly where it landed
  // Tapped, not dragged: it stays up in the air, waiting for the tap that places it.
  game.advance(1.0);
  EXPECT_TRUE(engine::isLifted(*held));
  EXPECT_TRUE(engine::liftShadowOf(*held));
  EXPECT_EQ(held->parent(), touched->parent());
  EXPECT_FLOAT_EQ(held->scaleX(), engine::restingScaleX(*held) * engine::kLiftScale);

  game.tap(at.x - 3, at.y + 2); // the item itself again: put back
  game.advance(engine::kSettleSeconds + 2 * kFrame);
  EXPECT_FALSE(engine::isLifted(*touched));
  EXPECT_FALSE(engine::liftShadowOf(*touched));
  EXPECT_TRUE(touched->isVisible());
  EXPECT_EQ(touched->position(), home);
  EXPECT_FLOAT_EQ(touched->scaleX(), own);
  if (held != touched) {
    EXPECT_EQ(held->parent(), nullptr) << "the copy in the hand is gone";
  }
}

INSTANTIATE_TEST_SUITE_P(Games, TouchAnswer, testing::ValuesIn(kDraggables),
                         [](const testing::TestParamInfo<Draggable>& param) {
                           std::string name = param.param.name;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

} // namespace
