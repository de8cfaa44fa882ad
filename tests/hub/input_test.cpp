// Taps in the hub (passengers, the map train, the mascot, the map button),
// the narration of each stop, and what the hub lets go of when it leaves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "hub_support.hpp"

namespace {

using engine::AudioRequest;
using engine::Vec2;
using hub_test::button;
using hub_test::effectsSince;
using hub_test::played;
using hub_test::press;
using hub_test::visit;
using hub_test::withoutLaunch;
using Kind = AudioRequest::Kind;

// Each test starts a visit, lets the game clock run, sends taps and reads the result from the
// hub's public fields, from child nodes found by tag, and from the harness's audio history. The
// history's size is noted before an action, so that only the requests made after it are examined.
// Passengers are tapped once the map has closed, about ten seconds into the visit; the mascot, the
// map and the narration are checked against times measured from the visit's start or the map's
// opening. The exit test compares the whole ordered list of requests made on leaving.
constexpr int kMapButton = 4;
// Tag of the waving sprite that takes the place of a tapped passenger while the seated one is
// hidden.
constexpr int kWave = 200;
// Indexed by passenger id, the number held in seatedIds, and not by the position in the list of
// seated passengers.
const char* const kVoices[7] = {"check_qnd.mp3", "check_zn.mp3", "check_lmk.mp3", "check_mr.mp3",
                                "check_pl.mp3",  "check_rk.mp3", "check_dbk.mp3"};

// A point on passenger i that no mark and no passenger before it in the list covers.
bool freePointOn(const KemoChooseScene& hub, size_t i, Vec2& point) {
  const engine::Rect box = hub.seatedSprites[i]->boundingBox();
  // Tries the middle line of the box at 20, 35 and 50 percent of its height, lowest first, because
  // the mark floats over the top. A box from y = 100 with height 150 gives 130, 152.5 and 175.
  for (float fraction : {0.2f, 0.35f, 0.5f}) {
    point = {box.midX(), box.minY() + box.size.height * fraction};
    bool covered = hub.exclamationMark && hub.exclamationMark->boundingBox().containsPoint(point);
    // Only passengers earlier in the list matter, since they would take the tap first. One later
    // in the list may overlap the point.
    for (size_t j = 0; j < i; ++j)
      covered |= hub.seatedSprites[j]->boundingBox().containsPoint(point);
    if (!covered) return true;
  }
  // All three heights were covered. The point then holds the last one tried and must not be used.
  return false;
}

// While the wave runs, the hub's listener is off and the seated sprite hidden; both must be
// restored when it ends.
TEST(PassengerTap, PlaysTheVoiceAndTheWaveAndTakesNoOtherTapMeanwhile) {
  harness::Game game(withoutLaunch());
  // Over several visits, every tapped passenger says its own line.
  for (int visitNumber = 0; visitNumber < 6; ++visitNumber) {
    auto hub = visit(game, 1);
    SCOPED_TRACE("visit " + std::to_string(visitNumber));
    game.advance(10.5);
    ASSERT_TRUE(hub->inStation);
    // The list's size stands for nobody found yet. The loop stops at the first passenger with a
    // free point, and the check below fails if there was none.
    size_t tapped = hub->seatedSprites.size();
    Vec2 point;
    for (size_t i = 0; i < hub->seatedSprites.size() && tapped == hub->seatedSprites.size(); ++i)
      if (freePointOn(*hub, i, point)) tapped = i;
    ASSERT_LT(tapped, hub->seatedSprites.size());
    const auto standby = hub->seatedSprites[tapped];
    const int id = hub->seatedIds[tapped];

    const size_t before = game.audio().size();
    const double tapTime = game.now();
    game.tap(point.x, point.y);
    game.frame();
    // Comparing the whole list also shows that nothing else was played with the voice.
    EXPECT_EQ(effectsSince(game, before),
              std::vector<std::string>{std::string("trainGame/music/") + kVoices[id]});
    EXPECT_EQ(hub->tappedIndex, static_cast<int>(tapped));
    EXPECT_FALSE(standby->isVisible());
    EXPECT_FALSE(hub->hubListener->isEnabled());
    auto wave = game.child(kWave);
    ASSERT_TRUE(wave);
    // The wave copies the place, scale and drawing order of the seated sprite, so the passenger
    // does not jump when one replaces the other.
    EXPECT_EQ(wave->position(), standby->position());
    EXPECT_FLOAT_EQ(wave->scale(), standby->scale());
    EXPECT_EQ(wave->localZOrder(), standby->localZOrder());

    // The mark does not launch anything while the passenger waves.
    hub_test::tapBox(game, *hub->exclamationMark);
    EXPECT_EQ(sceneNum, 0);
    // Fifteen frames of a tenth of a second.
    game.advance(tapTime + 1.4 - game.now());
    // The wave lasts 15 x 0.1 = 1.5 seconds: at 1.4 the seated sprite is still hidden, and at 1.6
    // it is back and the wave is gone.
    EXPECT_FALSE(standby->isVisible());
    game.advance(0.2);
    EXPECT_TRUE(standby->isVisible());
    EXPECT_TRUE(hub->hubListener->isEnabled());
    EXPECT_FALSE(game.child(kWave));
    game.advance(1);
  }
}

// Choosing another skin sets chairZBase to 0, and a wave started later is ordered one lower than
// the passenger it replaces: a passenger drawn at 3 gets a wave at 2.
TEST(PassengerTap, AfterASkinChangeTheWaveSitsAStepLowerOverTheRedrawnSeat) {
  harness::Game game(withoutLaunch());
  dm_write("trainBuyed2", 1);
  auto hub = visit(game, 1);
  press(game, *button(hub.get(), 5));
  ASSERT_TRUE(hub->dressOpen);
  hub_test::tapBox(game, *hub->shopCards[1]);
  ASSERT_EQ(hub->chairZBase, 0);
  press(game, *button(hub.get(), 622));
  game.advance(10.5);
  ASSERT_TRUE(hub->inStation);
  Vec2 point;
  // Nobody comes before passenger 0 in the list, so only the mark can cover the point.
  ASSERT_TRUE(freePointOn(*hub, 0, point));
  const auto standby = hub->seatedSprites[0];
  game.tap(point.x, point.y);
  game.frame();
  auto wave = game.child(kWave);
  ASSERT_TRUE(wave);
  EXPECT_EQ(wave->localZOrder(), standby->localZOrder() - 1);
}

// The map button answers although hubListener is off, so switching that listener off does not
// block the menus.
TEST(PassengerTap, ButtonsStillWorkWhileAPassengerWaves) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 1);
  game.advance(10.5);
  Vec2 point;
  ASSERT_TRUE(freePointOn(*hub, 0, point));
  game.tap(point.x, point.y);
  game.frame();
  ASSERT_FALSE(hub->hubListener->isEnabled());
  press(game, *button(hub.get(), kMapButton));
  EXPECT_TRUE(hub->mapShown);
}

