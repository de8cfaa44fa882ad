// The gate: a question an adult reads and a small child cannot, with six answers.

#include <algorithm>
#include <random>
#include <string>

#include "engine/clock.hpp"
#include "scenes/parents/parents_corner.hpp"

namespace parents {

namespace {

// Each opening asks something new, even twice within a second.
std::mt19937 gateRandom() {
  static unsigned openings = 0;
  // The counter lives as long as the program, so two openings in one second get seeds that differ
  // by one. The sum is unsigned and may wrap around without harm.
  return std::mt19937(static_cast<unsigned>(engine::calendarSeconds()) * 2654435761u + ++openings);
}

// Holds for 0 to 99; anything else would read outside the tables. 47 gives "forty-seven", 40 gives
// "forty" and 13 comes straight from the first table.
std::string numberInWords(int number) {
  static const char* const kOnes[] = {"zero",    "one",     "two",       "three",    "four",
                                      "five",    "six",     "seven",     "eight",    "nine",
                                      "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                      "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  // The first two entries are never read, as numbers under twenty have returned before.
  static const char* const kTens[] = {"",      "",      "twenty",  "thirty", "forty",
                                      "fifty", "sixty", "seventy", "eighty", "ninety"};
  if (number < 20) return kOnes[number];
  std::string words = kTens[number / 10];
  if (number % 10 != 0) words += std::string("-") + kOnes[number % 10];
  return words;
}

} // namespace

// Makes a new question at every drawing, filling choices_, answer_ and question_ before the
// buttons are made from them.
void ParentsCorner::drawGate() {
  std::mt19937 random = gateRandom();
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  choices_.clear();
  // Numbers in words are English words: a parent reading another language gets the sum.
  const bool inWords = pick(0, 1) == 0 && language() == "en";
  if (inWords) {
    // A number already there is drawn again, so the six differ; 89 numbers to pick from let the
    // loop end.
    while (choices_.size() < 6) {
      const int number = pick(11, 99);
      if (std::find(choices_.begin(), choices_.end(), number) == choices_.end())
        choices_.push_back(number);
    }
    // Any of the six places is equally likely, so this list needs no shuffling.
    answer_ = choices_[static_cast<size_t>(pick(0, 5))];
    question_ = say("corner.gate.number", {{"number", numberInWords(answer_)}});
  } else {
    const int a = pick(3, 9), b = pick(3, 9);
    answer_ = a * b;
    choices_.push_back(answer_);
    while (choices_.size() < 6) {
      const int near = answer_ + pick(-12, 12);
      // Wrong answers stay within 12 of the right one and have two digits at least. Even for 3
      // times 3 that leaves 10 to 21, enough for the five needed.
      if (near > 9 && std::find(choices_.begin(), choices_.end(), near) == choices_.end())
        choices_.push_back(near);
    }
    // The right answer went in first and would otherwise always be the first button.
    std::shuffle(choices_.begin(), choices_.end(), random);
    question_ = say("corner.gate.times", {{"a", std::to_string(a)}, {"b", std::to_string(b)}});
  }

  addText(say("corner.gate.title"), {512, 650}, 44, 0, kPageRoom);
  addText(question_, {512, 550}, 36, 0, kPageRoom);
  for (size_t i = 0; i < choices_.size(); ++i) {
    // Three to a row: the fifth choice, index 4, gets x 427 and y 290, and its box hangs down from
    // there to 190.
    const float x = 227 + static_cast<float>(i % 3) * 200,
                y = 430 - static_cast<float>(i / 3) * 140;
    const int choice = choices_[i];
    addButton(kGateChoiceTag + static_cast<int>(i), {x, y - 100, 170, 100}, std::to_string(choice),
              false, [this, choice] {
                // A wrong answer closes the gate: guessing is no way in.
                if (choice == answer_)
                  showPage(Page::Settings);
                else
                  close();
              });
  }
  addButton(kCloseTag, {342, 70, 340, 70}, say("corner.gate.back"), false, [this] { close(); });
}

} // namespace parents
