// A whole energy game: three questions answered right charge the bar step by
// step and hand over to the results screen; how each question is drawn and
// laid out; the back key at any moment of the game.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "energy_support.hpp"
#include "engine/audio.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"
#include "store/game_state.hpp"

namespace {

using namespace energy_test;
using Kind = engine::AudioRequest::Kind;

// The picture a bar step shows now, or "" without one.
std::string fillPicture(const harness::Game& game, int tag) {
  // Gives an empty string when the node is missing, is no sprite or has lost its picture, so a
  // caller's check of the name fails with a readable value instead of crashing on null.
  auto fill = std::dynamic_pointer_cast<engine::Sprite>(game.child(tag));
  if (!fill || !fill->texture()) return "";
  const std::string& path = fill->texture()->path();
  // Whatever directory the pack lies in is cut off: /some/dir/trainGame/a.png becomes
  // trainGame/a.png, so names can be compared from their start. A path without that part is
  // returned whole.
  const auto at = path.find("trainGame/");
  return at == std::string::npos ? path : path.substr(at);
}

TEST(EnergyPlay, ThreeRightAnswersChargeTheBarAndHandOverToTheResults) {
  harness::Game game(startingInScene());
  platform = 2;
  sceneNum = 5;
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  // A copy taken before the first answer, since the scene's own list gets shorter with each right
  // one; the questions must come in this order.
  const std::vector<int> drawn = energy(game)->answersLeft();
  ASSERT_EQ(drawn.size(), 3u);

  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    const Question question = questionOnScreen(game);
    EXPECT_EQ(question.answer(), drawn[static_cast<size_t>(step)]);
    engine::AudioEngine::instance().clearHistory();
    typeNumber(game, question.answer());
    press(game, kConfirm);

    EXPECT_THAT(game.effectsPlayed(), testing::Contains("trainGame/music/up.mp3").Times(1));
    EXPECT_TRUE(shown(game, 200 + step)) << "the bar fills its next step";
    // The answer leaves the list at the confirm, not when the bar has filled: 2, 1 and 0 are left
    // after the three steps.
    EXPECT_EQ(energy(game)->answersLeft().size(), static_cast<size_t>(2 - step));
    EXPECT_EQ(platform, 2);

    // The question stays while the bar fills for 1 s; then the next one comes.
    const std::string barStep = "trainGame/supplementary_energy/state_power" +
                                std::to_string(step + 1) + "/state_power" +
                                std::to_string(step + 1) + "_pic";
    // Kept to compare later: the same node after 0.9 s shows that the question was not drawn anew
    // while the bar was still filling.
    auto box = game.child(1002);
    game.advance(0.9);
    EXPECT_THAT(fillPicture(game, 200 + step), testing::StartsWith(barStep));
    ASSERT_EQ(runningClass(game), "KemoEnergyScene");
    EXPECT_EQ(game.child(1002), box);
    EXPECT_FALSE(game.log().contains("游戏结束"));
    // The 0.9 s already spent are taken off, so each round lasts kBarFill + kTouchesOn and the
    // next question accepts touches when the loop comes round.
    game.advance(kBarFill - 0.9 + kTouchesOn);
    // The step keeps its last picture once it has filled.
    if (step < 2) {
      // After the third step the results scene is running and the bar is out of reach, so only the
      // first two are checked.
      EXPECT_THAT(fillPicture(game, 200 + step), testing::EndsWith(barStep + "10.png"));
    }
  }

  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(platform, 3);
  EXPECT_EQ(game.log().count("游戏结束"), 1u);
  EXPECT_EQ(energyFallNum, 0);
  EXPECT_EQ(game.layer<KemoWonderfulScene>()->starCount(), 3);
}

TEST(EnergyPlay, StartsTheJourneyMusicAndItsOwnWords) {
  harness::Game game(startingInScene());
  game.start(KemoEnergyScene::createScene());

  // Stays false if the file was never asked for as music or was asked for without looping; with
  // several requests the last one decides.
  bool music = false;
  for (const auto& request : game.audio())
    if (request.kind == Kind::PlayMusic && request.path == "trainGame/music/bmg2.mp3")
      music = request.loop;
  EXPECT_TRUE(music) << "bmg2.mp3, looping";
  EXPECT_THAT(game.effectsPlayed(), testing::Contains("trainGame/music/011.mp3").Times(1));
}

