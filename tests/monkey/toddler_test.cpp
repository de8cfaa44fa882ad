// A child of three at the tablet: several fingers at once, a palm resting on
// the glass, drags that run off the screen, taps faster than any animation,
// taps while a scene changes, a touch the system takes away and the back key
// now and then. Each seed plays the real game for a few minutes of virtual
// time; after every frame the game must still be in a state it can go on from.
//
// The input comes from a seeded generator of the test's own, so a failing
// seed plays the same again; the game's own random numbers follow the fixed
// calendar clock of the harness, set apart for each seed. MONKEY_TRACE=1 in
// the environment prints every step of each play.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene_names.hpp"
#include "engine/director.hpp"
#include "engine/events.hpp"
#include "engine/menu.hpp"
#include "harness/harness.hpp"
#include "scenes/games/kemo_energy_scene.hpp"
#include "scenes/games/kemo_find_food_scene.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/parents/parents_corner.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"

namespace {

using engine::Vec2;

struct Session {
  const char* name;
  uint32_t seed;
  // A short scene name to start in, or empty for the real start-up (the hub).
  const char* startIn;
  int resultFor;       // sceneNum for a results scene to start in
  int platformAt;      // how far the journey has come at the start
  double seconds;      // virtual time played
  uint64_t events = 0; // touch and key events played instead, when not 0
};

// How the row reads in the test's name.
void PrintTo(const Session& row, std::ostream* out) { *out << row.name; }

const Session kSessions[] = {
    {"StartUp", 7, "", 0, 0, 240},
    {"StartUpAgain", 2027, "", 0, 0, 240},
    {"StartUpThird", 314159, "", 0, 0, 240},
    {"StartUpFourth", 8086, "", 0, 0, 240},
    {"LastLeg", 404, "hub", 0, 4, 180},
    {"EndOfTheRoute", 505, "hub", 0, 5, 120},
    {"NewJourneyShop", 31, "shop", 0, 0, 150},
    {"Title", 4, "title", 0, 0, 90},
    {"Energy", 55, "energy", 0, 0, 90},
    {"EnergyAgain", 56, "energy", 0, 0, 90},
    {"Luggage", 66, "bag", 0, 0, 90},
    {"Seats", 77, "chair", 0, 0, 90},
    {"Food", 88, "food", 0, 0, 90},
    {"Puzzle", 99, "puzzle", 0, 0, 90},
    {"GameResult", 11, "results", 3, 0, 60},
    {"JourneyResult", 12, "results", 20, 0, 60},
};

constexpr int kPalm = 3;            // the touch id of the resting hand
constexpr int kFingerIds = 3;       // ids 0 to 2 for the fingers
constexpr int kDeleteKey = 10;      // the energy pad's delete key
constexpr int kConfirmKey = 11;     // and its confirm key
constexpr double kLeaveWithin = 10; // a back key outside the hub leaves within this
constexpr double kHeldAtMost = 5;   // a dropped food is eaten or back in place by then
constexpr double kLegAtMost = 150;  // a journey hub moves on within this, with or without a game

class Toddler {
public:
  explicit Toddler(const Session& session) : session_(session), random_(session.seed) { boot(); }

  testing::AssertionResult play() {
    while (failure_.empty() &&
           (session_.events > 0 ? eventsPlayed() < session_.events
                                : elapsedBefore_ + game_->now() < session_.seconds)) {
      step();
      if (engine::Director::instance().hasEnded()) {
        // Only the hub's back key ends the game; the child starts it again.
        if (lastKeyIn_ != "KemoChooseScene")
          return testing::AssertionFailure()
                 << "the game ended after a key in '" << lastKeyIn_ << "'\n"
                 << recent();
        elapsedBefore_ += game_->now();
        boot();
      }
    }
    if (!failure_.empty()) return testing::AssertionFailure() << failure_ << "\n" << recent();
    if (traced_) std::printf("%s", recent().c_str());
    return testing::AssertionSuccess();
  }

