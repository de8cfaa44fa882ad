// The carry every drag game shares, on a bare board of two bags and a goal: the touch
// sequences a child makes (drag, tap-then-tap, a tap on it again, a second finger, a touch
// taken away, a drag out and back) and what each leaves behind.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/touch_answer.hpp"
#include "harness/harness.hpp"
#include "scenes/common/carry.hpp"
#include "scenes/common/minigame_frame.hpp"

namespace {

// Plays short lists of touch steps into a small board and compares what they leave behind. The
// board passes its touch events straight to a Carry, which calls back into the board's own rules,
// and drops, cancelled touches and taps on nothing are noted there as text. Each row of the case
// table runs as a test on a fresh board, with a frame after every step and a last second for
// movement to end. Then the notes, both positions and the bag still waiting must match the row.
constexpr engine::Vec2 kA{150, 300};
constexpr engine::Vec2 kB{450, 300};
constexpr engine::Vec2 kGoal{850, 300};
constexpr engine::Vec2 kNowhere{450, 650};
const char* const kBag = "trainGame/find_bag/find_bag_bag1.png";
const char* const kGoalPicture = "trainGame/find_bag/find_bag_dialog_box.png";

// A game whose only rule: a bag let go over the goal stays there, any other flies home.
class CarryBoard : public MiniGameFrame, public CarryRules {
public:
  // enterContent builds the Carry from options_, so they must be stored before it runs.
  static std::shared_ptr<CarryBoard> create(Carry::Options options) {
    auto board = createLayer<CarryBoard>();
    board->options_ = options;
    return board;
  }

  // In the order the rules were called. Lifting a bag or putting it back adds nothing, so an empty
  // list means no drop, no cancelled touch and no tap on nothing.
  std::vector<std::string> verdicts;
  engine::SpritePtr a, b, goal;
  // Null until enterContent has run. The touch handlers use it unchecked, so no touch may come
  // earlier.
  std::unique_ptr<Carry> carry;

  bool onTouchBegan(const engine::Touch& touch) override { return carry->began(touch); }
  void onTouchMoved(const engine::Touch& touch) override { carry->moved(touch); }
  void onTouchEnded(const engine::Touch& touch) override { carry->ended(touch); }
  void onTouchCancelled(const engine::Touch& touch) override { carry->cancelled(touch); }

  // Any node other than A, null included, is called "B", so ask only about a real bag.
  std::string nameOf(const engine::NodePtr& bag) const { return bag == a ? "A" : "B"; }

protected:
  void enterContent() override {
    carry = std::make_unique<Carry>(*this, *this, options_);
    a = addPicAtCenter(kA.x, kA.y, 1, 1, kBag, this, COORD_SCENE);
    b = addPicAtCenter(kB.x, kB.y, 1, 2, kBag, this, COORD_SCENE);
    goal = addPicAtCenter(kGoal.x, kGoal.y, 0, 3, kGoalPicture, this, COORD_SCENE);
    screenListener->setEnabled(true);
  }

private:
  // A is tried before B, so A would win where the two overlap. Null means no bag is under the
  // point.
  engine::NodePtr carryItemAt(engine::Vec2 point) override {
    for (const auto& bag : {a, b})
      if (bag && engine::restingBoundingBox(*bag).containsPoint(point)) return bag;
    return nullptr;
  }
  // The bag itself is carried, not a copy, so nameOf can compare pointers and the test can read
  // where a and b end.
  engine::NodePtr takeUp(const engine::NodePtr& bag) override { return bag; }
  void putBack(const engine::NodePtr& bag) override {
    engine::settleItem(*bag);
    bag->setPosition(carry->home());
  }
  // Any overlap of the two boxes counts, wherever the finger is.
  void dropped(const engine::NodePtr& bag, const engine::Touch&) override {
    if (goal->boundingBox().intersectsRect(engine::restingBoundingBox(*bag))) {
      verdicts.push_back(nameOf(bag) + " taken");
      // Snapping to the centre makes the end position exactly kGoal, however slight the overlap
      // was.
      bag->setPosition(kGoal);
      carry->forget();
      return;
    }
    verdicts.push_back(nameOf(bag) + " home");
    carry->flyHome([](engine::Node*) {});
  }
  void tappedWithoutItem(engine::Vec2) override { verdicts.push_back("tap"); }
  // The goal is not looked at: a bag cancelled right over it still flies home, under a verdict of
  // its own.
  void takenAway(const engine::NodePtr& bag) override {
    verdicts.push_back(nameOf(bag) + " taken away");
    carry->flyHome([](engine::Node*) {});
  }