TEST(EnergyPlay, LaysOutThePadTheBarAndTheHint) {
  harness::Game game(startingInScene());
  game.start(KemoEnergyScene::createScene());
  for (const auto& pad : kPad) {
    SCOPED_TRACE(pad.key);
    // Each key is a menu with an item inside, both tagged with the key's own number; the item has
    // the position and the pictures. Key 5 must show energy_num5.png, and energy_select_num5.png
    // while pressed.
    auto menu = game.child(pad.key);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->localZOrder(), 0);
    auto item = std::dynamic_pointer_cast<engine::MenuItemImage>(menu->getChildByTag(pad.key));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->position(), engine::Vec2(pad.x, pad.y));
    const std::string key = std::to_string(pad.key) + ".png";
    ASSERT_TRUE(item->normalImage() && item->normalImage()->texture());
    EXPECT_THAT(item->normalImage()->texture()->path(),
                testing::EndsWith("trainGame/supplementary_energy/energy_num" + key));
    ASSERT_TRUE(item->selectedImage() && item->selectedImage()->texture());
    EXPECT_THAT(item->selectedImage()->texture()->path(),
                testing::EndsWith("trainGame/supplementary_energy/energy_select_num" + key));
  }
  // Background, line, empty bar and hint all carry 2000; the hint draws on top.
  int statics = 0;
  for (const auto& child : energy(game)->children())
    if (child->tag() == 2000) ++statics;
  EXPECT_EQ(statics, 4);
  EXPECT_EQ(energy(game)->children().back()->position(), engine::Vec2(kHintX, kHintY));
  EXPECT_EQ(energy(game)->children().back()->localZOrder(), 27);
  game.frame(); // the hint shows its first picture once its animation has stepped
  std::vector<std::pair<engine::Vec2, std::string>> staticsAt;
  // Gathered in the order of the layer's children, which the indexes below rely on: background,
  // line, empty bar, hint. The assert on the size comes first because a sprite without a picture
  // is skipped and would leave an index out of range.
  for (const auto& child : energy(game)->children()) {
    auto sprite = std::dynamic_pointer_cast<engine::Sprite>(child);
    if (child->tag() == 2000 && sprite && sprite->texture())
      staticsAt.emplace_back(child->position(), sprite->texture()->path());
  }
  ASSERT_EQ(staticsAt.size(), 4u);
  EXPECT_EQ(staticsAt[0].first, engine::Vec2(512, 384));
  EXPECT_THAT(staticsAt[0].second, testing::EndsWith("energy_bgImg.png"));
  EXPECT_EQ(staticsAt[1].first, engine::Vec2(118, 102));
  EXPECT_THAT(staticsAt[1].second, testing::EndsWith("energy_line.png"));
  EXPECT_EQ(staticsAt[2].first, engine::Vec2(223, 289));
  EXPECT_THAT(staticsAt[2].second, testing::EndsWith("state_power1/state_power1_pic1.png"));
  EXPECT_THAT(staticsAt[3].second, testing::HasSubstr("trainGame/puzzle/puzzle_dp/puzzle_dp"));
}

TEST(EnergyQuestions, AlwaysShowASumOrDifferenceOfTheAnswerWithinOneToNinetyNine) {
  // Forty start times one second apart, each with a fresh game, sample the questions, as the start
  // time decides what is drawn.
  for (int64_t second = 1'800'000'000; second < 1'800'000'040; ++second) {
    SCOPED_TRACE(second);
    harness::Game game(startingInScene(second));
    game.start(KemoEnergyScene::createScene());
    const auto answers = energy(game)->answersLeft();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(std::set<int>(answers.begin(), answers.end()).size(), 3u) << "all different";
    for (int answer : answers) {
      EXPECT_GE(answer, 1);
      EXPECT_LE(answer, 99);
    }
    const Question question = questionOnScreen(game);
    EXPECT_EQ(question.answer(), answers.front());
    EXPECT_GE(question.first, 1);
    EXPECT_LE(question.first, 99);
    // Zero is allowed here but not in the first number: 1 + 0 and 99 - 0 are real questions.
    EXPECT_GE(question.second, 0);
    EXPECT_LE(question.second, 99);
    EXPECT_NE(shown(game, 1005), shown(game, 1006)) << "one sign";
  }
}