  std::vector<std::string> scenesSeen() const { return seen_; }
  uint64_t eventsPlayed() const { return eventsBefore_ + game_->runner().inputEvents(); }
  double secondsPlayed() const { return elapsedBefore_ + game_->now(); }

private:
  // --- the random child ---------------------------------------------------
  uint32_t below(uint32_t n) { return n == 0 ? 0 : random_() % n; }
  bool chance(uint32_t percent) { return below(100) < percent; }
  float between(float low, float high) {
    return low + (high - low) * static_cast<float>(random_() % 100000) / 100000.0f;
  }
  Vec2 anywhere(float margin) {
    return {between(-margin, 1024 + margin), between(-margin, 768 + margin)};
  }
  Vec2 jitter(Vec2 p, float by) { return {p.x + between(-by, by), p.y + between(-by, by)}; }

  // --- the game -------------------------------------------------------------
  void boot() {
    fingersDown_.fill(false);
    palmDown_ = false;
    releaseLost_ = false;
    heldSince_ = -1;
    logChecked_ = 0;
    if (game_) eventsBefore_ += game_->runner().inputEvents();
    game_.reset();
    const NamedScene* named =
        *session_.startIn && boots_ == 0 ? findNamedScene(session_.startIn) : nullptr;
    if (named) {
      game_ = std::make_unique<harness::Game>(harness::withoutLaunch(calendarBase()));
      sceneNum = session_.resultFor;
      if (session_.platformAt > 0) {
        // Far into a journey: what is left of its order of games.
        platform = session_.platformAt;
        gFirst = 0;
        basicNumArr.clear();
        for (int gameValue = platform; gameValue < 5; ++gameValue) basicNumArr.push_back(gameValue);
      }
      game_->start(named->create());
    } else {
      harness::Options options;
      options.calendarBase = calendarBase();
      game_ = std::make_unique<harness::Game>(options);
    }
    ++boots_;
    note("boot " + game_->runningClass());
    engine::Director::instance().addFrameObserver([this] { checkFrame(); });
  }

  // The game's own draws differ from seed to seed and boot to boot too.
  int64_t calendarBase() const {
    return harness::Options().calendarBase + int64_t{session_.seed} * 7919 + boots_ * 86400;
  }

  void note(const std::string& what) {
    std::ostringstream line;
    line << "t=" << game_->now() << " " << game_->runningClass() << ": " << what;
    recent_.push_back(line.str());
    if (recent_.size() > (traced_ ? 100000u : 40u)) recent_.pop_front();
  }

  std::string recent() const {
    std::ostringstream text;
    text << "seed " << session_.seed << ", boot " << boots_ << ", last steps:\n";
    for (const auto& line : recent_) text << "  " << line << "\n";
    return text.str();
  }

  // What a child's finger is drawn to: buttons, the exclamation mark, the
  // pieces and pictures on the running scene, the smaller the likelier.
  std::vector<engine::NodePtr> targets() const {
    std::vector<engine::NodePtr> found;
    auto* scene = game_->scene();
    if (!scene) return found;
    std::vector<engine::NodePtr> open(scene->children().begin(), scene->children().end());
    while (!open.empty()) {
      engine::NodePtr node = open.back();
      open.pop_back();
      if (!node->isVisible()) continue;
      for (const auto& child : node->children()) open.push_back(child);
      const engine::Size size = node->contentSize();
      if (size.width <= 0 || size.height <= 0 || size.width * size.height > 900 * 700) continue;
      found.push_back(node);
      // Buttons count three times.
      if (std::dynamic_pointer_cast<engine::MenuItemImage>(node)) {
        found.push_back(node);
        found.push_back(node);
      }
    }
    return found;
  }

  Vec2 somewhereThatMatters() {
    if (auto hub = game_->layer<KemoChooseScene>(); hub && chance(30)) {
      if (hub->inStation && hub->exclamationMark && hub->exclamationMark->isRunning())
        return jitter(harness::Game::centreOf(*hub->exclamationMark), 10);
      if (hub->startShown && hub->startButton && hub->startButton->isRunning())
        return jitter(harness::Game::centreOf(*hub->startButton), 10);
    }
    const auto nodes = targets();
    if (nodes.empty() || chance(15)) return anywhere(0);
    return jitter(harness::Game::centreOf(*nodes[below(static_cast<uint32_t>(nodes.size()))]), 12);
  }