// The map button lets taps in again while a passenger waves; a quick trip to
// the map and back lets the child tap again before the wave is over.
TEST(PassengerTap, ASecondWaveBeforeTheFirstHasEndedLeavesNobodyHidden) {
  // Once with a second passenger tapped during the first one's wave, and once with the same
  // passenger tapped twice.
  for (bool samePassenger : {false, true}) {
    SCOPED_TRACE(samePassenger ? "same passenger" : "another passenger");
    harness::Game game(withoutLaunch());
    std::shared_ptr<KemoChooseScene> hub;
    Vec2 first, second;
    // Needs a visit with at least two passengers who can both be tapped, and the seating is
    // random, so up to 30 visits are tried. An unfit visit is dropped by the reset, which leaves
    // the pointer null for the check after the loop if none fits.
    for (int attempt = 0; attempt < 30; ++attempt) {
      hub = visit(game, 1);
      if (hub->seatedSprites.size() >= 2 && freePointOn(*hub, 0, first) &&
          freePointOn(*hub, 1, second))
        break;
      hub.reset();
      game.advance(1);
    }
    ASSERT_TRUE(hub);
    // Both taps then land on passenger 0, so the second wave replaces a wave of the same sprite.
    if (samePassenger) second = first;
    game.advance(10.5);
    ASSERT_TRUE(hub->inStation);

    game.tap(first.x, first.y);
    game.frame();
    ASSERT_EQ(hub->tappedIndex, 0);
    // This trip to the map and back takes only a few frames, so the first wave, 1.5 seconds long,
    // is still running at the second tap.
    press(game, *button(hub.get(), kMapButton));
    ASSERT_TRUE(hub->mapShown);
    hub_test::tapBox(game, *hub->mapTrain);
    ASSERT_TRUE(hub->inStation);
    game.tap(second.x, second.y);
    game.frame();
    ASSERT_EQ(hub->tappedIndex, samePassenger ? 0 : 1);
    // The second wave must remove the first; two sprites with the tag would mean that the old one
    // was left behind.
    EXPECT_EQ(hub_test::childrenTagged(*hub, kWave).size(), 1u);
    // Passenger 0 has to reappear as soon as passenger 1 takes over, not when a wave ends.
    if (!samePassenger) {
      EXPECT_TRUE(hub->seatedSprites[0]->isVisible());
      EXPECT_FALSE(hub->seatedSprites[1]->isVisible());
    }

    // Longer than a full wave, so the ends of both have passed. Everyone must be visible by now,
    // and taps allowed again.
    game.advance(1.6);
    for (size_t i = 0; i < hub->seatedSprites.size(); ++i)
      EXPECT_TRUE(hub->seatedSprites[i]->isVisible()) << "passenger " << i;
    EXPECT_TRUE(hub_test::childrenTagged(*hub, kWave).empty());
    EXPECT_TRUE(hub->hubListener->isEnabled());
  }
}