// fits picks the start time by its first question, and exactly, when set, also names the one
// question that start time has to give.
struct LayoutCase {
  const char* name;
  std::function<bool(const Question&)> fits;
  std::optional<Question> exactly; // where the rule leaves one question only
};

// How the row reads in the test's name.
void PrintTo(const LayoutCase& row, std::ostream* out) { *out << row.name; }

class QuestionLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(QuestionLayout, PutsTheFirstNumberOnItsUnitsAndTheSecondOnItsFirstDigit) {
  const LayoutCase& c = GetParam();
  const int64_t second = calendarBaseWhere(c.fits);
  const Question expected = firstQuestionIn(second);
  if (c.exactly) {
    ASSERT_EQ(expected.first, c.exactly->first);
    ASSERT_EQ(expected.second, c.exactly->second);
  }
  harness::Game game(startingInScene(second));
  game.start(KemoEnergyScene::createScene());

  const Question onScreen = questionOnScreen(game);
  EXPECT_EQ(onScreen.first, expected.first);
  EXPECT_EQ(onScreen.difference, expected.difference);
  EXPECT_EQ(onScreen.second, expected.second);

  auto at = [&](int tag) { return positionOf(game, tag); };
  constexpr float y = 654;
  EXPECT_EQ(at(1002), engine::Vec2(517, y));
  // The units of the first number stay at 332 and the first digit of the second at 492; a further
  // digit goes 60 points outward. For 7 + 15 the 7 is at 332 with no tens, the 1 at 492 and the 5
  // at 552.
  EXPECT_EQ(shown(game, 1003), expected.first > 9) << "tens of the first number";
  if (expected.first > 9) {
    EXPECT_EQ(at(1003), engine::Vec2(272, y));
  }
  EXPECT_EQ(at(1004), engine::Vec2(332, y));
  EXPECT_EQ(at(expected.difference ? 1006 : 1005), engine::Vec2(412, y));
  EXPECT_EQ(at(1007), engine::Vec2(492, y));
  EXPECT_EQ(shown(game, 1008), expected.second > 9) << "units of a two-digit second number";
  if (expected.second > 9) {
    EXPECT_EQ(at(1008), engine::Vec2(552, y));
  }
  EXPECT_EQ(at(1009), engine::Vec2(639, y));
  EXPECT_EQ(at(1110), engine::Vec2(739, y)) << "the question mark";
}