  Vec2 somewhereToDrop() {
    if (chance(20)) return anywhere(200); // off the screen too
    return somewhereThatMatters();
  }

  // --- one step of play -----------------------------------------------------
  void step() {
    const uint32_t roll = below(1000);
    if (roll < 250) {
      tapSomething();
    } else if (roll < 330) {
      const Vec2 p = anywhere(30);
      releaseLost_ = false;
      note("tap anywhere");
      game_->tap(p.x, p.y);
    } else if (roll < 400) {
      rapidTaps();
    } else if (roll < 560) {
      dragSomething();
    } else if (roll < 660) {
      severalFingers();
    } else if (roll < 700) {
      palm();
    } else if (roll < 730) {
      cancelledTouch();
    } else if (roll < 738) {
      backKey();
    } else if (roll < 743) {
      awayAndBack();
    } else if (roll < 750) {
      lostRelease();
    } else if (roll < 800 && game_->layer<KemoEnergyScene>()) {
      helpWithTheSum();
    } else {
      letTimePass();
    }
  }

  void tapSomething() {
    releaseLost_ = false;
    const Vec2 p = somewhereThatMatters();
    note("tap " + describe(p));
    game_->tap(p.x, p.y);
  }

  void rapidTaps() {
    const Vec2 p = somewhereThatMatters();
    const int taps = 2 + static_cast<int>(below(5));
    releaseLost_ = false;
    note(std::to_string(taps) + " quick taps " + describe(p));
    auto& runner = game_->runner();
    for (int i = 0; i < taps; ++i) {
      // Faster than one frame apart, now and then.
      runner.touchBegan(jitter(p, 4));
      if (chance(50)) runner.frame();
      runner.touchEnded(jitter(p, 4));
      runner.frame();
    }
  }

  void dragSomething() {
    const Vec2 from = somewhereThatMatters();
    const Vec2 to = somewhereToDrop();
    const int steps = 2 + static_cast<int>(below(19));
    const int id = static_cast<int>(below(kFingerIds));
    if (id == 0) releaseLost_ = false;
    note("drag " + describe(from) + " to " + describe(to) + " in " + std::to_string(steps) +
         " steps, finger " + std::to_string(id));
    std::vector<Vec2> points;
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      points.push_back(jitter(from + (to - from) * t, 3));
    }
    game_->runner().drag(points, id);
  }

  // Two or three fingers down together, moving in turn, lifted in any order,
  // one of them now and then taken away by the system instead.
  void severalFingers() {
    const int count = 2 + static_cast<int>(below(2));
    std::array<Vec2, kFingerIds> at{};
    std::array<Vec2, kFingerIds> start{};
    std::array<Vec2, kFingerIds> heading{};
    note(std::to_string(count) + " fingers together");
    releaseLost_ = false;
    auto& runner = game_->runner();
    for (int id = 0; id < count; ++id) {
      at[id] = start[id] = somewhereThatMatters();
      heading[id] = somewhereToDrop();
      runner.touchBegan(at[id], id);
      fingersDown_[id] = true;
      if (chance(60)) runner.frame();
    }
    const int moves = static_cast<int>(below(25));
    for (int m = 0; m < moves; ++m) {
      const int id = static_cast<int>(below(static_cast<uint32_t>(count)));
      if (!fingersDown_[id]) continue;
      at[id] = at[id] + (heading[id] - at[id]) * 0.25f;
      runner.touchMoved(at[id], id);
      if (chance(70)) runner.frame();
      if (chance(10)) {
        // One finger lifts early while the others stay.
        liftOrCancel(id, at[id], start[id]);
        runner.frame();
      }
    }
    for (int id = 0; id < count; ++id) {
      if (!fingersDown_[id]) continue;
      liftOrCancel(id, at[id], start[id]);
      if (chance(60)) runner.frame();
    }
    runner.frame();
  }

  void liftOrCancel(int id, Vec2 at, Vec2 start) {
    if (chance(15)) {
      engine::Director::instance().eventDispatcher().dispatchTouchCancelled(
          engine::Touch{id, at, at, start});
    } else {
      game_->runner().touchEnded(at, id);
    }
    fingersDown_[id] = false;
  }