// The timeline from entry is a still picture for one second, an animation until 2.5, then a rest
// of four to six seconds, so the next animation starts between 6.5 and 8.5.
TEST(Mascot, StandsStillASecondPlaysTheLongAnimationThenRestsFourToSixSeconds) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 1);
  const double entry = game.now();
  ASSERT_TRUE(hub->veskPicture);
  EXPECT_EQ(hub->veskPicture->tag(), 108);
  EXPECT_EQ(hub->veskPicture->position(), Vec2(209, 127));
  EXPECT_EQ(hub->veskPicture->localZOrder(), 12);
  EXPECT_FALSE(hub->veskAnimation);

  game.advance(entry + 1.1 - game.now());
  ASSERT_TRUE(hub->veskAnimation);
  EXPECT_EQ(hub->veskAnimation->tag(), 109);
  EXPECT_EQ(hub->veskAnimation->position(), Vec2(209, 127));
  EXPECT_FALSE(hub->veskIdle);
  // The still picture may outlive the start of the animation by a moment, so it is checked a tenth
  // of a second later.
  game.advance(0.1);
  EXPECT_FALSE(hub->veskPicture);

  game.advance(entry + 2.6 - game.now());
  EXPECT_TRUE(hub->veskIdle);
  ASSERT_TRUE(hub->veskPicture);
  EXPECT_EQ(hub->veskPicture->tag(), 109);
  // Read during the rest, this already tells which animation comes next: 0 gives the one tagged
  // 108, anything else 109.
  const int next = hub->veskVariant;

  double started = -1;
  // Steps by single frames to catch the start to within a frame. If nothing starts before second
  // 9, the value stays -1 and the lower bound fails.
  while (game.now() < entry + 9 && started < 0) {
    game.frame();
    if (hub->veskAnimation) started = game.now() - entry;
  }
  // The slack of 0.05 is three frames at 60 a second.
  EXPECT_GE(started, 2.5 + 4 - 0.05);
  EXPECT_LE(started, 2.5 + 6 + 0.05);
  ASSERT_TRUE(hub->veskAnimation);
  EXPECT_EQ(hub->veskAnimation->tag(), next == 0 ? 108 : 109);
}

bool playedMascotVoice(const harness::Game& game, size_t from) {
  // Searching backwards from position 0 can match only at the very start, so this is a test for
  // the prefix and accepts any of the mascot's numbered lines.
  for (const auto& effect : effectsSince(game, from))
    if (effect.rfind("trainGame/music/vk", 0) == 0) return true;
  return false;
}

// At three seconds the first animation is over and the mascot is resting, but the stop's narration
// still has the word, so the tap starts an animation without a voice.
TEST(Mascot, TappedDuringTheNarrationsFirstTenSecondsItOnlyMoves) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 1);
  game.advance(3);
  ASSERT_TRUE(hub->veskIdle);
  const size_t before = game.audio().size();
  hub_test::tapBox(game, *hub->veskPicture);
  EXPECT_FALSE(playedMascotVoice(game, before));
  ASSERT_TRUE(hub->veskAnimation);
  EXPECT_EQ(hub->veskAnimation->tag(), 109);
  EXPECT_FALSE(hub->veskIdle);
}

