// What is said, shown too, in the sums, seat and puzzle games: with the
// parents' "Show what is said" on, each line the game speaks comes in the
// speech bubble of the one who says it (the frog who asks the sums, the
// waiting passenger), placed as every game's bubble is; said by no one on the
// screen, it stands where a narrator's caption does. Off, nothing is shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "assets/voices.hpp"
#include "engine/sprite.hpp"
#include "helps_support.hpp"
#include "scenes/common/said_bubble.hpp"
#include "store/settings.hpp"
#include "words/built_in.hpp"
#include "words/words.hpp"

namespace {

using namespace helps_test;

constexpr int kFrogTag = 1200; // the sums game's frog, while it asks

struct LineCase {
  const char* name;
  int game; // of fiveGames()
  const char* clip;
  const char* words; // the line in English, as the game's words have it
  // Who says the line when the game opens, and when it asks a quiet child again; none when
  // no one on the screen says it.
  std::function<const engine::Sprite*(const harness::Game&)> openingSpeaker, askingSpeaker;
  bool askedBySomeone;
};

void PrintTo(const LineCase& row, std::ostream* out) { *out << row.name; }

const engine::Sprite* frogOf(const harness::Game& game) {
  return dynamic_cast<const engine::Sprite*>(game.child(kFrogTag).get());
}
const engine::Sprite* nobody(const harness::Game&) { return nullptr; }

const LineCase kLines[] = {
    {"sums", 4, "trainGame/music/011.mp3", "Type the answer to charge the train!", frogOf, frogOf,
     true},
    {"seat", 1, "trainGame/music/009.mp3", "Take each passenger to the seat with the answer!",
     nobody,
     [](const harness::Game& game) -> const engine::Sprite* {
       return game.layer<KemoFindChairScene>()->passengerPicture().get();
     },
     true},
    {"puzzle", 3, "trainGame/music/012.mp3", "Swap the pieces to finish the picture!", nobody,
     nobody, false},
};

// The bubble stands where the one rule puts it: from the speaker's seen box with the tail's
// rows under it, their middles at the tip over the speaker; or, said by no one, centred on
// the narrator's place.
void expectPlacedByTheRule(const engine::Node& bubble, const engine::Sprite* speaker) {
  const engine::Rect box = bubble.boundingBox();
  if (!speaker) {
    EXPECT_NEAR(box.midX(), said::kNarratorCentre.x, 1);
    EXPECT_NEAR(box.midY(), said::kNarratorCentre.y, 1);
    return;
  }
  const engine::Rect seen = said::seenBox(*speaker);
  const said::BubblePlace place = said::placeBubble(seen, box.size);
  // The speaker's standby loop may have moved its head a little since it spoke.
  EXPECT_NEAR(box.minX(), place.box.minX(), 3);
  EXPECT_NEAR(box.minY(), place.box.minY(), 3);
  ASSERT_FALSE(place.tailUp) << "the speaker has room above its head";
  EXPECT_GT(box.minY(), seen.maxY()) << "the bubble covers the speaker";
  const float tip = std::clamp(seen.midX(), box.minX() + 28, box.maxX() - 28);
  int tailRows = 0;
  for (const auto& part : bubble.children()) {
    if (part->position().y >= 0) continue;
    ++tailRows;
    EXPECT_NEAR(box.minX() + part->position().x, tip, 1) << "a tail row away from the speaker";
  }
  EXPECT_GT(tailRows, 0) << "no tail towards the speaker";
}

// The child's device speaks another language for as long as a case lasts.
struct OnDevice {
  explicit OnDevice(const std::string& code) { words::setDeviceLanguage(code); }
  ~OnDevice() { words::setDeviceLanguage("en"); }
};

class SpokenLineCaption : public testing::TestWithParam<LineCase> {};

TEST_P(SpokenLineCaption, TheOpeningLineComesInTheBubbleOfItsSpeakerAndGoesWithTheVoice) {
  const LineCase& c = GetParam();
  harness::Game game(harness::withoutLaunch());
  ASSERT_TRUE(settings::save({.showWhatIsSaid = true}));
  firstPlaysDone();
  const GameCase played = fiveGames()[static_cast<size_t>(c.game)];
  sceneNum = played.sceneNum;
  platform = 1;
  game.start(played.create());
  ASSERT_EQ(count(game.effectsPlayed(), c.clip), 1);
  auto bubble = game.child(said::kCaptionTag);
  ASSERT_TRUE(bubble);
  EXPECT_EQ(wordsIn(*bubble), c.words);
  game.frame(); // the speaker's picture is drawn: its head is where its pixels show
  expectPlacedByTheRule(*bubble, c.openingSpeaker(game));
  game.advance(4.5);
  EXPECT_FALSE(game.child(said::kCaptionTag)) << "the caption outstays the line";
}

TEST_P(SpokenLineCaption, TheLineAskedAgainComesFromWhoeverWaitsWithTheChild) {
  const LineCase& c = GetParam();
  harness::Game game(harness::withoutLaunch());
  ASSERT_TRUE(settings::save({.showWhatIsSaid = true}));
  ASSERT_TRUE(startAtQuestion(game, fiveGames()[static_cast<size_t>(c.game)]));
  game.advance(5);
  ASSERT_FALSE(game.child(said::kCaptionTag)) << "the opening's caption is still up";
  const int heard = count(game.effectsPlayed(), c.clip);
  game.advance(6); // ten quiet seconds: the game says its line again
  ASSERT_EQ(count(game.effectsPlayed(), c.clip), heard + 1);
  auto bubble = game.child(said::kCaptionTag);
  ASSERT_TRUE(bubble);
  EXPECT_EQ(wordsIn(*bubble), c.words);
  const engine::Sprite* speaker = c.askingSpeaker(game);
  if (c.askedBySomeone) {
    ASSERT_TRUE(speaker) << "no one waits with the child";
  }
  expectPlacedByTheRule(*bubble, speaker);
}

TEST_P(SpokenLineCaption, NoneWhileCaptionsAreOff) {
  const LineCase& c = GetParam();
  harness::Game game(harness::withoutLaunch());
  ASSERT_TRUE(settings::save({.showWhatIsSaid = false}));
  ASSERT_TRUE(startAtQuestion(game, fiveGames()[static_cast<size_t>(c.game)]));
  EXPECT_FALSE(game.child(said::kCaptionTag));
  const int heard = count(game.effectsPlayed(), c.clip);
  game.advance(11);
  ASSERT_EQ(count(game.effectsPlayed(), c.clip), heard + 1) << "the line was said again";
  EXPECT_FALSE(game.child(said::kCaptionTag));
}

TEST_P(SpokenLineCaption, IsWrittenInTheLanguageTheLineIsHeardIn) {
  const LineCase& c = GetParam();
  for (const char* code : {"fr", "hi"}) {
    SCOPED_TRACE(code);
    OnDevice device(code);
    harness::Game game(harness::withoutLaunch());
    ASSERT_TRUE(settings::save({.showWhatIsSaid = true}));
    firstPlaysDone();
    game.start(fiveGames()[static_cast<size_t>(c.game)].create());
    // The generated pack speaks every language, so the line is heard in the child's.
    ASSERT_EQ(assets::heardLanguage(c.clip, code, words::builtIn()), code);
    auto bubble = game.child(said::kCaptionTag);
    ASSERT_TRUE(bubble);
    const std::string written = wordsIn(*bubble);
    EXPECT_EQ(written, words::textIn(c.clip, code));
    EXPECT_NE(written, c.words);
  }
}

INSTANTIATE_TEST_SUITE_P(Games, SpokenLineCaption, testing::ValuesIn(kLines),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