  // The heel of the hand lands near an edge and stays there across many
  // steps (and scene changes), shifting a little, until it lifts.
  void palm() {
    auto& runner = game_->runner();
    if (!palmDown_) {
      palmAt_ = {between(0, 1024), chance(50) ? between(0, 120) : between(650, 768)};
      note("palm down " + describe(palmAt_));
      runner.touchBegan(palmAt_, kPalm);
      palmDown_ = true;
    } else if (chance(50)) {
      palmAt_ = jitter(palmAt_, 15);
      note("palm shifts");
      runner.touchMoved(palmAt_, kPalm);
    } else {
      note("palm up");
      if (chance(25))
        runner.touchCancelled(kPalm);
      else
        runner.touchEnded(palmAt_, kPalm);
      palmDown_ = false;
    }
    runner.frame();
  }

  void cancelledTouch() {
    const Vec2 from = somewhereThatMatters();
    const Vec2 to = jitter(from, 80);
    note("touch taken away " + describe(from));
    releaseLost_ = false;
    auto& runner = game_->runner();
    runner.touchBegan(from, 0);
    runner.frame();
    runner.touchMoved(to, 0);
    runner.frame();
    runner.touchCancelled(0);
    runner.frame();
  }

  void backKey() {
    const std::string where = game_->runningClass();
    // In the hub the key ends the game: rarer there, or the journey never gets far.
    if (where == "KemoChooseScene" && !chance(10)) return;
    // Now and then a letter instead, which does nothing, as on a device.
    const bool back = chance(80);
    note(back ? "back key" : "letter key");
    lastKeyIn_ = where;
    if (back && where != "KemoChooseScene" && where != "KemoStartScene" &&
        leavingScene_.expired()) {
      leavingScene_ = engine::Director::instance().runningScene();
      leaveBy_ = game_->now() + kLeaveWithin;
    }
    game_->key(back ? engine::kKeyBack : static_cast<int>('a' + below(26)));
  }

  // A big sister types the answer on the energy game's pad now and then, so
  // the game also reaches its end while the little one keeps tapping.
  void helpWithTheSum() {
    auto energy = game_->layer<KemoEnergyScene>();
    if (energy->answersLeft().empty()) return;
    const int answer = energy->answersLeft().front();
    note("big sister types " + std::to_string(answer));
    releaseLost_ = false;
    // Whatever the little one typed goes first.
    std::vector<int> keys = {kDeleteKey, kDeleteKey};
    if (answer >= 10) keys.push_back(answer / 10);
    keys.push_back(answer % 10);
    keys.push_back(kConfirmKey);
    for (const int key : keys) {
      for (const auto& child : energy->children()) {
        if (!std::dynamic_pointer_cast<engine::Menu>(child) || child->tag() != key) continue;
        if (auto item = child->getChildByTag(key)) game_->tapNode(*item);
        break;
      }
    }
  }

  // A finger goes down and moves, and its release never arrives; the same
  // finger's next touch begins afresh.
  void lostRelease() {
    const Vec2 from = somewhereThatMatters();
    const Vec2 to = somewhereToDrop();
    note("release lost " + describe(from) + " to " + describe(to));
    auto& runner = game_->runner();
    runner.touchBegan(from, 0);
    runner.frame();
    runner.touchMoved(from + (to - from) * 0.5f, 0);
    runner.frame();
    runner.touchMoved(to, 0);
    runner.frame();
    releaseLost_ = true;
  }

  // The tablet goes to sleep in the middle of it all and wakes again.
  void awayAndBack() {
    note("to the background and back");
    game_->enterBackground();
    if (chance(50)) {
      const Vec2 p = somewhereThatMatters();
      releaseLost_ = false;
      game_->tap(p.x, p.y); // a tap as it goes, before the game has stopped drawing
    }
    game_->advance(between(0.1f, 3));
    game_->enterForeground();
    game_->frame();
  }

  void letTimePass() {
    const uint32_t roll = below(100);
    const double seconds = roll < 70 ? between(0.01f, 0.5f) : roll < 95 ? between(0.5f, 4) : 15;
    note("wait " + std::to_string(seconds));
    game_->advance(seconds);
  }