  Carry::Options options_;
};

// Cancel uses only the finger and Wait only the seconds; the other kinds use the point and the
// finger.
struct Step {
  enum Kind { Down, Move, Up, Cancel, Wait } kind;
  engine::Vec2 at{};
  int finger = 0;
  double seconds = 0;
};
Step down(engine::Vec2 at, int finger = 0) { return {Step::Down, at, finger}; }
Step move(engine::Vec2 at, int finger = 0) { return {Step::Move, at, finger}; }
Step up(engine::Vec2 at, int finger = 0) { return {Step::Up, at, finger}; }
Step cancel(int finger = 0) { return {Step::Cancel, {}, finger}; }
Step wait(double seconds) { return {Step::Wait, {}, 0, seconds}; }

struct Case {
  std::string name;
  std::vector<Step> steps;
  std::vector<std::string> verdicts;
  engine::Vec2 aEndsAt;
  engine::Vec2 bEndsAt;
  std::string waiting; // the bag left waiting in the air: "A", "B" or ""
  bool anotherItemTakesOver = true;
};
// GoogleTest finds this by the argument's type, so it must stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Step> tapAt(engine::Vec2 at) { return {down(at), up(at)}; }
// From A to the goal the middle move is at (500, 300). The move to the end point comes before the
// finger lifts there.
std::vector<Step> dragFromTo(engine::Vec2 from, engine::Vec2 to) {
  return {down(from), move((from + to) * 0.5f), move(to), up(to)};
}
std::vector<Step> joined(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The two rows that tap A and then B play the same steps; only the last field differs. When
// another bag takes over, A is home without a verdict and B waits; otherwise the second tap drops
// A at B's place, giving "A home".
const std::vector<Case> kCases = {
    {"DragToTheGoalIsTaken", dragFromTo(kA, kGoal), {"A taken"}, kGoal, kB, ""},
    {"DragElsewhereFliesHome", dragFromTo(kA, kNowhere), {"A home"}, kA, kB, ""},
    {"ATapLeavesTheBagWaitingAtHome", tapAt(kA), {}, kA, kB, "A"},
    {"TapThenTapOnTheGoalIsTaken", joined({tapAt(kA), tapAt(kGoal)}), {"A taken"}, kGoal, kB, ""},
    {"TapThenTapElsewhereIsADropThere",
     joined({tapAt(kA), tapAt(kNowhere)}),
     {"A home"},
     kA,
     kB,
     ""},
    {"ATapOnTheWaitingBagPutsItBack", joined({tapAt(kA), tapAt(kA)}), {}, kA, kB, ""},
    {"ATapOnAnotherBagLiftsThatOne", joined({tapAt(kA), tapAt(kB)}), {}, kA, kB, "B"},
    {"WithoutTakingOverAnotherBagIsWhereTheTapPlaces",
     joined({tapAt(kA), tapAt(kB)}),
     {"A home"},
     kA,
     kB,
     "",
     false},
    {"TheWaitingBagCarriedOnByADrag",
     joined({tapAt(kA), dragFromTo(kA, kGoal)}),
     {"A taken"},
     kGoal,
     kB,
     ""},
    {"ASecondFingerLeavesTheHeldBagAlone",
     {down(kA), move({300, 300}), down(kB, 1), move(kNowhere, 1), up(kNowhere, 1), move(kGoal),
      up(kGoal)},
     {"A taken"},
     kGoal,
     kB,
     ""},
    {"ATouchTakenAwayFliesHomeUncounted",
     {down(kA), move({300, 300}), move(kGoal), cancel()},
     {"A taken away"},
     kA,
     kB,
     ""},
    {"ATapOnNothingIsATapForTheGame", tapAt(kNowhere), {"tap"}, kA, kB, ""},
    {"ADragOutAndBackIsADropNotATap",
     {down(kA), move({kA.x + 120, kA.y}), move(kA), up(kA)},
     {"A home"},
     kA,
     kB,
     ""},
    {"APressHeldLongIsADropNotATap", {down(kA), wait(1.5), up(kA)}, {"A home"}, kA, kB, ""},
};

class CarryTest : public testing::TestWithParam<Case> {};

TEST_P(CarryTest, LeavesTheBagsWhereTheTouchesSay) {
  const Case& c = GetParam();
  harness::Game game(harness::withoutLaunch());
  game.start(engine::Scene::create());
  auto board = CarryBoard::create({c.anotherItemTakesOver});
  game.scene()->addChild(board);
  game.frame();
  // Stops here if a picture is missing, since the checks below dereference the bags.
  ASSERT_TRUE(board->a && board->b && board->goal);

  auto& runner = game.runner();
  for (const Step& step : c.steps) {
    switch (step.kind) {
    case Step::Down:
      runner.touchBegan(step.at, step.finger);
      break;
    case Step::Move:
      runner.touchMoved(step.at, step.finger);
      break;
    case Step::Up:
      runner.touchEnded(step.at, step.finger);
      break;
    case Step::Cancel:
      runner.touchCancelled(step.finger);
      break;
    case Step::Wait:
      game.advance(step.seconds);
      break;
    }
    game.frame();
  }
  game.advance(1.0); // a flight home and a settle are over

  EXPECT_EQ(board->verdicts, c.verdicts);
  EXPECT_EQ(board->a->position(), c.aEndsAt);
  EXPECT_EQ(board->b->position(), c.bEndsAt);
  // held() is asked only while a bag waits, because nameOf would call a null "B".
  const std::string waiting = board->carry->waiting() ? board->nameOf(board->carry->held()) : "";
  EXPECT_EQ(waiting, c.waiting);
  // Only a bag waiting in the air stays lifted; every other has settled.
  EXPECT_EQ(engine::isLifted(*board->a), c.waiting == "A");
  EXPECT_EQ(engine::isLifted(*board->b), c.waiting == "B");
  // Holds for the rows that end with a bag waiting too: waiting does not count as carrying.
  EXPECT_FALSE(board->carry->carrying());
}

// Row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(TouchSequences, CarryTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) { return row.param.name; });

} // namespace
