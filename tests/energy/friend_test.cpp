// The friend who asks the sums: it stands beside the question, tilts its head at a wrong answer
// (the typed digits still blink away as before) and cheers at a right one, then asks again.

#include <gtest/gtest.h>

#include <algorithm>

#include "energy_support.hpp"
#include "store/game_state.hpp"

namespace {

using namespace energy_test;
using Look = KemoEnergyScene::FriendLook;

constexpr int kFriendAsking = 1200, kFriendReaction = 1201;

// The picture the friend shows now ("pello_error3.png"), or "" with none in sight.
std::string friendPicture(const harness::Game& game) {
  for (int tag : {kFriendReaction, kFriendAsking}) {
    auto sprite = std::dynamic_pointer_cast<engine::Sprite>(game.child(tag));
    if (!sprite || !sprite->isVisible() || !sprite->texture()) continue;
    const std::string& path = sprite->texture()->path();
    return path.substr(path.rfind('/') + 1);
  }
  return "";
}

bool shows(const harness::Game& game, const std::string& what) {
  return friendPicture(game).find(what) != std::string::npos;
}

harness::Game startedWhereTheAnswerIsNot(int wrong) {
  return harness::Game(startingInScene(
      calendarBaseWhere([wrong](const Question& q) { return q.answer() != wrong; })));
}

TEST(EnergyFriend, TiltsItsHeadAtAWrongAnswerAndCheersAtARightOne) {
  harness::Game game(startingInScene(
      calendarBaseWhere([](const Question& q) { return q.answer() != 5 && q.answer() > 9; })));
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  EXPECT_EQ(energy(game)->friendLook(), Look::Asking);
  EXPECT_TRUE(shows(game, "pello_standby")) << friendPicture(game);

  type(game, "5");
  const size_t soundsBefore = game.effectsPlayed().size();
  press(game, kConfirm);
  EXPECT_EQ(energy(game)->friendLook(), Look::Puzzled);
  EXPECT_TRUE(shows(game, "pello_error")) << friendPicture(game);
  // The tilt adds no sound: the key's own is all a wrong confirm plays.
  EXPECT_EQ(game.effectsPlayed().size(), soundsBefore + 1);
  game.advance(0.6);
  EXPECT_EQ(energy(game)->typingState(), 0) << "the digits still blink away";
  game.advance(0.7); // eight frames of 0.1 s, and the blink, are over
  EXPECT_EQ(energy(game)->friendLook(), Look::Asking);
  EXPECT_TRUE(shows(game, "pello_standby")) << friendPicture(game);

  typeNumber(game, energy(game)->answersLeft().front());
  press(game, kConfirm);
  EXPECT_EQ(energy(game)->friendLook(), Look::Cheering);
  EXPECT_TRUE(shows(game, "pello_right")) << friendPicture(game);
  game.advance(0.5);
  EXPECT_EQ(energy(game)->friendLook(), Look::Cheering) << "ten frames of 0.1 s";
  game.advance(kBarFill + kTouchesOn - 0.5);
  EXPECT_EQ(energy(game)->answersLeft().size(), 2u) << "the next question came as before";
  EXPECT_EQ(energy(game)->friendLook(), Look::Asking);
}

TEST(EnergyFriend, ASecondWrongAnswerDuringTheTiltLetsItPlayOn) {
  harness::Game game = startedWhereTheAnswerIsNot(5);
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  type(game, "5");
  press(game, kConfirm);
  const auto tilt = game.child(kFriendReaction);
  ASSERT_TRUE(tilt);
  game.advance(0.3);
  type(game, "5");
  press(game, kConfirm);
  EXPECT_EQ(game.child(kFriendReaction), tilt) << "the same tilt, not one started afresh";
}

TEST(EnergyFriend, StandsClearOfTheQuestionThePadAndTheHint) {
  harness::Game game = startedWhereTheAnswerIsNot(0);
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  const auto standing = game.child(kFriendAsking);
  ASSERT_TRUE(standing);
  const engine::Rect box = standing->boundingBox();
  for (const auto& key : kPad)
    EXPECT_FALSE(box.intersectsRect({key.x - 65, key.y - 42, 130, 84})) << "key " << key.key;
  EXPECT_FALSE(box.intersectsRect({kHintX - 40, kHintY - 40, 80, 80})) << "the hint";
  EXPECT_LT(box.maxY(), 654 - 40) << "below the question and the typed answer";
  // A tap on the friend types nothing and looks at no hint.
  game.tap(box.midX(), box.midY());
  EXPECT_EQ(energy(game)->typingState(), 0);
  EXPECT_EQ(energyFallNum, 0);
}

} // namespace
