// Bags that were not taken: wrong bags on the character (counted, the shake,
// the wrong sound), bags let go anywhere else (not counted), the flight back
// to the rack, and taps that ask again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

#include "engine/audio.hpp"
#include "luggage_support.hpp"

namespace {

using namespace luggage_test;
using Kind = engine::AudioRequest::Kind;

// Lets bags go on the character and in other places, and checks what each drop does to the count,
// the sounds, the character's animation and the bag itself. SetUp starts the luggage scene, waits
// until it asks for a bag, then empties the audio history, so a test reads only the sounds it
// caused. The count lives in the global bagFallNum, while the scene pointer gives the animations
// and the asked colours. Time moves only as the tests drive the game, which lets them look just
// before and just after a flight or a shake ends. The parameterised fixtures below build on this
// one and add a table of rows.
class WrongBag : public testing::Test {
protected:
  void SetUp() override {
    bag = startLuggage(game);
    ASSERT_TRUE(bag);
    ASSERT_TRUE(waitForRequest(game, *bag));
    engine::AudioEngine::instance().clearHistory();
  }

  // Declared before bag, so it is built first and destroyed last: the test's hold on the scene is
  // released while the game still exists.
  harness::Game game{startingInScene()};
  std::shared_ptr<KemoFindBagScene> bag;
};

// The name becomes part of the GoogleTest test name, so it must be unique in its table and hold
// only letters, digits and underscores.
struct DropsCase {
  const char* name;
  int drops;
};

// How the row reads in the test's name.
void PrintTo(const DropsCase& row, std::ostream* out) { *out << row.name; }

// WithParamInterface rather than TestWithParam, because WrongBag already brings in testing::Test
// and a second copy of that base would be ambiguous.
class WrongDrops : public WrongBag, public testing::WithParamInterface<DropsCase> {};

TEST_P(WrongDrops, EachOnTheCharacterCountsOnceAndFliesHome) {
  bagFallNum = 1; // an earlier count is added to, not replaced
  for (int drop = 0; drop < GetParam().drops; ++drop) {
    // Five drops use the indices 0, 1, 2, 0, 1, so the longest row also drops bags that have
    // already flown home once.
    auto wrong = wrongBag(game, drop % 3);
    ASSERT_TRUE(wrong);
    const engine::Vec2 home = wrong->position();
    dropOnCharacter(game, *wrong);
    EXPECT_FALSE(touchesOn(*bag)) << "drop " << drop;
    EXPECT_EQ(wrong->localZOrder(), 10) << "drop " << drop;
    // Just past the half second a flight takes. The checks above see the bag in the air, raised
    // and with touches off; those below see it landed.
    game.advance(0.55);
    EXPECT_EQ(wrong->position(), home) << "drop " << drop;
    EXPECT_EQ(wrong->localZOrder(), 0) << "drop " << drop;
    EXPECT_TRUE(touchesOn(*bag)) << "drop " << drop;
  }
  // With five drops this is 1 + 5 = 6, and the wrong sound has been asked for five times.
  EXPECT_EQ(bagFallNum, 1 + GetParam().drops);
  EXPECT_EQ(count(game.effectsPlayed(), kWrongSound), GetParam().drops);
  EXPECT_EQ(count(game.effectsPlayed(), kStarSound), 0);
  EXPECT_EQ(bag->askedColours().size(), 3u); // still the same question
}

INSTANTIATE_TEST_SUITE_P(Counts, WrongDrops,
                         testing::Values(DropsCase{"one", 1}, DropsCase{"two", 2},
                                         DropsCase{"five", 5}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WrongBag, WrongSoundStartsAfreshEachTime) {
  dropOnCharacter(game, *wrongBag(game));
  const auto& history = game.audio();
  auto unload = std::find_if(history.begin(), history.end(), [](const auto& r) {
    return r.kind == Kind::UnloadEffect && r.path == kWrongSound;
  });
  auto play = std::find_if(history.begin(), history.end(), [](const auto& r) {
    return r.kind == Kind::PlayEffect && r.path == kWrongSound;
  });
  // Both searches must have found something before the iterators are subtracted and play is
  // dereferenced, hence ASSERT and not EXPECT.
  ASSERT_NE(unload, history.end());
  ASSERT_NE(play, history.end());
  EXPECT_LT(unload - history.begin(), play - history.begin());
  EXPECT_EQ(play->pitch, 1);
  EXPECT_EQ(play->gain, 1);
  EXPECT_EQ(play->loop, false);
}

TEST_F(WrongBag, CharacterShakesInsteadOfStandingAndComesBackAfterwards) {
  auto standing = bag->standingCharacter();
  dropOnCharacter(game, *wrongBag(game));
  EXPECT_FALSE(standing->isVisible());
  // Kept for the rest of the test: after the shake it shows that the node has left its parent, and
  // later that the next shake is a different node.
  auto shake = bag->sadAnimation();
  ASSERT_TRUE(shake);
  EXPECT_EQ(shake->tag(), kErrorTag);
  EXPECT_EQ(shake->position(), kStanding);
  EXPECT_EQ(shake->parent(), bag.get());

  game.advance(1.0); // twelve frames of 0.1 s
  EXPECT_FALSE(standing->isVisible());
  EXPECT_EQ(bag->sadAnimation(), shake);
  // 1.3 s in all, past the 1.2 s that twelve frames take.
  game.advance(0.3);
  EXPECT_TRUE(standing->isVisible());
  EXPECT_FALSE(bag->sadAnimation());
  EXPECT_EQ(shake->parent(), nullptr);

  // The next wrong bag shakes anew.
  dropOnCharacter(game, *wrongBag(game, 1));
  ASSERT_TRUE(bag->sadAnimation());
  EXPECT_NE(bag->sadAnimation(), shake);
  EXPECT_FALSE(standing->isVisible());
}

TEST_F(WrongBag, SecondWrongBagDuringTheShakeCountsButDoesNotRestartIt) {
  dropOnCharacter(game, *wrongBag(game, 0));
  const double firstDrop = game.now();
  auto shake = bag->sadAnimation();
  ASSERT_TRUE(waitForRequest(game, *bag, 1)); // the first bag is home, 0.5 s in
  dropOnCharacter(game, *wrongBag(game, 1));
  EXPECT_EQ(bag->sadAnimation(), shake);
  EXPECT_EQ(bagFallNum, 2);
  EXPECT_EQ(count(game.effectsPlayed(), kWrongSound), 2);
  // It ends when the first one would have, 1.2 s after the first drop.
  game.advance(firstDrop + 1.15 - game.now());
  EXPECT_EQ(bag->sadAnimation(), shake);
  // Now 1.25 s after the first drop. Had the second bag restarted the shake at about 0.5 s, it
  // would run until about 1.7 s and still be found here.
  game.advance(0.1);
  EXPECT_FALSE(bag->sadAnimation());
  EXPECT_TRUE(bag->standingCharacter()->isVisible());
}

TEST_F(WrongBag, RightBagWhileTheCharacterShakesStillEndsTheQuestion) {
  auto shake = [&] {
    dropOnCharacter(game, *wrongBag(game));
    return bag->sadAnimation();
  }();
  // The right bag can be picked up only once the wrong one is home. That happens at 0.5 s, which
  // leaves time before the shake ends at 1.2 s.
  ASSERT_TRUE(waitForRequest(game, *bag, 1));
  ASSERT_TRUE(bag->sadAnimation()); // still shaking, character hidden
  EXPECT_FALSE(bag->standingCharacter()->isVisible());

  dropOnCharacter(game, *rightBag(game));
  EXPECT_THAT(game.effectsPlayed(), testing::Contains(kStarSound));
  EXPECT_FALSE(bag->sadAnimation());
  EXPECT_EQ(shake->parent(), nullptr);
  // No standing character at all now, unlike during a shake, when it exists but is hidden. The
  // happy animation has taken over.
  EXPECT_FALSE(bag->standingCharacter());
  EXPECT_TRUE(bag->happyAnimation());
  EXPECT_EQ(bagFallNum, 1);
  EXPECT_FALSE(game.child(kErrorTag));
}

// With rightBag set, the row lets go of the bag that was asked for, which must fly home like any
// other when it misses the character.
struct ElsewhereCase {
  const char* name;
  engine::Vec2 to;
  bool rightBag;
};

// How the row reads in the test's name.
void PrintTo(const ElsewhereCase& row, std::ostream* out) { *out << row.name; }

class LetGoElsewhere : public WrongBag, public testing::WithParamInterface<ElsewhereCase> {};

TEST_P(LetGoElsewhere, FliesHomeInHalfASecondAndCountsNothing) {
  const ElsewhereCase& c = GetParam();
  auto held = c.rightBag ? rightBag(game) : wrongBag(game);
  const engine::Vec2 home = held->position();
  dropAt(game, *held, c.to);
  EXPECT_FALSE(touchesOn(*bag));
  EXPECT_NE(held->position(), home);

  // 0.4 s and then 0.55 s after the drop lie on either side of the half-second flight, so one that
  // is clearly too short or too long fails.
  game.advance(0.4);
  EXPECT_NE(held->position(), home);
  EXPECT_FALSE(touchesOn(*bag));
  game.advance(0.15);
  EXPECT_EQ(held->position(), home);
  EXPECT_EQ(held->localZOrder(), 0);
  EXPECT_TRUE(touchesOn(*bag));
  EXPECT_EQ(bagFallNum, 0);
  EXPECT_TRUE(game.effectsPlayed().empty());
  EXPECT_TRUE(bag->standingCharacter()->isVisible());
  EXPECT_FALSE(bag->sadAnimation());
  EXPECT_EQ(bag->askedColours().size(), 3u);
}

// The last row puts the middles 110 + 101 = 211 apart, one more than the 210 at which the boxes
// meet. BagJustTouchingTheCharacterCountsAsOnIt takes the other side, at 209.
INSTANTIATE_TEST_SUITE_P(Places, LetGoElsewhere,
                         testing::Values(ElsewhereCase{"middle", kNowhere, false},
                                         ElsewhereCase{"right_bag_in_the_middle", kNowhere, true},
                                         ElsewhereCase{"on_the_request", {300, 90}, false},
                                         ElsewhereCase{"top_left_corner", {5, 760}, true},
                                         // A bag's edge a point short of the character's.
                                         ElsewhereCase{"just_left_of_the_character",
                                                       {kStanding.x - 110 - 101, 110},
                                                       true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WrongBag, BagJustTouchingTheCharacterCountsAsOnIt) {
  // Boxes 200 and 220 wide meet when the middles are 210 apart.
  dropAt(game, *rightBag(game), {kStanding.x - 209, 300});
  EXPECT_THAT(game.effectsPlayed(), testing::Contains(kStarSound));
}

TEST_F(WrongBag, TouchWhileABagFliesHomeIsNotTaken) {
  auto first = wrongBag(game, 0);
  auto second = wrongBag(game, 1);
  const engine::Vec2 secondHome = second->position();
  dropAt(game, *first, kNowhere);
  game.advance(0.1);
  dropOnCharacter(game, *second); // begins and ends while the first is in the air
  // At least 0.6 s since the first bag was let go, so its flight is over and touches are on again.
  // The second bag was never picked up, so its drop on the character left the count at 0.
  game.advance(0.5);
  EXPECT_EQ(second->position(), secondHome);
  EXPECT_EQ(bagFallNum, 0);
  EXPECT_TRUE(touchesOn(*bag));
}

TEST_F(WrongBag, HeldBagFollowsTheFingerOverEverything) {
  auto held = wrongBag(game);
  game.touchBegan(harness::Game::centreOf(*held).x, harness::Game::centreOf(*held).y);
  EXPECT_EQ(held->localZOrder(), 10);
  EXPECT_EQ(bag->heldBag(), held);
  game.touchMoved(300, 400);
  EXPECT_EQ(held->position(), engine::Vec2(300, 400));
  game.touchMoved(310, 420);
  EXPECT_EQ(held->position(), engine::Vec2(310, 420));
  game.touchEnded(310, 420);
  game.advance(0.55);
  EXPECT_EQ(held->localZOrder(), 0);
}

TEST_F(WrongBag, SecondFingerLeavesTheHeldBagInTheFirstHand) {
  auto held = rightBag(game);
  auto other = wrongBag(game);
  const engine::Vec2 otherHome = other->position();
  // The runner is used directly because the two touches need their own ids: 0 for the finger
  // holding the bag, 1 for the palm.
  auto& runner = game.runner();
  runner.touchBegan(harness::Game::centreOf(*held), 0);
  game.frame();
  runner.touchBegan(harness::Game::centreOf(*other), 1); // a palm on another bag
  game.frame();
  // The palm moves first and to another point, so a bag that followed either touch would not show
  // up in the check; the held bag must be at finger 0's (500, 300) and the other still at home.
  runner.touchMoved({600, 300}, 1);
  runner.touchMoved({500, 300}, 0);
  game.frame();
  EXPECT_EQ(held->position(), engine::Vec2(500, 300));
  EXPECT_EQ(other->position(), otherHome);
  runner.touchEnded({600, 300}, 1);
  game.frame();
  EXPECT_TRUE(touchesOn(*bag)); // the palm let go of nothing
  runner.touchMoved(kStanding, 0);
  runner.touchEnded(kStanding, 0);
  game.frame();
  EXPECT_THAT(game.effectsPlayed(), testing::Contains(kStarSound));
  EXPECT_EQ(bagFallNum, 0);
}

TEST_F(WrongBag, CancelledTouchSendsTheHeldBagHome) {
  auto held = wrongBag(game);
  const engine::Vec2 home = held->position();
  game.touchBegan(harness::Game::centreOf(*held).x, harness::Game::centreOf(*held).y);
  game.touchMoved(kStanding.x, kStanding.y);
  // The bag is over the character at this moment, so a cancel handled like a release would raise
  // bagFallNum to 1.
  engine::Director::instance().eventDispatcher().dispatchTouchCancelled(
      engine::Touch{0, kStanding, kStanding, kStanding});
  game.advance(0.55);
  EXPECT_EQ(held->position(), home);
  EXPECT_EQ(bagFallNum, 0);
  EXPECT_TRUE(touchesOn(*bag));
}

struct TapCase {
  const char* name;
  engine::Vec2 at;
  bool asksAgain;
};

// How the row reads in the test's name.
void PrintTo(const TapCase& row, std::ostream* out) { *out << row.name; }

class TapWithoutABag : public WrongBag, public testing::WithParamInterface<TapCase> {};

TEST_P(TapWithoutABag, OnTheCharacterAsksAgainElsewhereDoesNothing) {
  // The front of askedColours is the colour being asked for now, and its voice is what a repeat
  // must play.
  const std::string voice = voiceOf(bag->askedColours().front());
  game.tap(GetParam().at.x, GetParam().at.y);
  if (GetParam().asksAgain) {
    // SetUp emptied the history, so entries 0 and 1 come from this tap: the voice is unloaded
    // first, then played from the start. The size is asserted first because the indexing below
    // relies on it.
    ASSERT_GE(game.audio().size(), 2u);
    EXPECT_EQ(game.audio()[0].kind, Kind::UnloadEffect);
    EXPECT_EQ(game.audio()[0].path, voice);
    EXPECT_EQ(game.audio()[1].kind, Kind::PlayEffect);
    EXPECT_EQ(game.audio()[1].path, voice);
  } else {
    EXPECT_TRUE(game.audio().empty());
  }
  EXPECT_EQ(bagFallNum, 0);
  EXPECT_TRUE(touchesOn(*bag));
}

// The two edge rows close in on the character's top: 109 above its middle still asks again, 112
// does not.
INSTANTIATE_TEST_SUITE_P(
    Places, TapWithoutABag,
    testing::Values(TapCase{"character_middle", kStanding, true},
                    TapCase{"character_top_edge", {kStanding.x, kStanding.y + 109}, true},
                    TapCase{"above_the_character", {kStanding.x, kStanding.y + 112}, false},
                    TapCase{"nowhere", kNowhere, false}, TapCase{"the_request", {463, 85}, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(WrongBag, TapOnTheCharacterWhileItShakesStillAsksAgain) {
  dropOnCharacter(game, *wrongBag(game));
  ASSERT_TRUE(waitForRequest(game, *bag, 1));
  ASSERT_FALSE(bag->standingCharacter()->isVisible());
  // Removes the wrong sound of the drop, since the last check compares the whole list and allows
  // the voice alone.
  engine::AudioEngine::instance().clearHistory();
  // The standing character is hidden during the shake, yet its place must still answer a tap.
  game.tap(kStanding.x, kStanding.y);
  EXPECT_EQ(game.effectsPlayed(), std::vector<std::string>{voiceOf(bag->askedColours().front())});
}

} // namespace