TEST(Mascot, TappedAfterTheNarrationsFirstTenSecondsItSaysOneOfItsLines) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 1);
  game.advance(11);
  ASSERT_TRUE(hub->narrationDone);
  press(game, *button(hub.get(), kMapButton));
  game.advance(3);
  // The tap is made on the resting picture, so the mascot has to be idle before veskPicture is
  // used.
  ASSERT_TRUE(hub->veskIdle);
  const size_t before = game.audio().size();
  hub_test::tapBox(game, *hub->veskPicture);
  const auto effects = effectsSince(game, before);
  ASSERT_EQ(effects.size(), 1u);
  // The line is chosen at random, so any of vk0 to vk3 will do. The list's size was checked first
  // because its only entry is read here.
  EXPECT_THAT(effects[0], testing::AnyOf("trainGame/music/vk0.mp3", "trainGame/music/vk1.mp3",
                                         "trainGame/music/vk2.mp3", "trainGame/music/vk3.mp3"));
  // Its lines are unloaded first, all five of them.
  std::vector<std::string> unloaded;
  for (size_t i = before; i < game.audio().size(); ++i)
    if (game.audio()[i].kind == Kind::UnloadEffect) unloaded.push_back(game.audio()[i].path);
  // A superset match lets other unloads appear in the list without failing the test.
  EXPECT_THAT(unloaded,
              testing::IsSupersetOf({"trainGame/music/vk0.mp3", "trainGame/music/vk4.mp3"}));
  EXPECT_TRUE(hub->veskAnimation);
}

// Three seconds in, the map would stay open for another seven; the tap must close it without
// waiting for them.
TEST(MapTrainTap, ClosesTheMapAtOnceWithTheClick) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 2);
  game.advance(3);
  const size_t before = game.audio().size();
  hub_test::tapBox(game, *hub->mapTrain);
  EXPECT_TRUE(hub->inStation);
  EXPECT_FALSE(hub->mapShown);
  EXPECT_FALSE(hub->mapTrain->isVisible());
  EXPECT_EQ(effectsSince(game, before), std::vector<std::string>{"trainGame/music/button.mp3"});
  ASSERT_GE(game.audio().size(), before + 2);
  // The click is unloaded before it is played, so the first request after the tap is the unload.
  // The size check above makes sure that the entry exists.
  EXPECT_EQ(game.audio()[before].kind, Kind::UnloadEffect);
  EXPECT_EQ(game.audio()[before].path, "trainGame/music/button.mp3");
}

TEST(MapButton, OpensTheMapForTenSecondsAndDoesNothingWhileItIsOpen) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 3);
  // By twelve seconds the map that opens with the visit has closed by itself, so the press below
  // is a fresh opening.
  game.advance(12);
  ASSERT_TRUE(hub->inStation);
  const size_t before = game.audio().size();
  press(game, *button(hub.get(), kMapButton));
  const double opened = game.now();
  EXPECT_TRUE(hub->mapShown);
  EXPECT_TRUE(played(game, "trainGame/music/button.mp3", before));
  // Only the journey's own openings speak.
  EXPECT_FALSE(played(game, "trainGame/music/005_01.mp3", before));

  game.advance(5);
  // A press halfway through must not start the ten seconds anew. The map is still open at 9.9 and
  // closed at 10.1, whereas a restart would keep it open until 15.
  press(game, *button(hub.get(), kMapButton));
  game.advance(opened + 9.9 - game.now());
  EXPECT_TRUE(hub->mapShown);
  game.advance(0.2);
  EXPECT_TRUE(hub->inStation);
}

// The clips a stop should play, as file names without the folder and seconds after entry, and
// whether narrationDone should be set by the time the test looks again.
struct NarrationCase {
  const char* name;
  int platform;
  std::vector<std::pair<std::string, double>> clips;
  bool doneAfterTen;

  friend std::ostream& operator<<(std::ostream& out, const NarrationCase& c) {
    return out << c.name;
  }
};

class Narration : public testing::TestWithParam<NarrationCase> {};

TEST_P(Narration, PlaysTheStopsClipsAtTheirTimes) {
  const NarrationCase& c = GetParam();
  harness::Game game(withoutLaunch());
  const size_t before = game.audio().size();
  auto hub = visit(game, c.platform);
  const double entry = game.now();
  // The set is the platform plus one, while the number in the file names is the platform plus two:
  // platform 0 has set 1 and clips 002.
  EXPECT_EQ(hub->narrationSet, c.platform + 1);
  game.advance(9.9);
  EXPECT_FALSE(hub->narrationDone);
  // Reaches 14.4 seconds, late enough for the last clip of the longest narration, which starts at
  // 12.
  game.advance(4.5);
  EXPECT_EQ(hub->narrationDone, c.doneAfterTen);

  std::vector<std::pair<std::string, double>> clips;
  for (size_t i = before; i < game.audio().size(); ++i) {
    const AudioRequest& request = game.audio()[i];
    // The folder trainGame/music/ takes 16 characters, so in a clip such as 002_01.mp3 the
    // underscore is at index 19. The click, the mascot's lines and the passengers' voices have
    // other characters there. The length is tested first so that the index is valid.
    if (request.kind == Kind::PlayEffect && request.path.size() > 20 && request.path[19] == '_')
      clips.emplace_back(request.path.substr(16), request.gameTime - entry);
  }
  // Stops the test on a wrong count, because the loop reads both lists by the same index.
  ASSERT_EQ(clips.size(), c.clips.size());
  for (size_t i = 0; i < clips.size(); ++i) {
    EXPECT_EQ(clips[i].first, c.clips[i].first);
    EXPECT_NEAR(clips[i].second, c.clips[i].second, 0.05) << clips[i].first;
  }
}

