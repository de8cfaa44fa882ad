// The five games as a child who knows the answers plays them: it reads the
// question off the screen, waits until the game is ready for it, and drags or
// types the answer. The plan's wrong answers come first, each one a real
// wrong drop or a wrong sum typed and confirmed.

#include <algorithm>
#include <cmath>
#include <string>

#include "autoplay/child.hpp"
#include "store/profiles.hpp"

namespace autoplay {
namespace {

// The bracketed group in each pattern is the part of the file name the child reads. Here it is one
// digit per picture, so the 12 of a sum is two pictures, which numberBetween joins into one
// number.
const std::regex kEnergyDigit(R"(supplementary_energy/energy_number(\d)\.png$)");
const std::regex kBagColour(R"(find_bag/find_bag_color(\d+)\.png$)");
const std::regex kBag(R"(find_bag/find_bag_bag(\d+)\.png$)");
const std::regex kBagCharacter(R"(find_bag/find_bag_\w+/\w+_error/\w+_error(\d+)\.png$)");
const std::regex kSeatDigit(R"(find_chair/find_chair_num(\d)\.png$)");
// The digits must follow the underscore directly, so this finds the numbers on the seats and not
// the find_chair_num pictures that draw the sum.
const std::regex kSeatNumber(R"(find_chair/find_chair_(\d+)\.png$)");
// The lazy \w+? leaves the whole number to the group: a name ending in 12.png gives 12, where a
// greedy match would leave only the 2.
const std::regex kSeatPassenger(R"(find_chair/find_chair_\w+/chair_\w+_standby/\w+?(\d+)\.png$)");
// Two groups here: first the language, then the food. playFood needs both, because the expected
// voice depends on the language too.
const std::regex kFoodRequest(R"(find_food/find_food_(ch|en)_food(\d)\.png$)");
const std::regex kFood(R"(find_food/find_food_food(\d)\.png$)");
const std::regex kFoodCharacter(R"(find_food/food_\w+/food_\w+_standby/\w+?(\d+)\.png$)");
const std::regex kPuzzlePiece(R"(puzzle/\w+/puzzle_\w+_pic(\d)\.png$)");

// The number the digits between two places on one line show.
std::optional<int> numberBetween(const std::vector<Picture>& digits, const std::vector<int>& values,
                                 float fromX, float toX) {
  // digits and values run in parallel, so one index serves both. Both bounds are exclusive: with a
  // plus at x 300 and an equals sign at 500, digits at 350 and 380 go to the second number and one
  // at 250 does not.
  std::vector<std::pair<float, int>> byX;
  for (size_t i = 0; i < digits.size(); ++i)
    if (digits[i].at.x > fromX && digits[i].at.x < toX) byX.emplace_back(digits[i].at.x, values[i]);
  return readNumber(byX);
}

float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace

// --- who is playing: the child's own animal among its brothers' and sisters' ------------

void Autoplayer::Child::playPicker(const Stage& stage) {
  waitingFor("the children's cards");
  std::vector<Picture> animals;
  for (int picture = 0; picture < profiles::kPictureCount; ++picture)
    if (const auto animal = stage.find(profiles::picturePath(picture))) animals.push_back(*animal);
  if (animals.empty()) return;
  // plan.child counts cards from the left, while the loop above finds them in picture order, so
  // they are sorted by x first.
  std::sort(animals.begin(), animals.end(),
            [](const Picture& a, const Picture& b) { return a.at.x < b.at.x; });
  // Must come before the indexing below. parsePlan lets through no card number under 1, so only
  // the upper end is checked here.
  if (static_cast<size_t>(plan.child) > animals.size()) {
    fail("card " + std::to_string(plan.child) + " was to be tapped, but there are " +
         std::to_string(animals.size()));
    return;
  }
  act("taps card " + std::to_string(plan.child) + ", " + animals[plan.child - 1].name);
  finger.tap(aim(animals[static_cast<size_t>(plan.child - 1)].at), now);
  // The rest keeps the finger's queue from being empty for another second after the tap.
  finger.rest(1, now);
}

// --- the energy game: sums typed on the number pad ---------------------------------

void Autoplayer::Child::typeNumber(const Stage& stage, int number) {
  // Works for 0 to 99: 17 becomes the keys 1, 7 and 11, and 5 becomes 5 and 11. From 100 on,
  // number / 10 would no longer be a single digit.
  std::vector<int> keys;
  if (number >= 10) keys.push_back(number / 10);
  keys.push_back(number % 10);
  keys.push_back(11); // confirm
  for (int key : keys) {
    const auto button = stage.find("/energy_num" + std::to_string(key) + ".png");
    if (!button) {
      fail("the key " + std::to_string(key) + " of the number pad is not on the screen");
      return;
    }
    // All taps are queued in this one call with the same now, yet they don't overlap, because the
    // finger starts each gesture at the time of its last queued step. With a 0.12 s tap and a 0.25
    // s rest, the second key goes down 0.37 s after the first.
    finger.tap(aim(button->at), now);
    finger.rest(0.25, now);
  }
}

// Each call makes at most one move and returns, and the next call reads the board afresh. The
// order of the branches matters: held hint, leftover answer, demonstration, reaction time, new
// hint, wrong answers, right answer.
void Autoplayer::Child::playEnergy(const Stage& stage) {
  waitingFor("a sum on the board");
  const auto box = stage.find("supplementary_energy/energy_box.png");
  const auto equals = stage.find("supplementary_energy/energy_equal.png");
  auto sign = stage.find("supplementary_energy/energy_plus.png");
  const bool difference = !sign;
  if (difference) sign = stage.find("supplementary_energy/energy_subtraction.png");
  if (!box || !equals || !sign) return;
  // The box's node stands for the question. While the same node is on the screen the sum has been
  // answered already, and typing again would answer it twice.
  if (box->node.lock() == answered.lock()) {
    waitingFor("the next sum");
    return;
  }
  std::vector<int> values;
  const auto digits = stage.matching(kEnergyDigit, &values);
  const auto first = numberBetween(digits, values, 0, sign->at.x);
  const auto second = numberBetween(digits, values, sign->at.x, equals->at.x);
  // What stands right of the equals sign, be it a typed answer or the number a held hint shows.
  // The search begins 40 points past the sign.
  const auto typed = numberBetween(digits, values, equals->at.x + 40, 1024);
  if (!first || !second) return;
  const int answer = difference ? *first - *second : *first + *second;
  const std::string sum =
      std::to_string(*first) + (difference ? " - " : " + ") + std::to_string(*second);

  // Has to come before the check for a typed number: the hint's answer appears in the same place,
  // and the child would otherwise wait for it to go while its own finger keeps it there.
  if (finger.isDown()) {
    // Holding the hint: it shows the answer while the finger stays on it.
    if (!typed || *typed != answer) {
      fail("the hint shows " + (typed ? std::to_string(*typed) : std::string("nothing")) + " for " +
           sum + " = " + std::to_string(answer));
      return;
    }
    finger.release(now);
    act("the hint shows " + std::to_string(*typed) + "; let go");
    pause(0.5);
    return;
  }
  if (typed) {
    waitingFor("the wrong answer to blink away");
    return;
  }
  if (fingerHintShowing(stage)) {
    waitingFor("the demonstrating finger to finish");
    return;
  }
  if (!lookedLongEnough(true)) return;

  // hintUsed is cleared after the right answer, so with hints in the plan every sum gets one touch
  // of the hint before anything is typed.
  if (plan.hints && !hintUsed) {
    const auto hint = stage.all("puzzle/puzzle_dp/");
    if (hint.empty()) {
      fail("the energy game shows no hint picture to touch");
      return;
    }
    hintUsed = true;
    // A press and not a tap: the finger stays down, and a later call finds it down, compares the
    // number shown and lets go. The pause gives the number time to appear.
    finger.press(aim(hint.front().at), now);
    act("touch and hold the hint beside " + sum);
    pause(0.8);
    return;
  }
  if (mistakesLeft > 0) {
    // One too many, or one too few from 99 up, so that the wrong sum still fits two digits: 12
    // becomes 13, but 99 becomes 98.
    const int wrong = answer >= 99 ? answer - 1 : answer + 1;
    // answered is left alone here, so the same sum comes round again until no mistakes are left.
    --mistakesLeft;
    typeNumber(stage, wrong);
    act("type a wrong answer " + std::to_string(wrong) + " for " + sum);
    pause(1.0);
    return;
  }
  typeNumber(stage, answer);
  // Marks this sum as done and refills the mistakes, so the next sum begins with its own wrong
  // answers.
  answered = box->node;
  mistakesLeft = plan.mistakes;
  hintUsed = false;
  act("type " + sum + " = " + std::to_string(answer));
  pause(1.0);
}

// --- the luggage game: the bag of the asked colour to the character ------------------

void Autoplayer::Child::playLuggage(const Stage& stage) {
  waitingFor("the asked colour");
  std::vector<int> colours;
  const auto asked = stage.matching(kBagColour, &colours);
  // asked and colours share their order, so the front of one belongs to the front of the other.
  // The node tells a new request from the one just answered, even when the colour is the same.
  if (asked.empty() || asked.front().node.lock() == answered.lock()) return;
  const int colour = colours.front();
  std::vector<int> numbers;
  const auto bags = stage.matching(kBag, &numbers);
  const auto characters = stage.matching(kBagCharacter);
  waitingFor("four bags on the rack and the character");
  if (bags.size() != 4 || characters.empty()) return;
  // A drag is aimed at places read in this call, so bags still moving would be missed. Resetting
  // inViewSince makes the reaction time start over once they are at rest.
  if (!standsStill(bags) || fingerHintShowing(stage)) {
    inViewSince = -1;
    return;
  }
  if (!lookedLongEnough(true)) return;
  const auto right = std::find(numbers.begin(), numbers.end(), colour);
  if (right == numbers.end()) {
    fail("no bag on the rack has the asked colour " + std::to_string(colour));
    return;
  }
  // The character also says which colour it wants: the voice of colour c is number c + 14.
  const auto heard = lastRequestHeard(14, 24);
  // Silence fails just like a wrong voice. Colour 3, for example, must have been asked for by
  // 017.mp3.
  if (!heard || *heard != colour + 14) {
    fail("the luggage game shows colour " + std::to_string(colour) + " (voice 0" +
         std::to_string(colour + 14) + ".mp3), but " +
         (heard ? "the voice 0" + std::to_string(*heard) + ".mp3" : std::string("no voice")) +
         " asked for it");
    return;
  }
  const engine::Vec2 target = characters.front().at;
  if (mistakesLeft > 0) {
    // Holds positions in the list and not bag numbers, so that chosen fits both bags and numbers.
    std::vector<size_t> wrong;
    for (size_t i = 0; i < numbers.size(); ++i)
      if (numbers[i] != colour) wrong.push_back(i);
    const size_t chosen = wrong[pick(static_cast<int>(wrong.size()))];
    --mistakesLeft;
    finger.drag(aim(bags[chosen].at), aim(target), now);
    act("drag the wrong bag " + std::to_string(numbers[chosen]) + " to the character (asked " +
        std::to_string(colour) + ")");
    pause(2.0); // the character shakes its head and the bag flies home
    return;
  }
  const size_t index = static_cast<size_t>(right - numbers.begin());
  finger.drag(aim(bags[index].at), aim(target), now);
  // Only the right drop sets answered; after a wrong one the same request is played again.
  answered = asked.front().node;
  mistakesLeft = plan.mistakes;
  act("drag the bag of colour " + std::to_string(colour) + " to the character");
  pause(1.0);
}

// --- the seat game: the passenger to the seat of the sum ------------------------------

void Autoplayer::Child::playSeat(const Stage& stage) {
  waitingFor("a sum over the passenger");
  const auto question = stage.find("find_chair/find_chair_question.png");
  const auto plus = stage.find("find_chair/find_chair_plus.png");
  const auto equals = stage.find("find_chair/find_chair_equal.png");
  // The sums here are additions only, so without a plus there is nothing to read yet. The
  // question's node marks a sum already answered.
  if (!question || !plus || !equals || question->node.lock() == answered.lock()) return;
  std::vector<int> values;
  const auto digits = stage.matching(kSeatDigit, &values);
  const auto first = numberBetween(digits, values, 0, plus->at.x);
  const auto second = numberBetween(digits, values, plus->at.x, equals->at.x);
  const auto passengers = stage.matching(kSeatPassenger);
  waitingFor("the passenger standing by the sum");
  if (!first || !second || passengers.empty()) return;
  if (!standsStill(passengers) || fingerHintShowing(stage)) {
    inViewSince = -1;
    return;
  }
  if (!lookedLongEnough(true)) return;
  const int answer = *first + *second;
  std::vector<int> numbers;
  const auto seats = stage.matching(kSeatNumber, &numbers);
  // seats and numbers run in parallel: for 3 + 4 the position of the 7 in numbers is also the
  // position of its seat.
  const auto right = std::find(numbers.begin(), numbers.end(), answer);
  if (right == numbers.end()) {
    fail("no seat shows the number " + std::to_string(answer) + " for " + std::to_string(*first) +
         " + " + std::to_string(*second));
    return;
  }
  const Picture& seat = seats[static_cast<size_t>(right - numbers.begin())];
  const std::string sum = std::to_string(*first) + " + " + std::to_string(*second);
  if (mistakesLeft > 0) {
    // The seat farthest from the right one, so the drop cannot touch it.
    size_t farthest = 0;
    for (size_t i = 0; i < seats.size(); ++i)
      if (distance(seats[i].at, seat.at) > distance(seats[farthest].at, seat.at)) farthest = i;
    --mistakesLeft;
    // The passenger is gripped with the small hand's spread, but the drop point is the seat's
    // exact place, so the release doesn't stray towards a neighbouring seat.
    finger.drag(aim(passengers.front().at), seats[farthest].at, now);
    act("drag the passenger to the wrong seat " + std::to_string(numbers[farthest]) + " for " +
        sum);
    pause(1.5); // the passenger walks back to its place
    return;
  }
  finger.drag(aim(passengers.front().at), seat.at, now);
  answered = question->node;
  mistakesLeft = plan.mistakes;
  act("drag the passenger to seat " + std::to_string(answer) + " for " + sum);
  pause(1.0);
}

// --- the food game: the asked food to the character -------------------------------------

void Autoplayer::Child::playFood(const Stage& stage) {
  waitingFor("a request in the dialog box");
  std::vector<int> asked;
  std::vector<std::string> languages;
  const auto requests = stage.matching(kFoodRequest, &asked, &languages);
  // asked, languages and requests share their order, so the front entries describe one and the
  // same request.
  if (requests.empty() || requests.front().node.lock() == answered.lock()) return;
  const int food = asked.front();
  std::vector<int> numbers;
  const auto foods = stage.matching(kFood, &numbers);
  const auto characters = stage.matching(kFoodCharacter);
  waitingFor("the character standing by the table");
  if (characters.empty() || foods.empty()) return;
  if (!standsStill(characters) || !standsStill(foods) || fingerHintShowing(stage)) {
    inViewSince = -1;
    return;
  }
  if (!lookedLongEnough(true)) return;
  const auto right = std::find(numbers.begin(), numbers.end(), food);
  if (right == numbers.end()) {
    fail("the food " + std::to_string(food) + " asked for is not on the table");
    return;
  }
  const bool chinese = languages.front() == "ch";
  const std::string request =
      "food " + std::to_string(food) + " asked in " + (chinese ? "Chinese" : "English");
  // The voice asks in the language of the picture: food + 25 in Chinese, food + 31 in English.
  const int voice = food + (chinese ? 25 : 31);
  // The range holds both languages for foods 1 to 6: 26 to 31 in Chinese and 32 to 37 in English.
  // Food 2 is 027 in Chinese and 033 in English, so the right food in the wrong language fails
  // too.
  const auto heard = lastRequestHeard(26, 37);
  if (!heard || *heard != voice) {
    fail("the food game shows " + request + " (voice 0" + std::to_string(voice) + ".mp3), but " +
         (heard ? "the voice 0" + std::to_string(*heard) + ".mp3" : std::string("no voice")) +
         " asked for it");
    return;
  }
  const engine::Vec2 target = characters.front().at;
  // With a single food on the table there is no wrong one to choose, so the child goes straight to
  // the right drop.
  if (mistakesLeft > 0 && foods.size() > 1) {
    std::vector<size_t> wrong;
    for (size_t i = 0; i < numbers.size(); ++i)
      if (numbers[i] != food) wrong.push_back(i);
    const size_t chosen = wrong[pick(static_cast<int>(wrong.size()))];
    --mistakesLeft;
    finger.drag(aim(foods[chosen].at), aim(target), now);
    act("drag the wrong food " + std::to_string(numbers[chosen]) + " to the character (" + request +
        ")");
    pause(2.2); // the character says no and the food flies home
    return;
  }
  finger.drag(aim(foods[static_cast<size_t>(right - numbers.begin())].at), aim(target), now);
  answered = requests.front().node;
  mistakesLeft = plan.mistakes;
  act("drag the " + request + " to the character");
  pause(1.0);
}

// --- the puzzle: swap the pieces until the picture is whole ---------------------------------

void Autoplayer::Child::playPuzzle(const Stage& stage) {
  // The overlays come first: the start button, then the close button of the hint's picture. The
  // board is read only when neither is there, and each call makes one move at most.
  waitingFor("the puzzle's start button");
  if (const auto start = stage.find("puzzle/puzzle_start.png")) {
    if (!lookedLongEnough(true)) return;
    finger.tap(aim(start->at), now);
    act("look at the whole picture, then tap start");
    pause(0.5);
    return;
  }
  if (const auto close = stage.find("puzzle/puzzle_close.png")) {
    if (!lookedLongEnough(true)) return;
    finger.tap(aim(close->at), now);
    act("close the whole picture of the hint");
    pause(0.5);
    return;
  }
  waitingFor("nine pieces on the board");
  if (!stage.all("_finish.png").empty()) {
    waitingFor("the puzzle's result");
    return;
  }
  if (fingerHintShowing(stage)) return;
  std::vector<int> numbers;
  const auto pieces = stage.matching(kPuzzlePiece, &numbers);
  // The cells are worked out from where the pieces lie, so a piece caught in flight would put a
  // cell in the wrong place.
  if (pieces.size() != 9 || !standsStill(pieces)) {
    inViewSince = -1;
    return;
  }
  if (!lookedLongEnough(true)) return;
  // Nothing in this method clears hintUsed, so the hint is tapped once and not before every swap.
  // The picture it opens is closed by the close-button branch in a later call.
  if (plan.hints && !hintUsed) {
    const auto hint = stage.all("puzzle/puzzle_dp/");
    if (hint.empty()) {
      fail("the puzzle shows no hint picture to touch");
      return;
    }
    hintUsed = true;
    finger.tap(aim(hint.front().at), now);
    act("tap the hint to see the whole picture again");
    pause(0.5);
    return;
  }
  // The cells are where the pieces lie, in reading order: top row first, left to right.
  std::vector<engine::Vec2> cells;
  for (const auto& piece : pieces) cells.push_back(piece.at);
  // A larger y is higher on the screen. The rows are told apart by exact y, so the pieces of one
  // row must share the very same value.
  std::sort(cells.begin(), cells.end(),
            [](engine::Vec2 a, engine::Vec2 b) { return a.y != b.y ? a.y > b.y : a.x < b.x; });
  // Comparing floats exactly works because every cell is a copy of some piece's place. A match is
  // found for each of them, and the final return only satisfies the compiler.
  auto pieceAt = [&](engine::Vec2 cell) -> size_t {
    for (size_t i = 0; i < pieces.size(); ++i)
      if (pieces[i].at.x == cell.x && pieces[i].at.y == cell.y) return i;
    return 0;
  };
  // Piece numbers start at 1 and cells at 0: piece 5 belongs in cells[4], the middle of the board.
  auto cellOf = [&](int number) { return cells[static_cast<size_t>(number - 1)]; };
  if (mistakesLeft > 0) {
    // A swap that leaves the moved piece on a cell not its own.
    const size_t moved = static_cast<size_t>(pick(9));
    size_t cell = 0;
    // At most two cells are ruled out, the one the piece lies on and its own, so the search stops
    // at index 2 at the latest. Piece 1 lying on cells[1] goes to cells[2].
    while (cell < 9 && (distance(cells[cell], pieces[moved].at) < 1 ||
                        distance(cells[cell], cellOf(numbers[moved])) < 1))
      ++cell;
    --mistakesLeft;
    ++dropsMade;
    finger.drag(aim(pieces[moved].at), aim(cells[cell]), now);
    act("swap piece " + std::to_string(numbers[moved]) + " onto a cell not its own");
    pause(0.6);
    return;
  }
  // Finds the first cell with a wrong piece, brings the right one there and returns; the next call
  // reads the changed board. If the pieces lie 2, 1, 3 and so on, piece 1 goes onto the first cell
  // and the swap puts piece 2 right as well.
  for (size_t cell = 0; cell < 9; ++cell) {
    const size_t lying = pieceAt(cells[cell]);
    if (numbers[lying] == static_cast<int>(cell) + 1) continue;
    const auto wanted = std::find(numbers.begin(), numbers.end(), static_cast<int>(cell) + 1);
    if (wanted == numbers.end()) {
      fail("the puzzle has no piece " + std::to_string(cell + 1));
      return;
    }
    ++dropsMade;
    finger.drag(aim(pieces[static_cast<size_t>(wanted - numbers.begin())].at), aim(cells[cell]),
                now);
    act("move piece " + std::to_string(cell + 1) + " to its cell");
    pause(0.6);
    return;
  }
  // dropsMade also counts the deliberate wrong swaps, so this happens only when the child has not
  // dropped a piece at all.
  if (dropsMade == 0) {
    // A board that came out whole is only seen as whole after a drop.
    ++dropsMade;
    // Even with almost no distance to cover, Finger::drag sends at least three moves, so this is
    // still a full drag and not a bare touch.
    finger.drag(aim(cellOf(1)), aim(cellOf(1)), now);
    act("the board came out whole: drop piece 1 on its own cell");
    pause(0.6);
    return;
  }
  waitingFor("the whole picture");
}

} // namespace autoplay
