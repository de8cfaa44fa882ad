// The luggage game played through: three questions with the right bags, the
// opening's timing, the leaving of bags and character, and the hand-over to
// the results screen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/audio.hpp"
#include "engine/particles.hpp"
#include "luggage_support.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"

namespace {

using namespace luggage_test;
using testing::Contains;

// Plays questions from the opening to the results and checks the order and timing of each stage.
// The lists askedColours() and charactersToCome() work as queues: the front entry belongs to the
// current question, and one entry goes when the next question begins. A right bag switches touches
// off, the bags and the character leave, and about 3.3 s after the drop comes either the next
// question or the results. The globals platform and bagFallNum carry the outcome over, and the
// star count of the results is checked against the number of wrong bags.
TEST(LuggagePlay, ThreeRightBagsLeadToTheResultsWithFullMarks) {
  harness::Game game(startingInScene());
  auto bag = startLuggage(game);
  ASSERT_TRUE(bag);
  // Copied before play because the layer's own list shrinks; the colours collected question by
  // question are compared with this copy.
  const std::vector<int> colours = bag->askedColours();
  const std::vector<int> characters = bag->charactersToCome();

  std::vector<int> asked;
  std::vector<std::string> walkers;
  for (int question = 0; question < 3; ++question) {
    ASSERT_TRUE(question == 0 ? waitForRequest(game, *bag) : waitForNextRequest(game, *bag))
        << "question " << question;
    asked.push_back(bag->askedColours().front());
    // The front of charactersToCome() is an index into characters(). The prefix differs per
    // character, so three different ones in the set mean that nobody asked twice.
    walkers.push_back(
        bag->characters()[static_cast<size_t>(bag->charactersToCome().front())].errorPrefix);
    auto right = rightBag(game);
    ASSERT_TRUE(right);
    dropOnCharacter(game, *right);
    EXPECT_FALSE(touchesOn(*bag)) << "question " << question;
  }
  EXPECT_EQ(asked, colours);
  EXPECT_EQ(std::set<std::string>(walkers.begin(), walkers.end()).size(), 3u);
  EXPECT_THAT(characters, testing::UnorderedElementsAre(0, 1, 2));

  EXPECT_EQ(runningClass(game), "KemoFindBagScene"); // the last character walks off first
  game.advance(3.4);
  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(platform, 2);
  EXPECT_EQ(bagFallNum, 0);
  EXPECT_EQ(sceneNum, 1);
  EXPECT_EQ(game.log().count("游戏结束"), 1u);
  auto results = game.layer<KemoWonderfulScene>();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->starCount(), 3);
}

TEST(LuggagePlay, OpeningBringsBagsThenTheCharacterThenTheRequest) {
  harness::Game game(startingInScene());
  auto bag = startLuggage(game);
  ASSERT_TRUE(bag);
  EXPECT_EQ(engine::AudioEngine::instance().currentMusic(), "trainGame/music/bmg2.mp3");
  EXPECT_THAT(game.effectsPlayed(), Contains("trainGame/music/008.mp3"));
  EXPECT_FALSE(touchesOn(*bag));

  game.advance(0.9);
  EXPECT_TRUE(bag->bagPictures().empty());
  game.advance(0.2); // 1.1 s: the bags have started from off the screen
  ASSERT_EQ(bag->bagPictures().size(), 4u);
  // The rack places are 128 to 896 and each bag starts 1024 further left, so the nearest one
  // starts at -128 and must have moved less than 128 points by now.
  for (const auto& each : bag->bagPictures()) EXPECT_LT(each->position().x, 0);

  game.advance(1.0); // 2.1 s: on the rack, in the places of the drawn order
  std::vector<float> places;
  for (size_t i = 0; i < 4; ++i) {
    const auto& each = bag->bagPictures()[i];
    // Bag i takes the start point numbered placeOrder()[i]. Bag 0 is the right one, so its place
    // on the rack comes from the drawn order and not from its index.
    const engine::Vec2 start = bag->rackStartPoints()[static_cast<size_t>(bag->placeOrder()[i])];
    EXPECT_EQ(each->position(), engine::Vec2(start.x + 1024, 515));
    places.push_back(each->position().x);
  }
  EXPECT_THAT(places, testing::UnorderedElementsAre(128, 384, 640, 896));
  EXPECT_EQ(bag->bagPictures()[0]->tag(), kRightBagTag);
  EXPECT_FALSE(bag->standingCharacter());

  game.advance(1.0); // 3.1 s: the character is walking in from the right
  ASSERT_TRUE(bag->standingCharacter());
  EXPECT_GT(bag->standingCharacter()->position().x, kStanding.x);
  EXPECT_FALSE(bag->request());
  EXPECT_FALSE(touchesOn(*bag));

  // Drops the opening's sounds, so that the exact match below allows the spoken request and
  // nothing else.
  engine::AudioEngine::instance().clearHistory();
  game.advance(1.0); // 4.1 s: standing and asking
  EXPECT_EQ(bag->standingCharacter()->position(), kStanding);
  ASSERT_TRUE(bag->request());
  EXPECT_EQ(bag->request()->position(), engine::Vec2(463, 85));
  ASSERT_TRUE(bag->requestColour());
  EXPECT_EQ(bag->requestColour()->position(), engine::Vec2(585, 63));
  EXPECT_TRUE(touchesOn(*bag));
  const int colour = bag->askedColours().front();
  EXPECT_THAT(game.effectsPlayed(), testing::ElementsAre(voiceOf(colour)));
}