  std::string describe(Vec2 p) const {
    std::ostringstream text;
    text << "(" << static_cast<int>(p.x) << "," << static_cast<int>(p.y) << ")";
    return text.str();
  }

  // --- what must hold after every frame ------------------------------------
  void fail(const std::string& why) {
    if (failure_.empty()) failure_ = "at t=" + std::to_string(game_->now()) + ": " + why;
  }

  void checkFrame() {
    if (!failure_.empty()) return;
    auto& director = engine::Director::instance();
    if (director.hasEnded()) return; // the step loop checks who ended it
    const engine::ScenePtr& scene = director.runningScene();
    if (!scene) return fail("no scene is running");
    const std::string running = game_->runningClass();
    if (!seenBefore(running)) seen_.push_back(running);

    if (platform < 0 || platform > 6) return fail("platform " + std::to_string(platform));
    if (!((sceneNum >= 0 && sceneNum <= 5) || sceneNum == 20))
      return fail("sceneNum " + std::to_string(sceneNum));
    if (gameSucCount < 0 || gameSucCount > 5)
      return fail("gameSucCount " + std::to_string(gameSucCount));
    if (moneySum < 0) return fail("moneySum " + std::to_string(moneySum));
    if (basicNumArr.size() > 5) return fail("more than five games to play");
    for (int gameValue : basicNumArr)
      if (gameValue < 0 || gameValue > 4) return fail("game value " + std::to_string(gameValue));
    if (const int money = dm_readint("money"); money < 0)
      return fail("saved money " + std::to_string(money));

    const auto& lines = game_->log().lines();
    for (; logChecked_ < lines.size(); ++logChecked_)
      if (lines[logChecked_].find("image not found") != std::string::npos)
        return fail("log: " + lines[logChecked_]);

    // A back key outside the hub always leads out of the scene.
    if (auto leaving = leavingScene_.lock()) {
      if (scene != leaving)
        leavingScene_.reset();
      else if (game_->now() > leaveBy_)
        return fail("the back key did not leave " + running);
    }

    // With every finger off the glass, no food stays in the child's hand for long (one a tap
    // lifted waits for the next tap).
    if (heldWithoutFinger()) {
      if (heldSince_ < 0)
        heldSince_ = game_->now();
      else if (game_->now() - heldSince_ > kHeldAtMost)
        return fail("a food stays held with no finger on the glass");
    } else {
      heldSince_ = -1;
    }

    // A journey hub either launches a game or moves the train on by itself, except while the
    // parents' corner holds the game's clock (a toddler who guessed the gate's answer may
    // wander about in it; the corner's own tests cover its pages).
    if (parents::ParentsCorner::current()) hubSince_ = game_->now();
    if (scene != hubScene_.lock() || platform != hubPlatform_ || newPersent1 != hubWaiting_) {
      hubScene_ = scene;
      hubPlatform_ = platform;
      hubWaiting_ = newPersent1;
      hubSince_ = game_->now();
    } else if (running == "KemoChooseScene" && !newPersent1 && platform <= 4 &&
               game_->now() - hubSince_ > kLegAtMost) {
      return fail("the hub stood still at platform " + std::to_string(platform) + hubState());
    }
  }

  bool heldWithoutFinger() const {
    if (palmDown_ || releaseLost_) return false;
    for (const bool down : fingersDown_)
      if (down) return false;
    // A food lifted by a tap waits in the air for the tap that places it: that is no food
    // left in a hand.
    if (auto food = game_->layer<KemoFindFoodScene>())
      return food->heldFood() != nullptr && !food->foodWaiting();
    return false;
  }

  std::string hubState() const {
    auto hub = game_->layer<KemoChooseScene>();
    if (!hub) return "";
    std::ostringstream text;
    text << " (legSeconds " << hub->legSeconds << ", in the station " << hub->inStation << ", map "
         << hub->mapShown << ", shop " << hub->dressOpen << ", start shown " << hub->startShown
         << ", bar train moving " << (hub->barTrain ? hub->barTrain->numberOfRunningActions() : 0)
         << ")";
    return text.str();
  }

  bool seenBefore(const std::string& running) const {
    return std::find(seen_.begin(), seen_.end(), running) != seen_.end();
  }

