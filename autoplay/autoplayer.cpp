/*
 * Plays a whole journey frame by frame and checks what the game shows and saves against the rules.
 * Once start() has hooked onFrame into the director, a frame first notices a new scene, then lets
 * the finger carry out a queued touch; when the finger is idle and the pause is over, the screen
 * is read and handed to the play function for that scene. These functions share the fields of
 * Child: enterScene resets what belongs to one scene, while stops, stars and coins add up over the
 * journey. finish and fail both end the main loop, and verdict turns the outcome into an exit
 * status.
 */
#include "autoplay/autoplayer.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "autoplay/child.hpp"
#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/scene.hpp"
#include "store/game_state.hpp"
#include "store/progress.hpp"

namespace autoplay {
namespace {

// Longer than anything the game makes a child wait for (the journey result comes 15 s after
// the end of the route; a leg gives up on the child after 60 s).
constexpr double kStuckAfter = 40;
// In game seconds. lookedLongEnough draws a new time between these two whenever something comes
// into view, so the child does not answer at a fixed beat.
constexpr double kShortestReaction = 0.4;
constexpr double kLongestReaction = 0.9;
// Must match the engine's log wording to the letter, space before the colon included: the log sink
// in start() searches for it and takes the rest of the line as the file.
constexpr const char* kMissingPicture = "image not found :";

const std::regex kMapDigit(R"(game_choose/map_ui/map_num(\d)\.png$)");
// The last group is the frame number. The lazy \w+? leaves it all its digits: "map_x12.png" gives
// 12, where a greedy match would leave 2.
const std::regex kLandmark(
    R"(game_choose/map_(mountain|house|rainbow|deck_chair|ferris_wheel)/map_\w+?(\d+)\.png$)");
const std::regex kJourneyDigit(R"(wonderful/congratulations_num(\d)\.png$)");

// Pairs each digit with its x, so the sum is read by where the digits stand and not by the order
// the stage lists them in. Without a readable number playHub tries again at a later look, while
// playShop fails.
std::optional<int> readMapMoney(const Stage& stage) {
  std::vector<int> digits;
  const auto pictures = stage.matching(kMapDigit, &digits);
  std::vector<std::pair<float, int>> byX;
  for (size_t i = 0; i < pictures.size(); ++i) byX.emplace_back(pictures[i].at.x, digits[i]);
  return readNumber(byX);
}

// Game time to the millisecond, so 12.5 becomes "[12.500]"; snprintf cuts what would not fit the
// buffer.
std::string timeStamp(double now) {
  char text[32];
  std::snprintf(text, sizeof text, "[%.3f]", now);
  return text;
}

} // namespace

// One generator, seeded by the plan, serves reaction times, aim and choices alike. An extra draw
// anywhere shifts all the later ones, and so changes how a given seed plays.
Autoplayer::Child::Child(Plan chosen, std::ostream* traceTo)
    : plan(chosen), trace(traceTo), random(chosen.seed) {}

// --- a child's habits -------------------------------------------------------------

bool Autoplayer::Child::lookedLongEnough(bool inView) {
  // Losing sight of the thing, even for one look, starts the wait over; -1 stands for "not in
  // view".
  if (!inView) {
    inViewSince = -1;
    return false;
  }
  // The reaction is drawn once, when the thing appears, and kept while it stays in view. Drawing
  // it at each look would favour short times.
  if (inViewSince < 0) {
    inViewSince = now;
    std::uniform_real_distribution<double> pace(kShortestReaction, kLongestReaction);
    reaction = pace(random);
  }
  // Seen first at 10.0 with a reaction of 0.6, this turns true from 10.6 on. It never does so when
  // inView is false, so callers may use what they found without testing it again.
  return now - inViewSince >= reaction;
}

// Clearing inViewSince makes the next thing wait for a full reaction of its own, even if it is
// already on the screen. The flush keeps the trace complete up to the last action should the
// program stop short.
void Autoplayer::Child::act(const std::string& what) {
  lastProgress = now;
  inViewSince = -1;
  if (trace)
    *trace << timeStamp(now) << " autoplay " << stopName() << ": " << what << "\n" << std::flush;
}

bool Autoplayer::Child::fingerHintShowing(const Stage& stage) {
  return !stage.all("find_chair/find_chair_shouzhi").empty();
}

// Takes two looks at least: a picture not met before in this scene counts as moving. The loop has
// no early exit, because each place must be stored for the next comparison. An empty list counts
// as still, so a caller has to check for pictures itself.
bool Autoplayer::Child::standsStill(const std::vector<Picture>& pictures) {
  bool still = true;
  for (const auto& picture : pictures) {
    // The address serves as an identity and is not followed.
    const void* key = picture.node.lock().get();
    const auto known = lastPlaces.find(key);
    if (known == lastPlaces.end() || known->second.x != picture.at.x ||
        known->second.y != picture.at.y)
      still = false;
    lastPlaces[key] = picture.at;
  }
  return still;
}

// Up to 4 points off in x and in y, so a target has to accept touches a little beside its middle.
engine::Vec2 Autoplayer::Child::aim(engine::Vec2 at) {
  std::uniform_real_distribution<float> wobble(-4, 4);
  return {at.x + wobble(random), at.y + wobble(random)};
}

// The order of the tests matters: the shop lies in the same scene class as the hub, so the phase
// comes first, and currentGame still holds the last game during results and hubs, so it comes
// late.
std::string Autoplayer::Child::stopName() const {
  if (phase == Phase::Shop || phase == Phase::Done) return "shop";
  if (sceneClass == "KemoChooseScene") return "hub";
  if (sceneClass == "KemoWonderfulScene")
    return lastGameResultDone ? "journey result"
                              : "stop " + std::to_string(stopsStarted) + " result";
  if (currentGame) return "stop " + std::to_string(stopsStarted) + " " + nameOf(*currentGame);
  return sceneClass;
}

// Walks the history from the newest sound back and stops at the first one from before this scene,
// so a request of an earlier stop is not taken for this one. Numbers out of range are passed over:
// with 10 to 20 asked for, "011.mp3" followed by "045.mp3" gives 11.
std::optional<int> Autoplayer::Child::lastRequestHeard(int lowest, int highest) const {
  // In English or, from its folder, in the child's language.
  static const std::regex request(R"(trainGame/music/(?:[a-z]{2,3}/)?0(\d\d)\.mp3$)");
  const auto& heard = engine::AudioEngine::instance().history();
  for (auto it = heard.rbegin(); it != heard.rend() && it->gameTime >= sceneEnteredAt; ++it) {
    std::smatch match;
    if (it->kind != engine::AudioRequest::Kind::PlayEffect ||
        !std::regex_search(it->path, match, request))
      continue;
    const int number = std::stoi(match[1]);
    if (number >= lowest && number <= highest) return number;
  }
  return std::nullopt;
}

// --- the frame loop ---------------------------------------------------------------

void Autoplayer::Child::onFrame() {
  // Frames may still come after finish or fail has asked the loop to end; nothing more may be
  // played or checked then.
  if (phase == Phase::Done || phase == Phase::Failed) return;
  // Stored once a frame, so the finger, the pauses and the checks of this frame share one time.
  now = engine::gameTime();
  auto& director = engine::Director::instance();
  const auto& scene = director.runningScene();
  if (!scene) return;
  // Compares the scene object and not its class, so two scenes of the same class in a row count as
  // two. The pointer is weak so that the child does not keep an old scene alive.
  if (scene != sceneSeen.lock()) {
    sceneSeen = scene;
    // A card of a sister who is not there must not pass as the first child's journey.
    if (!firstSceneSeen && plan.child > 1 && scene->contentClassName() != "KemoProfileScene") {
      firstSceneSeen = true;
      fail("card " + std::to_string(plan.child) +
           " was to be tapped, but the game asked nobody who is playing: there is one child");
      return;
    }
    firstSceneSeen = true;
    enterScene(scene->contentClassName());
  }
  // Steps before the idle test: a queued tap or drag needs several frames, and until it has lifted
  // no new look is taken that could queue a second answer.
  finger.step(now);
  if (!finger.idle() || now < waitUntil) return;

  const Stage stage = Stage::look();
  if (sceneClass == "KemoProfileScene") {
    playPicker(stage);
  } else if (sceneClass == "KemoChooseScene") {
    // The shop opens within the hub's scene class, so the phase set by playJourneyResult decides
    // between them.
    if (phase == Phase::Shop)
      playShop(stage);
    else
      playHub(stage);
  } else if (sceneClass == "KemoWonderfulScene") {
    // A game's result and the journey's come in the same scene class; this picture tells them
    // apart.
    if (stage.shows("wonderful/congratulations_pic.png"))
      playJourneyResult(stage);
    else
      playGameResult(stage);
  } else if (sceneClass == "KemoEnergyScene") {
    playEnergy(stage);
  } else if (sceneClass == "KemoFindBagScene") {
    playLuggage(stage);
  } else if (sceneClass == "KemoFindChairScene") {
    playSeat(stage);
  } else if (sceneClass == "KemoFindFoodScene") {
    playFood(stage);
  } else if (sceneClass == "KemoPuzzleScene") {
    playPuzzle(stage);
  } else {
    waitingFor("a scene of the journey");
  }
  // Asked after the play functions, as they may just have finished or failed. act and enterScene
  // restart the count, so a long game is fine as long as the child finds something to do.
  if (phase == Phase::Journey || phase == Phase::Shop) {
    if (now - lastProgress > kStuckAfter)
      fail("nothing to do for " + std::to_string(static_cast<int>(kStuckAfter)) + " s in " +
           sceneClass + ", waiting for " + (waiting.empty() ? "something to happen" : waiting));
  }
}

void Autoplayer::Child::enterScene(const std::string& name) {
  sceneClass = name;
  lastProgress = now;
  sceneEnteredAt = now;
  waitUntil = now + 0.2; // the new scene's first frame
  inViewSince = -1;
  lastPlaces.clear();
  answered.reset();
  mistakesLeft = plan.mistakes;
  hintUsed = false;
  resultDone = false;
  dropsMade = 0;
  landmarkMoved = false;
  // Some stops are boarded from the map at once, others from the station once the map has
  // closed, as a child who has watched the map for a while.
  boardFromMap = pick(3) != 0;
  waiting.clear();
  if (trace) *trace << timeStamp(now) << " autoplay sees " << name << "\n" << std::flush;

  // An empty order marks the first hub, so later hubs do not draw it again. Entries outside 0 to
  // kGames - 1 are dropped before the cast to Game, and the size check below then reports the
  // shortfall.
  if (name == "KemoChooseScene" && phase == Phase::Journey && order.empty()) {
    // The journey order is drawn when the first hub comes up; every stop is held to it.
    for (int entry : basicNumArr)
      if (entry >= 0 && entry < kGames) order.push_back(static_cast<Game>(entry));
    // Read before the first stop: the journey's final sum is checked against this amount.
    moneyBefore = progress::money();
    std::string names;
    for (Game game : order) names += std::string(names.empty() ? "" : ", ") + nameOf(game);
    act("journey order " + names + "; saved money " + std::to_string(moneyBefore));
    if (order.size() != kGames)
      fail("the journey order holds " + std::to_string(order.size()) + " games, not " +
           std::to_string(kGames));
    return;
  }
  // Hubs, results and the picker are no games and end here, so stopsStarted counts games alone.
  const auto game = gameOfScene(name);
  if (!game) return;
  ++stopsStarted;
  currentGame = game;
  if (phase != Phase::Journey) {
    fail(std::string(nameOf(*game)) + " started after the journey had ended");
    return;
  }
  // Also keeps the index below in range: stop 1 is held to order[0], and the last stop to the last
  // entry.
  if (stopsStarted > static_cast<int>(order.size())) {
    fail("stop " + std::to_string(stopsStarted) + " started " + nameOf(*game) +
         ", but the journey order has only " + std::to_string(order.size()) + " games");
    return;
  }
  const Game expected = order[stopsStarted - 1];
  if (*game != expected) {
    fail("stop " + std::to_string(stopsStarted) + " should start " + nameOf(expected) + " (" +
         sceneClassOf(expected) + ") as the journey order says, but " + nameOf(*game) + " (" +
         name + ") started");
    return;
  }
  act("starts as the journey order says");
}

void Autoplayer::Child::playHub(const Stage& stage) {
  if (stopsStarted >= kGames) {
    waitingFor("the journey result after the end of the route");
    return;
  }
  if (stage.shows("game_choose/game_choose_bg1.png")) {
    // Checked once a journey. A map whose digits cannot be read yet leaves the flag unset, so a
    // later look tries again.
    if (!shownMoneyChecked) {
      const auto shownMoney = readMapMoney(stage);
      if (shownMoney) {
        shownMoneyChecked = true;
        if (*shownMoney != moneyBefore) {
          fail("the route map shows " + std::to_string(*shownMoney) + " money, but " +
               std::to_string(moneyBefore) + " is saved");
          return;
        }
      }
    }
    // Falls to about one hub in three, when pick(3) gave 0 in enterScene. The child then boards
    // from the station, by the exclamation mark below.
    if (!boardFromMap) {
      waitingFor("the route map to close by itself");
      return;
    }
    // The map is open: the stop to board is the landmark that moves.
    waitingFor("the moving landmark on the route map");
    // A landmark at rest shows frame 1, so another frame means it is moving. A look that catches
    // the moving one on frame 1 finds none, and the reaction time starts over.
    std::vector<int> frames;
    const auto landmarks = stage.matching(kLandmark, &frames);
    std::optional<Picture> moving;
    for (size_t i = 0; i < landmarks.size(); ++i)
      if (frames[i] != 1) moving = landmarks[i];
    if (moving) landmarkMoved = true;
    if (!lookedLongEnough(landmarkMoved && moving.has_value())) return;
    finger.tap(aim(moving->at), now);
    act("tap the moving landmark (" + moving->name + ") to board the next stop");
    // Gives the game time to answer the tap; without it the next look could tap the same landmark
    // again.
    pause(1.0);
    return;
  }
  waitingFor("the exclamation mark over a passenger");
  const auto marks = stage.all("game_choose/gantanhao/");
  if (!lookedLongEnough(!marks.empty())) return;
  finger.tap(aim(marks.front().at), now);
  act("tap the exclamation mark to board the next stop");
  pause(1.0);
}

void Autoplayer::Child::playGameResult(const Stage& stage) {
  waitingFor("the OK button of the game's result");
  // The scene may stay up after OK is tapped; this keeps its stars and coins from being added
  // twice.
  if (resultDone) return;
  const auto ok = stage.all("wonderful/btn_ok_cycle/");
  if (!lookedLongEnough(!ok.empty())) return;
  if (!currentGame) {
    fail("a game's result came up without a game before it");
    return;
  }
  // Counts places and not pictures: a star adds one however many pictures are found under its
  // folder.
  int stars = 0;
  for (const char* star :
       {"wonderful/first_star/", "wonderful/second_star/", "wonderful/third_star/"})
    if (!stage.all(star).empty()) ++stars;
  const int expected = expectedStars(*currentGame, plan);
  ++resultsSeen;
  starsSeen += stars;
  awards += awardFor(expected);
  if (stars != expected) {
    fail("the result of " + std::string(nameOf(*currentGame)) + " at stop " +
         std::to_string(stopsStarted) + " shows " + std::to_string(stars) +
         " stars; with the plan " + describe(plan) + " the rules give " + std::to_string(expected));
    return;
  }
  resultDone = true;
  finger.tap(aim(ok.front().at), now);
  act(std::to_string(stars) + " stars as the rules give, " + std::to_string(awardFor(stars)) +
      " coins; tap OK");
  // After the last game's result the next scene of this class is the journey's, and stopName tells
  // them apart by this flag.
  lastGameResultDone = resultsSeen >= kGames;
  pause(1.0);
}

void Autoplayer::Child::playJourneyResult(const Stage& stage) {
  waitingFor("the buttons of the journey result");
  if (resultDone) return;
  const auto dress = stage.all("wonderful/dress_up_trains_cycle/");
  // Waits for both buttons, though it taps just the dress-up one, so that the total is read once
  // the whole result is up.
  if (!lookedLongEnough(!dress.empty() && !stage.all("wonderful/return_starts_cycle/").empty()))
    return;
  if (resultsSeen != kGames) {
    fail("the journey result came after " + std::to_string(resultsSeen) + " game results, not " +
         std::to_string(kGames));
    return;
  }
  // The total as drawn: the three digit places, each showing the digit it counted up to.
  std::vector<int> digits;
  // The same digit pictures may stand elsewhere on the screen; the band of y from 250 to 350 keeps
  // those of the total, and there must be exactly three.
  const auto places = stage.matching(kJourneyDigit, &digits);
  std::vector<std::pair<float, int>> byX;
  for (size_t i = 0; i < places.size(); ++i)
    if (places[i].at.y > 250 && places[i].at.y < 350) byX.emplace_back(places[i].at.x, digits[i]);
  const auto shown = readNumber(byX);
  if (!shown || byX.size() != 3) {
    fail("the journey result does not show three digits of money (saw " +
         std::to_string(byX.size()) + ")");
    return;
  }
  // The bonus percent is not known beforehand, so the shown total is accepted if some percent from
  // 1 to 20 on the awards and the fixed bonus gives it.
  const int before = awards + fixedBonus(resultsSeen);
  const auto percent = bonusPercent(before, *shown);
  if (!percent) {
    fail("the journey result shows " + std::to_string(*shown) + " coins, which no bonus of 1 to " +
         "20 percent on " + std::to_string(before) + " (" + std::to_string(awards) +
         " from the games + " + std::to_string(fixedBonus(resultsSeen)) +
         " fixed) gives: " + "it gives " + std::to_string(withBonus(before, 1)) + " to " +
         std::to_string(withBonus(before, 20)) + " in percent steps");
    return;
  }
  // Summed in 64 bits, so the sum itself cannot overflow before it is clamped: 2147483000 + 700 is
  // held to 2147483647 where int has 32 bits.
  moneyAfter = progress::money();
  // The saved money stops at the largest number it holds, as the game's own sum does.
  const int expected =
      static_cast<int>(std::clamp<int64_t>(int64_t{moneyBefore} + *shown, INT_MIN, INT_MAX));
  if (moneyAfter != expected) {
    fail("the journey result shows " + std::to_string(*shown) + " coins, so the saved money " +
         std::to_string(moneyBefore) + " should become " + std::to_string(expected) + ", but " +
         std::to_string(moneyAfter) + " is saved");
    return;
  }
  std::ostringstream line;
  line << starsSeen << " stars; " << *shown << " coins = " << awards << " from the games + "
       << fixedBonus(resultsSeen) << " fixed + " << *percent << "% bonus; saved money "
       << moneyBefore << " -> " << moneyAfter;
  journeyLine = line.str();
  resultDone = true;
  finger.tap(aim(dress.front().at), now);
  act(journeyLine + "; tap the dress-up button");
  // From here on the hub's scene class leads to playShop, and a game that starts is a failure.
  phase = Phase::Shop;
  pause(1.0);
}

// Takes one step per visit. Look taps a buy button and picks the step that must follow from the
// money; Bought or Refused then checks the game's answer after the pause, and Closed that the
// notice has gone.
void Autoplayer::Child::playShop(const Stage& stage) {
  const auto price = [](const std::string& button) { return button == "du_money" ? 2000 : 5000; };
  switch (shopStep) {
  case ShopStep::Look: {
    waitingFor("the shop's skins");
    if (!lookedLongEnough(stage.shows("dress_up_trains/du_bg3.png"))) return;
    const auto shownMoney = readMapMoney(stage);
    if (!shownMoney || *shownMoney != moneyAfter) {
      fail("the map shows " + (shownMoney ? std::to_string(*shownMoney) : "no") +
           " money after the journey, but " + std::to_string(moneyAfter) + " is saved");
      return;
    }
    // The first skin still for sale whose buy button is on the screen.
    std::optional<Picture> buy;
    // The cheaper skin is tried first. du_money means skin 1 for 2000, du_money1 skin 2 for 5000.
    for (const char* button : {"du_money", "du_money1"}) {
      if (auto found = stage.find(std::string("dress_up_trains/") + button + ".png")) {
        buy = found;
        shopPrice = price(button);
        shopSkin = shopPrice == 2000 ? 1 : 2;
        break;
      }
    }
    // Pulls once at most. The step stays Look, so the next visit searches again, and a button
    // still not found then means there is nothing left to buy.
    if (!buy && !shopScrolled) {
      // The last card lies off the screen to the right: pull the list along to see it.
      shopScrolled = true;
      finger.drag(aim({800, 400}), aim({300, 400}), now);
      act("pull the shop's list along to see the last skin");
      pause(1.0);
      return;
    }
    if (!buy) {
      finish("every skin is owned already");
      return;
    }
    finger.tap(aim(buy->at), now);
    // Decided from the money before the game has answered: 3000 coins for a price of 2000 must
    // lead to Bought with 1000 left, 1500 coins to Refused with all 1500 kept.
    shopStep = moneyAfter >= shopPrice ? ShopStep::Bought : ShopStep::Refused;
    act("the map shows " + std::to_string(*shownMoney) + " coins; tap the buy button of skin " +
        std::to_string(shopSkin) + " (" + std::to_string(shopPrice) + ")");
    pause(0.8);
    return;
  }
  case ShopStep::Bought: {
    // Looks once and does not wait: if the purchase is not saved, in use and drawn on the map by
    // the end of the 0.8 s pause, the run fails.
    const int saved = progress::money();
    const int inUse = progress::getTrainKind();
    if (saved != moneyAfter - shopPrice || inUse != shopSkin) {
      fail("buying skin " + std::to_string(shopSkin) + " with " + std::to_string(moneyAfter) +
           " coins should leave " + std::to_string(moneyAfter - shopPrice) +
           " and put the skin in use, but " + std::to_string(saved) + " are saved and skin " +
           std::to_string(inUse) + " is in use");
      return;
    }
    const auto shownMoney = readMapMoney(stage);
    if (!shownMoney || *shownMoney != saved) {
      fail("after buying skin " + std::to_string(shopSkin) + " the map shows " +
           (shownMoney ? std::to_string(*shownMoney) : "no") + " money, " + std::to_string(saved) +
           " are saved");
      return;
    }
    finish("bought skin " + std::to_string(shopSkin) + " for " + std::to_string(shopPrice) + "; " +
           std::to_string(saved) + " coins left");
    return;
  }
  case ShopStep::Refused: {
    // Three things must hold together: the notice is up, its close button is there, and the money
    // is untouched.
    const auto close = stage.find("dress_up_trains/not_en_close.png");
    const int saved = progress::money();
    if (!stage.shows("dress_up_trains/not_en_bg.png") || !close || saved != moneyAfter) {
      fail("with " + std::to_string(moneyAfter) + " coins the skin for " +
           std::to_string(shopPrice) + " should show the not-enough notice and keep the money, " +
           "but " + (close ? "the notice shows" : "no notice shows") + " and " +
           std::to_string(saved) + " are saved");
      return;
    }
    finger.tap(aim(close->at), now);
    shopStep = ShopStep::Closed;
    act("not enough money for skin " + std::to_string(shopSkin) + ": the notice shows; close it");
    pause(0.8);
    return;
  }
  case ShopStep::Closed:
    if (stage.shows("dress_up_trains/not_en_bg.png")) {
      fail("the not-enough notice stays after its close button");
      return;
    }
    finish("not enough money for a skin yet; " + std::to_string(moneyAfter) + " coins saved");
    return;
  }
}

// Reached from playShop alone, so journeyLine is already filled in.
void Autoplayer::Child::finish(const std::string& summary) {
  act("done: " + journeyLine + "; " + summary);
  phase = Phase::Done;
  engine::Director::instance().end();
}

void Autoplayer::Child::fail(const std::string& what) {
  // The first failure is the one reported; later ones, such as more missing pictures in the log,
  // often just follow from it.
  if (phase == Phase::Failed) return;
  phase = Phase::Failed;
  failureText = what;
  if (trace) *trace << timeStamp(now) << " autoplay failed: " << what << "\n" << std::flush;
  engine::Director::instance().end();
}

// --- the public face ----------------------------------------------------------------

Autoplayer::Autoplayer(Plan plan, std::ostream* trace)
    : child_(std::make_unique<Child>(plan, trace)) {}

// Both callbacks hold a bare pointer to the child. They are removed here because this body runs
// before child_ is destroyed.
Autoplayer::~Autoplayer() {
  engine::Director::instance().removeObserver(child_->frameObserver);
  engine::removeLogSink(child_->logSink);
}

void Autoplayer::start() {
  Child* child = child_.get();
  engine::Director::instance().setTimeScale(static_cast<float>(child->plan.speed));
  child->frameObserver =
      engine::Director::instance().addFrameObserver([child] { child->onFrame(); });
  // Art the game could not load would leave the child waiting for a picture that never comes;
  // it says at once which one is missing.
  child->logSink = engine::addLogSink([child](const std::string& line) {
    // The sink is given log lines of all kinds; those without the marker are passed over.
    const auto at = line.find(kMissingPicture);
    if (at == std::string::npos) return;
    const std::string file = line.substr(at + std::string(kMissingPicture).size());
    // The length test comes first, as size() - 6 would wrap round for a shorter name. "a.plist"
    // counts as a particle file, a bare ".plist" as a picture.
    const bool particles = file.size() > 6 && file.compare(file.size() - 6, 6, ".plist") == 0;
    child->fail(std::string(particles ? "the particle file " : "the picture ") + file +
                " is missing from the art, so " +
                (child->sceneClass.empty() ? std::string("the game") : child->sceneClass) +
                " cannot be played");
  });
  if (child->trace)
    *child->trace << timeStamp(engine::gameTime()) << " autoplay plan " << describe(child->plan)
                  << "\n"
                  << std::flush;
}

bool Autoplayer::finished() const { return child_->phase == Child::Phase::Done; }

// Three cases: nothing when done, the recorded reason after fail, and otherwise, when the loop
// ended for some other cause, where the child stood and what it was waiting for.
std::string Autoplayer::failure() const {
  if (child_->phase == Child::Phase::Done) return {};
  if (!child_->failureText.empty()) return child_->failureText;
  return "the journey was not finished: at " + child_->stopName() + ", waiting for " +
         (child_->waiting.empty() ? "the game" : child_->waiting);
}

// A run cut short before the end also gives 1, since anything but Done counts as not finished.
int Autoplayer::verdict(std::ostream& errors) const {
  if (finished()) return 0;
  errors << "train-game: autoplay: " << failure() << "\n";
  return 1;
}

} // namespace autoplay