TEST(LuggagePlay, RightBagCheersThenBagsAndCharacterLeaveAndTheNextOneComes) {
  harness::Game game(startingInScene());
  auto bag = startLuggage(game);
  ASSERT_TRUE(waitForRequest(game, *bag));
  const int firstColour = bag->askedColours().front();
  engine::AudioEngine::instance().clearHistory();

  dropOnCharacter(game, *rightBag(game));
  const double dropped = game.now();
  EXPECT_THAT(game.effectsPlayed(), Contains(kStarSound));
  EXPECT_FALSE(rightBag(game)); // taken by the character
  EXPECT_FALSE(bag->standingCharacter());
  EXPECT_FALSE(bag->request());
  ASSERT_TRUE(bag->happyAnimation());
  EXPECT_EQ(bag->happyAnimation()->position(), kStanding);
  // Kept because the layer lets go of the animation when the next question begins, as checked
  // further down.
  const auto happy = bag->happyAnimation();
  EXPECT_EQ(happy->localZOrder(), 3);
  EXPECT_EQ(game.child(kRightBagTag), nullptr);
  // Stars burst where the character stands, over it.
  const auto burst = std::find_if(bag->children().begin(), bag->children().end(), [](auto& c) {
    return std::dynamic_pointer_cast<engine::ParticleSystem>(c) != nullptr;
  });
  ASSERT_NE(burst, bag->children().end());
  EXPECT_EQ((*burst)->position(), kStanding);
  EXPECT_EQ((*burst)->localZOrder(), 5);

  game.advance(1.7);
  // Index 1, because bag 0 was the right one and has been taken by the character.
  EXPECT_EQ(bag->bagPictures()[1]->position().y, 515);
  const float before = bag->bagPictures()[1]->position().x;
  // Rack places are 128 plus a multiple of 256: 640 - 128 = 512 leaves no remainder, while a bag
  // already moving would almost surely leave one.
  EXPECT_EQ(std::fmod(before - 128, 256.0f), 0); // still on the rack
  game.advance(1.2); // 2.9 s after the drop: bags off to the right, character still walking
  // A bag from the first place ends at 128 + 2168 = 2296, far beyond the last rack place at 896.
  EXPECT_EQ(bag->bagPictures()[1]->position().x, before + 2168);
  EXPECT_TRUE(happy->isFlippedX());
  EXPECT_GT(happy->position().x, kStanding.x);
  EXPECT_EQ(bag->askedColours().front(), firstColour);

  game.advance(0.5); // 3.4 s: the next question has begun
  EXPECT_EQ(bag->askedColours().size(), 2u);
  EXPECT_NE(bag->askedColours().front(), firstColour);
  EXPECT_EQ(bag->charactersToCome().size(), 2u);
  EXPECT_FALSE(bag->happyAnimation());
  ASSERT_EQ(bag->bagPictures().size(), 4u);
  EXPECT_EQ(bag->bagPictures()[0]->tag(), kRightBagTag);
  ASSERT_TRUE(bag->standingCharacter());
  EXPECT_FALSE(touchesOn(*bag));

  // Bags and character arrive together, and the request follows at once.
  ASSERT_TRUE(waitForRequest(game, *bag));
  // 3.3 s from the drop to the new question, then 1.0 s for the arrival. The 0.1 s of play is six
  // frames, for waits that end on whole frames.
  EXPECT_NEAR(game.now() - dropped, 3.3 + 1.0, 0.1);
  for (const auto& each : bag->bagPictures()) EXPECT_GT(each->position().x, 0);
}

TEST(LuggagePlay, ManyWrongBagsStillEndAfterTheThirdRightOne) {
  harness::Game game(startingInScene());
  auto bag = startLuggage(game);
  for (int question = 0; question < 3; ++question) {
    ASSERT_TRUE(question == 0 ? waitForRequest(game, *bag) : waitForNextRequest(game, *bag));
    for (int wrong = 0; wrong < 3; ++wrong) {
      // Tags 2, 3 and 4 in turn, so each question adds three and the game ends with nine. The wait
      // after each drop lets the bag fly home, as touches are off until then.
      dropOnCharacter(game, *wrongBag(game, wrong));
      ASSERT_TRUE(waitForRequest(game, *bag, 1));
    }
    dropOnCharacter(game, *rightBag(game));
  }
  game.advance(3.4);
  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(bagFallNum, 9);
  EXPECT_EQ(platform, 2);
  EXPECT_EQ(game.layer<KemoWonderfulScene>()->starCount(), 2);
}

TEST(LuggagePlay, BackKeyInTheFrameOfTheHandOverDoesNotCountTheStopTwice) {
  harness::Game game(startingInScene());
  auto bag = startLuggage(game);
  ASSERT_TRUE(bag);
  for (int question = 0; question < 3; ++question) {
    ASSERT_TRUE(question == 0 ? waitForRequest(game, *bag) : waitForNextRequest(game, *bag));
    auto right = rightBag(game);
    ASSERT_TRUE(right);
    dropOnCharacter(game, *right);
  }
  // Stepping by single frames stops in the very frame that logs the end, which a fixed advance
  // could overshoot. The limit of 6 s, against the usual 3.3 s, keeps a stuck game from looping
  // forever.
  const double end = game.now() + 6;
  while (game.log().count("游戏结束") == 0 && game.now() < end) game.frame();
  ASSERT_EQ(game.log().count("游戏结束"), 1u);
  game.key(); // released before the switch to the results has taken effect
  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  // startLuggage() sets 1 and the hand-over makes it 2; a back key that counted the stop again
  // would give 3.
  EXPECT_EQ(platform, 2);
}

} // namespace