  const Session session_;
  const bool traced_ = std::getenv("MONKEY_TRACE") != nullptr;
  std::mt19937 random_;
  std::unique_ptr<harness::Game> game_;
  int boots_ = 0;
  double elapsedBefore_ = 0;
  uint64_t eventsBefore_ = 0;
  std::deque<std::string> recent_;
  std::string failure_;
  size_t logChecked_ = 0;
  std::array<bool, kFingerIds> fingersDown_{};
  bool palmDown_ = false;
  bool releaseLost_ = false; // finger 0 is still down as far as the game knows
  double heldSince_ = -1;
  Vec2 palmAt_;
  std::string lastKeyIn_;
  // Watched, not kept: a scene that has gone has left.
  std::weak_ptr<engine::Scene> leavingScene_;
  double leaveBy_ = 0;
  std::weak_ptr<engine::Scene> hubScene_;
  int hubPlatform_ = -1;
  bool hubWaiting_ = false; // a new journey not yet started
  double hubSince_ = 0;
  std::vector<std::string> seen_;
};

class ToddlerPlays : public testing::TestWithParam<Session> {};

TEST_P(ToddlerPlays, TheGameKeepsGoing) {
  Toddler toddler(GetParam());
  EXPECT_TRUE(toddler.play());
  std::string seen;
  for (const auto& name : toddler.scenesSeen()) seen += name + " ";
  RecordProperty("scenes", seen);
  std::printf("seed %u saw: %s\n", GetParam().seed, seen.c_str());
}

INSTANTIATE_TEST_SUITE_P(Seeds, ToddlerPlays, testing::ValuesIn(kSessions),
                         [](const testing::TestParamInfo<Session>& param) {
                           return std::string(param.param.name);
                         });

// The soak: many more seeds and longer sessions, asked for with SOAK=1 (or any SOAK_ setting)
// and run by "ctest -L soak", never in the normal run. SOAK_SESSIONS sessions (250) of
// SOAK_EVENTS touch and key events each (4000), seeds from SOAK_FIRST_SEED (1000000) on; the
// sessions start in turn from each of the normal sessions' starting points.
uint64_t soakSetting(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

std::vector<Session> soakSessions() {
  if (!std::getenv("SOAK") && !std::getenv("SOAK_SESSIONS") && !std::getenv("SOAK_EVENTS") &&
      !std::getenv("SOAK_FIRST_SEED"))
    return {};
  static std::deque<std::string> names; // the sessions point at their names
  const uint64_t count = soakSetting("SOAK_SESSIONS", 250);
  const uint64_t events = soakSetting("SOAK_EVENTS", 4000);
  const uint64_t firstSeed = soakSetting("SOAK_FIRST_SEED", 1000000);
  std::vector<Session> sessions;
  for (uint64_t i = 0; i < count; ++i) {
    Session session = kSessions[i % std::size(kSessions)];
    session.seed = static_cast<uint32_t>(firstSeed + i);
    names.push_back(std::string(session.name) + "Seed" + std::to_string(session.seed));
    session.name = names.back().c_str();
    session.events = events;
    sessions.push_back(session);
  }
  return sessions;
}

class ToddlerSoaks : public testing::TestWithParam<Session> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ToddlerSoaks);

TEST_P(ToddlerSoaks, TheGameKeepsGoing) {
  Toddler toddler(GetParam());
  EXPECT_TRUE(toddler.play());
  std::printf("soak seed %u: %llu events in %.0f s of play\n", GetParam().seed,
              static_cast<unsigned long long>(toddler.eventsPlayed()), toddler.secondsPlayed());
}

INSTANTIATE_TEST_SUITE_P(Soak, ToddlerSoaks, testing::ValuesIn(soakSessions()),
                         [](const testing::TestParamInfo<Session>& param) {
                           return std::string(param.param.name);
                         });

// The watch on the game is real: a picture missing from the pack is caught.
TEST(ToddlerWatch, NoticesAPictureMissingFromThePack) {
  harness::EditedPack pack({"trainGame/start/start_bg.png"});
  Toddler toddler({"MissingArt", 1, "title", 0, 0, 5});
  EXPECT_FALSE(toddler.play());
}

} // namespace
