// The way into the parents' corner: the quiet button held 3 s, the gate that
// a grown-up passes and a wrong answer closes, the hub's clock standing still
// behind it; and the settings, applied at once and kept across a restart.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/platform_controls.hpp"
#include "food/food_support.hpp"
#include "parents_support.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/journey/play_clock.hpp"
#include "store/game_state.hpp"
#include "store/learning_record.hpp"
#include "store/progress.hpp"
#include "store/settings.hpp"

namespace {

using namespace parents_test;
using Page = ParentsCorner::Page;

TEST(ParentsGate, ATapOrAShortHoldOnTheQuietButtonDoesNothing) {
  harness::Game game;
  ASSERT_EQ(game.runningClass(), "KemoChooseScene");
  ASSERT_TRUE(game.child(parents::kCornerButtonTag));
  game.advance(12); // the map has closed, the child is in the carriage
  const size_t audioBefore = game.audio().size();
  game.tap(parents::kCornerButtonPoint.x, parents::kCornerButtonPoint.y);
  holdCornerButton(game, 2.9);
  EXPECT_FALSE(corner());
  // The hub heard none of it: no game, no passenger's tap sound.
  EXPECT_EQ(game.runningClass(), "KemoChooseScene");
  EXPECT_EQ(sceneNum, 0);
  for (size_t i = audioBefore; i < game.audio().size(); ++i)
    EXPECT_NE(game.audio()[i].kind, engine::AudioRequest::Kind::PlayEffect) << game.audio()[i].path;
  // A finger sliding off the button before 3 s does not open it either.
  game.touchBegan(parents::kCornerButtonPoint.x, parents::kCornerButtonPoint.y);
  game.advance(2);
  game.touchMoved(900, 300);
  game.advance(2);
  game.touchEnded(900, 300);
  EXPECT_FALSE(corner());
}

// How many of the ring's dots show, and whether the ring itself does.
int ringDotsShown(const engine::Node& ring) {
  if (!ring.isVisible()) return 0;
  int shown = 0;
  for (const auto& dot : ring.children()) shown += dot->isVisible() ? 1 : 0;
  return shown;
}

// A hold on the quiet button shows that it is taken: a ring over it fills with the hold, from
// the top round, and goes when the finger lifts early or once the corner opens.
TEST(ParentsGate, HoldingTheButtonFillsARingOverItUntilTheCornerOpens) {
  harness::Game game;
  game.advance(12);
  const auto ring = game.child(parents::kHoldRingTag);
  ASSERT_TRUE(ring);
  ASSERT_EQ(ring->children().size(), static_cast<size_t>(parents::kHoldRingDots));
  EXPECT_EQ(ringDotsShown(*ring), 0) << "nothing before a hold";
  // Around the button, every dot as far from its middle, the first at the top.
  const auto button = game.child(parents::kCornerButtonTag);
  ASSERT_TRUE(button);
  const auto middleOf = [](const engine::Node& node) {
    return node.convertToWorldSpace({node.contentSize().width / 2, node.contentSize().height / 2});
  };
  const engine::Vec2 middle = middleOf(*button);
  const float radius = middleOf(*ring->children().front()).distance(middle);
  EXPECT_GE(radius, std::max(button->contentSize().width, button->contentSize().height) / 2);
  for (const auto& dot : ring->children()) EXPECT_NEAR(middleOf(*dot).distance(middle), radius, 1);
  EXPECT_GT(ring->children().front()->position().y, 0) << "it starts at the top";

  // The share of the dots follows the share of the 3 s held, to a frame.
  game.touchBegan(parents::kCornerButtonPoint.x, parents::kCornerButtonPoint.y);
  double held = 0;
  for (const double heldFor : {0.1, 1.0, 1.5, 2.5, 2.95}) {
    SCOPED_TRACE(heldFor);
    game.advance(heldFor - held);
    held = heldFor;
    const double expected = parents::kHoldRingDots * heldFor / parents::kHoldSeconds;
    EXPECT_NEAR(ringDotsShown(*ring), expected, 1.5);
    for (int i = 1; i < parents::kHoldRingDots; ++i) {
      const bool shown = ring->getChildByTag(i)->isVisible();
      EXPECT_TRUE(!shown || ring->getChildByTag(i - 1)->isVisible())
          << "filled in order, dot " << i;
    }
  }
  // Lifted early: the ring goes, and the next hold starts it from empty.
  game.touchEnded(parents::kCornerButtonPoint.x, parents::kCornerButtonPoint.y);
  game.advance(0.1);
  EXPECT_EQ(ringDotsShown(*ring), 0);
  EXPECT_FALSE(corner());
  game.touchBegan(parents::kCornerButtonPoint.x, parents::kCornerButtonPoint.y);
  game.advance(0.5);
  EXPECT_NEAR(ringDotsShown(*ring), parents::kHoldRingDots / 6.0, 1.5);
  // Held on to the end: the corner opens and the ring is gone from over it.
  game.advance(2.6);
  ASSERT_TRUE(corner());
  EXPECT_EQ(ringDotsShown(*ring), 0);
  game.touchEnded(parents::kCornerButtonPoint.x, parents::kCornerButtonPoint.y);
}

TEST(ParentsGate, HoldingThreeSecondsOpensTheGateWithTheHubStoppedWhereItWas) {
  harness::Game game;
  auto hub = game.layer<KemoChooseScene>();
  ASSERT_TRUE(hub);
  const double entry = game.now();
  game.advance(20);
  holdCornerButton(game, 3.1, /*lift=*/false);
  ASSERT_TRUE(corner());
  EXPECT_EQ(corner()->page(), Page::Gate);
  EXPECT_THAT(corner()->gateQuestion(), testing::StartsWith("Tap the "));
  EXPECT_EQ(corner()->gateChoices().size(), 6u);
  game.touchEnded(parents::kCornerButtonPoint.x, parents::kCornerButtonPoint.y);

  const double clock = engine::gameTime();
  const int leg = hub->legSeconds;
  const engine::Vec2 bar = hub->barTrain->position();
  game.advance(120);
  EXPECT_DOUBLE_EQ(engine::gameTime(), clock);
  EXPECT_EQ(hub->legSeconds, leg);
  EXPECT_EQ(hub->barTrain->position(), bar);
  EXPECT_EQ(platform, 0);
  // Keys go nowhere while the corner is open: the game does not end.
  game.key();
  EXPECT_FALSE(engine::Director::instance().hasEnded());
  // Back from the background, the clock still stands.
  game.enterBackground();
  game.enterForeground();
  game.advance(5);
  EXPECT_DOUBLE_EQ(engine::gameTime(), clock);

  tapButton(game, ParentsCorner::kCloseTag);
  EXPECT_FALSE(corner());
  EXPECT_EQ(game.runningClass(), "KemoChooseScene");
  EXPECT_EQ(game.layer<KemoChooseScene>(), hub);
  // The leg goes on from where it stood: 60 s of clock after the hub came, not of the wall.
  const double openAt = clock - entry;
  game.advance(60 - openAt - 0.5);
  EXPECT_EQ(platform, 0);
  game.advance(1);
  EXPECT_EQ(platform, 1);
}

TEST(ParentsGate, AWrongAnswerClosesTheGateAndTheNextOneAsksAgain) {
  harness::Game game;
  game.advance(12);
  std::set<std::string> asked;
  for (int attempt = 0; attempt < 4; ++attempt) {
    SCOPED_TRACE(attempt);
    holdCornerButton(game);
    ASSERT_TRUE(corner());
    asked.insert(corner()->gateQuestion() + " " + std::to_string(corner()->gateChoices().front()));
    // The right answer is among the choices, once.
    const auto& choices = corner()->gateChoices();
    EXPECT_EQ(std::count(choices.begin(), choices.end(), corner()->gateAnswer()), 1);
    tapButton(game, ParentsCorner::kGateChoiceTag + gateChoice(false));
    EXPECT_FALSE(corner());
    EXPECT_EQ(game.runningClass(), "KemoChooseScene");
  }
  // New each time, even within the same few seconds.
  EXPECT_GT(asked.size(), 1u);
}

TEST(ParentsGate, NumberWordsAndTimesTablesAreBothAsked) {
  harness::Game game;
  game.advance(12);
  bool words = false, product = false;
  for (int attempt = 0; attempt < 20 && !(words && product); ++attempt) {
    holdCornerButton(game);
    ASSERT_TRUE(corner());
    const std::string question = corner()->gateQuestion();
    const int answer = corner()->gateAnswer();
    if (question.find(" x ") != std::string::npos) {
      product = true;
      int a = 0, b = 0;
      ASSERT_EQ(std::sscanf(question.c_str(), "Tap the answer to %d x %d", &a, &b), 2);
      EXPECT_EQ(a * b, answer);
    } else {
      words = true;
      EXPECT_THAT(question, testing::StartsWith("Tap the number "));
      EXPECT_EQ(question.find_first_of("0123456789"), std::string::npos) << question;
      EXPECT_GE(answer, 11);
      EXPECT_LE(answer, 99);
    }
    tapButton(game, ParentsCorner::kCloseTag);
  }
  EXPECT_TRUE(words);
  EXPECT_TRUE(product);
}

// The platform's own lines (in a page: keeping the progress, a backup) show with the settings
// page only: not on the gate, not over the report, not once the corner has closed.
TEST(ParentsSettings, ThePlatformsControlsShowWithTheSettingsPageOnly) {
  std::vector<bool> shown;
  engine::setPlatformControlsHandler([&shown](bool now) { shown.push_back(now); });
  {
    harness::Game game;
    game.advance(12);
    holdCornerButton(game);
    ASSERT_TRUE(corner());
    EXPECT_EQ(shown, std::vector<bool>({false})) << "on the gate";
    tapButton(game, ParentsCorner::kGateChoiceTag + gateChoice(true));
    EXPECT_EQ(shown.back(), true);
    tapButton(game, ParentsCorner::kReportTag);
    EXPECT_EQ(shown.back(), false);
    tapButton(game, ParentsCorner::kBackTag);
    EXPECT_EQ(shown.back(), true);
    tapButton(game, ParentsCorner::kCloseTag);
    EXPECT_FALSE(corner());
    EXPECT_EQ(shown.back(), false);
    holdCornerButton(game);
    tapButton(game, ParentsCorner::kGateChoiceTag + gateChoice(true));
    EXPECT_EQ(shown.back(), true);
  }
  // The whole scene went with the corner open: the controls went with it.
  EXPECT_EQ(shown.back(), false);
  engine::setPlatformControlsHandler(nullptr);
}

TEST(ParentsSettings, VolumesApplyAtOnceWithASampleAndSurviveARestart) {
  std::string store;
  {
    harness::Game game;
    game.advance(12);
    openSettings(game);
    auto& audio = engine::AudioEngine::instance();
    for (int i = 0; i < 3; ++i) tapButton(game, ParentsCorner::kMusicDownTag);
    EXPECT_FLOAT_EQ(audio.mixVolume(engine::SoundMix::Music), 0.7f);
    EXPECT_EQ(settings::load().musicVolume, 70);
    EXPECT_THAT(corner()->texts(), testing::Contains("70 %"));

    tapButton(game, ParentsCorner::kVoiceUpTag); // already at the top
    EXPECT_EQ(settings::load().voiceVolume, 100);
    tapButton(game, ParentsCorner::kVoiceDownTag);
    EXPECT_FLOAT_EQ(audio.mixVolume(engine::SoundMix::Voice), 0.9f);
    const auto& last = game.audio().back();
    EXPECT_EQ(last.path, ParentsCorner::kVoiceSample);
    EXPECT_FLOAT_EQ(last.mixVolume, 0.9f);

    for (int i = 0; i < 12; ++i) tapButton(game, ParentsCorner::kEffectDownTag);
    EXPECT_EQ(settings::load().effectVolume, 0);
    EXPECT_EQ(game.audio().back().path, ParentsCorner::kEffectSample);
    EXPECT_FLOAT_EQ(game.audio().back().mixVolume, 0);

    // The limit and the language are the parent's choice too.
    tapButton(game, ParentsCorner::kPlayLimitTag + 2);
    tapButton(game,
              ParentsCorner::kLanguageTag + static_cast<int>(settings::FoodLanguage::English));
    tapButton(game, ParentsCorner::kCloseTag);
    EXPECT_FALSE(corner());
    // The hub's own sounds now follow the mixes: a voice at 90 %, a click at 0.
    EXPECT_EQ(audio.mixOf("trainGame/music/vk0.mp3"), engine::SoundMix::Voice);
    EXPECT_EQ(audio.mixOf("trainGame/music/button.mp3"), engine::SoundMix::Effect);
    store = savedStore(game);
  }
  engine::AudioEngine::instance().setMixVolume(engine::SoundMix::Music, 1);
  auto again = restartOn(store, 1'800'000'000);
  auto& audio = engine::AudioEngine::instance();
  EXPECT_FLOAT_EQ(audio.mixVolume(engine::SoundMix::Music), 0.7f);
  EXPECT_FLOAT_EQ(audio.mixVolume(engine::SoundMix::Voice), 0.9f);
  EXPECT_FLOAT_EQ(audio.mixVolume(engine::SoundMix::Effect), 0);
  const settings::ParentSettings kept = settings::load();
  EXPECT_EQ(kept.playLimitMinutes, 30);
  EXPECT_EQ(kept.foodLanguage, settings::FoodLanguage::English);
  // The hub's music starts at the music's volume.
  bool musicAtVolume = false;
  for (const auto& request : again->audio())
    if (request.kind == engine::AudioRequest::Kind::PlayMusic)
      musicAtVolume = request.mixVolume == 0.7f;
  EXPECT_TRUE(musicAtVolume);
}

TEST(ParentsSettings, TheFoodLanguageChosenIsTheOneTheGameSpeaks) {
  harness::Game game;
  game.advance(12);
  openSettings(game);
  tapButton(game, ParentsCorner::kLanguageTag + static_cast<int>(settings::FoodLanguage::Chinese));
  tapButton(game, ParentsCorner::kCloseTag);
  auto food = food_test::startFood(game);
  for (int question = 0; question < 3; ++question) {
    ASSERT_TRUE(question == 0 ? food_test::waitForTouches(game, *food)
                              : food_test::waitForNextRequest(game, *food));
    EXPECT_TRUE(food->askedInChinese()) << "question " << question;
    food_test::dropFood(game, food->currentFood(), food_test::kStanding);
  }
}

TEST(ParentsSettings, ResetAsksTwiceThenClearsProgressAndTheRecordButNotTheSettings) {
  harness::Game game;
  // Three stops into a journey with coins earned on it.
  platform = 3;
  gameSucCount = 3;
  moneySum = 250;
  basicNumArr = {4, 0};
  game.start(KemoChooseScene::createScene(false));
  game.advance(12);
  dm_write("money", 4200);
  progress::setTrainKind(2);
  progress::setTrainUseKind(1);
  progress::setShouFirst("energyFirst");
  learning::Answer answer;
  answer.game = "energy";
  ASSERT_TRUE(learning::recordAnswer(answer));
  openSettings(game);
  tapButton(game, ParentsCorner::kMusicDownTag);

  tapButton(game, ParentsCorner::kResetTag);
  EXPECT_EQ(corner()->page(), Page::ConfirmReset);
  EXPECT_THAT(corner()->texts(),
              testing::Contains("Today's play time is kept: the daily limit still holds."));
  tapButton(game, ParentsCorner::kKeepTag);
  EXPECT_EQ(corner()->page(), Page::Settings);
  EXPECT_EQ(dm_readint("money"), 4200);

  const double playedBefore = journey::playedTodaySeconds();
  ASSERT_GE(playedBefore, 12);
  tapButton(game, ParentsCorner::kResetTag);
  tapButton(game, ParentsCorner::kEraseTag);
  EXPECT_EQ(corner()->page(), Page::Settings);
  // The journey starts afresh: its coins do not come back at its result.
  EXPECT_EQ(moneySum, 0);
  EXPECT_EQ(platform, 0);
  EXPECT_EQ(gameSucCount, 0);
  // Today's play stays counted, so the reset is no way round the daily limit.
  EXPECT_DOUBLE_EQ(journey::playedTodaySeconds(), playedBefore);
  EXPECT_EQ(learning::playDays().size(), 1u);
  EXPECT_EQ(dm_readint("money"), 0);
  EXPECT_EQ(dm_readint("trainBuyed2"), 0);
  EXPECT_EQ(progress::getTrainKind(), 0);
  EXPECT_FALSE(progress::firstPlay("energyFirst"));
  EXPECT_TRUE(learning::keptAnswers().empty());
  EXPECT_EQ(settings::load().musicVolume, 90);

  // Closing draws the hub afresh from the cleared store.
  auto before = game.layer<KemoChooseScene>();
  tapButton(game, ParentsCorner::kCloseTag);
  game.frame();
  EXPECT_EQ(game.runningClass(), "KemoChooseScene");
  EXPECT_NE(game.layer<KemoChooseScene>(), before);
  EXPECT_EQ(basicNumArr.size(), 5u) << "a new order of games for the new journey";
  EXPECT_EQ(platform, 0);
}

} // namespace