// Only the last row leaves narrationDone false at 14.4 seconds; its fourth clip starts at 12,
// while every other stop has started its last clip by 7.5.
INSTANTIATE_TEST_SUITE_P(
    Stops, Narration,
    testing::Values(
        NarrationCase{
            "mountain",
            0,
            {{"002_01.mp3", 0}, {"002_02.mp3", 3.5}, {"002_03.mp3", 5.5}, {"002_04.mp3", 7.5}},
            true},
        NarrationCase{
            "house", 1, {{"003_01.mp3", 0}, {"003_02.mp3", 3.5}, {"003_03.mp3", 6.5}}, true},
        NarrationCase{
            "rainbow", 2, {{"004_01.mp3", 0}, {"004_02.mp3", 3.5}, {"004_03.mp3", 7.5}}, true},
        NarrationCase{
            "deck_chair", 3, {{"005_01.mp3", 0}, {"005_02.mp3", 3}, {"005_03.mp3", 6}}, true},
        NarrationCase{
            "ferris_wheel", 4, {{"006_01.mp3", 0}, {"006_02.mp3", 3}, {"006_03.mp3", 6.5}}, true},
        NarrationCase{"end_of_the_line",
                      5,
                      {{"007_01.mp3", 0}, {"007_02.mp3", 4}, {"007_03.mp3", 8}, {"007_04.mp3", 12}},
                      false}),
    hub_test::ByName());

TEST(HubExit, LetsGoOfItsSoundsAndMusicInOrder) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 1, {2});
  game.advance(10.5);
  // Copied before the tap, so that the expected voices do not depend on what the hub keeps after
  // it leaves.
  const std::vector<int> seated = hub->seatedIds;
  const size_t before = game.audio().size();
  hub_test::tapBox(game, *hub->exclamationMark);
  game.frame();
  ASSERT_EQ(hub_test::runningClass(game), "KemoPuzzleScene");

  std::vector<std::string> expected;
  // Pairs of clip group and number of clips, in the order of unloading: 4 + 3 + 3 + 3 + 3 + 4 = 20
  // files, from 002_01 to 007_04.
  for (const auto& [group, clips] :
       std::vector<std::pair<int, int>>{{2, 4}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 4}})
    for (int clip = 1; clip <= clips; ++clip) {
      char name[48];
      std::snprintf(name, sizeof name, "trainGame/music/%03d_%02d.mp3", group, clip);
      expected.push_back(std::string("unload ") + name);
    }
  expected.push_back("unload trainGame/music/noMoney.mp3");
  expected.push_back("unload trainGame/music/bmg2.mp3");
  // Only the voices of passengers seated in this visit are expected, in their seating order, and
  // not all seven.
  for (int id : seated) expected.push_back(std::string("unload trainGame/music/") + kVoices[id]);
  for (int voice = 0; voice <= 4; ++voice)
    expected.push_back("unload trainGame/music/vk" + std::to_string(voice) + ".mp3");
  expected.push_back("stop music");

  std::vector<std::string> exitRequests;
  bool inExit = false;
  // Recording starts at the unload of 002_01, which skips the click of the launch. From there each
  // request counts, and an unexpected kind is noted as other so that the comparison fails. It
  // stops at the expected length, so later requests are left out.
  for (size_t i = before; i < game.audio().size() && exitRequests.size() < expected.size(); ++i) {
    const AudioRequest& request = game.audio()[i];
    if (request.kind == Kind::UnloadEffect && request.path == "trainGame/music/002_01.mp3")
      inExit = true;
    if (!inExit) continue;
    if (request.kind == Kind::UnloadEffect)
      exitRequests.push_back("unload " + request.path);
    else if (request.kind == Kind::StopMusic)
      exitRequests.push_back("stop music");
    else
      exitRequests.push_back("other " + request.path);
  }
  EXPECT_EQ(exitRequests, expected);
  // The test's own pointer keeps the hub alive after the scene switch, so its emptied state can
  // still be read.
  EXPECT_FALSE(hub->hubListener->isEnabled());
  EXPECT_TRUE(hub->children().empty());
  EXPECT_TRUE(hub->leftChairPoints.empty());
}

} // namespace