// The first two rows have one possible question because the first number is 1 to 99 and the second
// at least 0: a sum of 1 can only be 1 + 0, a difference of 99 only 99 - 0. A one-digit first
// number with a two-digit second is a sum, since a difference would fall below 1.
INSTANTIATE_TEST_SUITE_P(
    Shapes, QuestionLayout,
    testing::Values(
        LayoutCase{"one_is_always_one_plus_zero",
                   [](const Question& q) { return q.answer() == 1 && !q.difference; },
                   Question{1, false, 0}},
        LayoutCase{"ninety_nine_is_always_ninety_nine_minus_zero",
                   [](const Question& q) { return q.answer() == 99 && q.difference; },
                   Question{99, true, 0}},
        LayoutCase{"one_digit_first_two_digit_second",
                   [](const Question& q) { return q.first <= 9 && q.second > 9; }, std::nullopt},
        LayoutCase{"two_digits_both_in_a_difference",
                   [](const Question& q) { return q.difference && q.first > 9 && q.second > 9; },
                   std::nullopt},
        LayoutCase{"one_digit_both",
                   [](const Question& q) { return q.first <= 9 && q.second <= 9; }, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// --- the back key -------------------------------------------------------------

TEST(EnergyPlay, ABackKeyAsTheGameHandsOverCountsTheStopOnce) {
  harness::Game game(startingInScene());
  platform = 1;
  sceneNum = 5;
  game.start(KemoEnergyScene::createScene());
  for (int step = 0; step < 3; ++step) {
    typeNumber(game, questionOnScreen(game).answer());
    press(game, kConfirm);
    if (step < 2) game.advance(kBarFill);
  }
  // Frame by frame up to the hand-over; the result takes the stage next frame.
  for (int frame = 0; frame < 120 && !game.log().contains("游戏结束"); ++frame) game.frame();
  // The end is logged but the energy scene still runs; a key pressed in this gap must neither
  // raise platform again nor lead to the hub.
  ASSERT_EQ(runningClass(game), "KemoEnergyScene");
  engine::AudioEngine::instance().clearHistory();

  game.key();
  game.frame();

  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(platform, 2);
  EXPECT_THAT(game.effectsPlayed(), testing::Not(testing::Contains("trainGame/music/button.mp3")));
}

// getThere plays from the first question to the moment the key is pressed and is given that
// question's answer; hintTouches is how many looks it adds on the way.
struct BackCase {
  const char* name;
  std::function<void(harness::Game&, int answer)> getThere;
  int hintTouches;
};

// How the row reads in the test's name.
void PrintTo(const BackCase& row, std::ostream* out) { *out << row.name; }

class BackKeyInEnergy : public testing::TestWithParam<BackCase> {};

TEST_P(BackKeyInEnergy, CountsTheStopAndReturnsToTheHubWithoutAResult) {
  harness::Game game(startingInScene());
  platform = 1;
  sceneNum = 5;
  gFirst = 0;
  basicNumArr = {0, 2};
  // Set to 1 and not 0 so that the check at the end shows leaving keeps the looks counted so far
  // and adds just the row's own.
  energyFallNum = 1;
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  GetParam().getThere(game, energy(game)->answersLeft().front());
  // The hint plays button.mp3 too, so the history is emptied to leave just the back key's sound
  // for Times(1).
  engine::AudioEngine::instance().clearHistory();

  game.key();
  game.frame();

  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  EXPECT_EQ(platform, 2);
  EXPECT_THAT(game.effectsPlayed(), testing::Contains("trainGame/music/button.mp3").Times(1));
  EXPECT_EQ(energyFallNum, 1 + GetParam().hintTouches);
  EXPECT_EQ(moneySum, 0);
  EXPECT_FALSE(game.log().contains("游戏结束"));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, BackKeyInEnergy,
    testing::Values(BackCase{"while_typing", [](harness::Game& game, int) { type(game, "4"); }, 0},
                    BackCase{"during_the_bar_fill",
                             [](harness::Game& game, int answer) {
                               typeNumber(game, answer);
                               press(game, kConfirm);
                               game.advance(0.5);
                             },
                             0},
                    BackCase{"holding_the_hint",
                             [](harness::Game& game, int) { game.touchBegan(kHintX, kHintY); }, 1},
                    BackCase{"on_the_last_question",
                             [](harness::Game& game, int answer) {
                               for (int step = 0; step < 2; ++step) {
                                 typeNumber(game, answer);
                                 press(game, kConfirm);
                                 game.advance(kBarFill);
                                 // Read again after the bar has filled, as the next question has
                                 // its own answer. Two rounds leave one answer in the list, so
                                 // front() is valid here; a third round would empty it.
                                 answer = energy(game)->answersLeft().front();
                               }
                             },
                             0}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace

namespace {

using namespace energy_test;

// Leaving mid-question while the hint is held: the music plays on into the next
// scene, no sound is unloaded, and nothing of the game stays on its layer.
TEST(EnergyLeaving, KeepsTheMusicAndLetsGoOfEveryPicture) {
  harness::Game game(startingInScene());
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  type(game, "3");
  game.touchBegan(kHintX, kHintY);
  // Holds on to the layer, so it can still be looked at after another scene has replaced it.
  auto left = energy(game);
  ASSERT_TRUE(left);
  engine::AudioEngine::instance().clearHistory();

  game.start(engine::Scene::create());

  for (const auto& request : game.audio()) {
    EXPECT_NE(request.kind, engine::AudioRequest::Kind::StopMusic);
    EXPECT_NE(request.kind, engine::AudioRequest::Kind::UnloadEffect) << request.path;
  }
  EXPECT_TRUE(left->children().empty());
  EXPECT_FALSE(left->touchListener()->isEnabled());
  // No check follows: a late lift, with the layer already emptied, must simply pass without a
  // failure.
  game.touchEnded(kHintX, kHintY); // the finger lifts after the game has gone
}

} // namespace
