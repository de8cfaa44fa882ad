#include "scenes/parents/parents_corner.hpp"

#include <algorithm>
#include <cstdio>
#include <random>

#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/platform_controls.hpp"
#include "engine/text.hpp"
#include "engine/text_input.hpp"
#include "scenes/parents/applied_settings.hpp"
#include "scenes/parents/parents_report.hpp"
#include "scenes/parents/parents_text.hpp"
#include "scenes/parents/play_clock.hpp"
#include "scenes/profiles/kemo_profile_scene.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"
#include "store/learning_record.hpp"
#include "store/profiles.hpp"
#include "words/words.hpp"

namespace parents {

namespace {

// Above everything the hub, its map and its shop show.
constexpr int kCornerZ = 10000;

constexpr engine::Color3B kPageColour{38, 50, 56};
constexpr engine::Color3B kButtonColour{84, 110, 122};
constexpr engine::Color3B kChosenColour{0, 137, 123};
constexpr engine::Color3B kWarningColour{198, 40, 40};
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kSoft{176, 190, 197};
constexpr engine::Color3B kBarColour{255, 202, 40};

constexpr int kVolumeStep = 10;

// How wide a line across the page may be.
constexpr float kPageRoom = 1024 - 2 * 40;

std::weak_ptr<ParentsCorner>& openCorner() {
  static std::weak_ptr<ParentsCorner> corner;
  return corner;
}

// Each opening asks something new, even twice within a second.
std::mt19937 gateRandom() {
  static unsigned openings = 0;
  return std::mt19937(static_cast<unsigned>(engine::calendarSeconds()) * 2654435761u + ++openings);
}

std::string numberInWords(int number) {
  static const char* const kOnes[] = {"zero",    "one",     "two",       "three",    "four",
                                      "five",    "six",     "seven",     "eight",    "nine",
                                      "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                      "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  static const char* const kTens[] = {"",      "",      "twenty",  "thirty", "forty",
                                      "fifty", "sixty", "seventy", "eighty", "ninety"};
  if (number < 20) return kOnes[number];
  std::string words = kTens[number / 10];
  if (number % 10 != 0) words += std::string("-") + kOnes[number % 10];
  return words;
}

// The minutes of the day's play so far, for the settings page.
std::string minutesPlayedToday() {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", playedTodaySeconds() / 60);
  return text;
}

std::string percent(int value) { return std::to_string(value) + " %"; }

// The report's smallest letters are as tall as the hub's own labels (the passengers' names,
// the prices), so a parent reads it at the same distance.
constexpr float kReportText = 20;

// A week in few words for the drawn report: "2/3, 5.0 s, 1 hint".
std::string shortWeek(const WeekFigures& week, const std::string& language) {
  const auto say = [&language](const std::string& id, int count) {
    return words::textIn(id + (count == 1 ? ".one" : ".many"), language,
                         {{"count", std::to_string(count)}});
  };
  std::string line = words::textIn("report.week.not_played", language);
  if (week.questions > 0) {
    line = words::textIn("report.page.week", language,
                         {{"right", std::to_string(week.firstTryRight)},
                          {"questions", std::to_string(week.questions)}});
    if (week.medianSeconds) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.1f", *week.medianSeconds);
      line += words::textIn(
          "report.week.median", language,
          {{"seconds", words::textIn("report.seconds", language, {{"seconds", seconds}})}});
    }
    if (week.hinted > 0) line += say("report.page.hints", week.hinted);
  }
  if (week.notPlayed > 0) line += say("report.page.missed", week.notPlayed);
  return line;
}

// Keys the game keeps for progress; a reset puts each back to a first run's value.
constexpr const char* kProgressKeys[] = {
    "money",      "trainKind",        "trainBuyed2", "trainBuyed3", "bagFirst",
    "chairFirst", "chooseShou1First", "energyFirst", "foodFirst",   "puzzleFirst"};

} // namespace

std::shared_ptr<ParentsCorner> ParentsCorner::open(engine::Node& host, Closed onClosed) {
  if (current()) return nullptr;
  auto corner = std::make_shared<ParentsCorner>();
  corner->onClosed_ = std::move(onClosed);
  corner->setContentSize({1024, 768});
  host.addChild(corner, kCornerZ);
  openCorner() = corner;

  auto& director = engine::Director::instance();
  // The game's clock stands still behind the corner, as it does in the background.
  if (director.isAnimating()) {
    director.stopAnimation();
    corner->stoppedClock_ = true;
  }
  std::weak_ptr<ParentsCorner> weak = corner;
  // Coming back from the background starts the clock again; the corner stops it once more.
  corner->frameObserver_ = director.addFrameObserver([weak] {
    auto open = weak.lock();
    if (!open || open->closed_) return;
    auto& clock = engine::Director::instance();
    if (clock.isAnimating()) {
      clock.stopAnimation();
      open->stoppedClock_ = true;
    }
  });

  corner->listener_ = engine::EventListenerTouchOneByOne::create();
  corner->listener_->setSwallowTouches(true);
  corner->listener_->onTouchBegan = [weak](const engine::Touch& touch) {
    auto open = weak.lock();
    return open && open->onTouchBegan(touch);
  };
  corner->listener_->onTouchEnded = [weak](const engine::Touch& touch) {
    if (auto open = weak.lock()) open->onTouchEnded(touch);
  };
  corner->listener_->onTouchCancelled = [weak](const engine::Touch&) {
    if (auto open = weak.lock()) open->touchId_ = -1;
  };
  director.eventDispatcher().addEventListenerWithSceneGraphPriority(corner->listener_,
                                                                    corner.get());
  // A keyboard types the name on the name page; no key does anything else here.
  corner->typing_ = engine::EventListenerKeyboard::create();
  corner->typing_->onTextInput = [weak](const std::string& text) {
    if (auto open = weak.lock()) open->typeName(text);
  };
  corner->typing_->onTextEdit = [weak](engine::TextEdit edit) {
    auto open = weak.lock();
    if (!open || open->page_ != Page::Rename) return;
    if (edit == engine::TextEdit::DeleteBack)
      open->deleteLastLetter();
    else
      open->finishName();
  };
  director.eventDispatcher().addEventListenerWithSceneGraphPriority(corner->typing_, corner.get());
  corner->showPage(Page::Gate);
  return corner;
}

ParentsCorner* ParentsCorner::current() {
  auto corner = openCorner().lock();
  return corner && !corner->closed_ ? corner.get() : nullptr;
}

ParentsCorner::~ParentsCorner() {
  if (closed_) return;
  // Taken off the stage without closing (the whole scene went): the clock must not stay stopped.
  auto& director = engine::Director::instance();
  director.removeObserver(frameObserver_);
  if (stoppedClock_) director.startAnimation();
  engine::showPlatformControls(false);
  if (typingName_) engine::stopTextInput();
}

void ParentsCorner::close() {
  if (closed_) return;
  closed_ = true;
  auto keep = std::static_pointer_cast<ParentsCorner>(shared_from_this());
  auto& director = engine::Director::instance();
  director.removeObserver(frameObserver_);
  if (listener_) director.eventDispatcher().removeEventListener(listener_);
  if (typing_) director.eventDispatcher().removeEventListener(typing_);
  if (typingName_) engine::stopTextInput();
  typingName_ = false;
  removeFromParent(true);
  engine::showPlatformControls(false);
  if (stoppedClock_) director.startAnimation();
  if (onClosed_) onClosed_(progressReset_);
}

engine::NodePtr ParentsCorner::button(int tag) const { return getChildByTag(tag); }

std::vector<std::string> ParentsCorner::texts() const {
  std::vector<std::string> lines;
  for (const auto& [height, text] : texts_) lines.push_back(text);
  return lines;
}

float ParentsCorner::smallestTextHeight() const { return smallestText_; }

// --- touches -----------------------------------------------------------------------

bool ParentsCorner::onTouchBegan(const engine::Touch& touch) {
  // Every touch stops here: nothing behind the corner hears it.
  if (touchId_ < 0) {
    touchId_ = touch.id;
    touchStart_ = touch.location;
  }
  return true;
}

void ParentsCorner::onTouchEnded(const engine::Touch& touch) {
  if (touch.id != touchId_) return;
  touchId_ = -1;
  // A button counts when the finger went down and came up on it.
  for (const Button& candidate : buttons_) {
    if (!candidate.rect.containsPoint(touchStart_) || !candidate.rect.containsPoint(touch.location))
      continue;
    const auto press = candidate.press; // the page may be redrawn by it
    engine::AudioEngine::instance().playEffect("trainGame/music/button.mp3");
    press();
    return;
  }
}

// --- drawing -------------------------------------------------------------------------

void ParentsCorner::clearPage() {
  removeAllChildren(true);
  buttons_.clear();
  texts_.clear();
  smallestText_ = 0;
}

void ParentsCorner::showPage(Page page) {
  clearPage();
  page_ = page;
  // The platform's own lines (keeping the progress, a backup) share the settings page.
  engine::showPlatformControls(page == Page::Settings);
  // The keyboard (a phone's own, or an input method for Chinese) types only on the name page.
  if (page == Page::Rename && !typingName_) engine::startTextInput(kNameField);
  if (page != Page::Rename && typingName_) engine::stopTextInput();
  typingName_ = page == Page::Rename;
  // Arabic and Hebrew pages read from the right; the name page keeps its A to Z keys in order.
  language_ = drawnLanguage();
  mirrored_ = page != Page::Rename && engine::readsRightToLeft(say("language.name"));
  addChild(makeBox({0, 0, 1024, 768}, kPageColour, 250));
  switch (page) {
  case Page::Gate:
    drawGate();
    break;
  case Page::Settings:
    drawSettings();
    break;
  case Page::ConfirmReset:
    drawConfirmReset();
    break;
  case Page::Report:
    drawReport();
    break;
  case Page::Children:
    drawChildren();
    break;
  case Page::Rename:
    drawRename();
    break;
  case Page::ConfirmRemove:
    drawConfirmRemove(false);
    break;
  case Page::ConfirmRemoveAgain:
    drawConfirmRemove(true);
    break;
  case Page::Helps:
    drawHelps();
    break;
  }
  std::stable_sort(texts_.begin(), texts_.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
}

std::string ParentsCorner::drawnLanguage() {
  // A language whose letters the fonts cannot draw yet (a page whose fonts are still to come)
  // would be a page of boxes: English until they are there.
  const std::string wanted = words::deviceLanguage();
  return engine::canDraw(words::textIn("language.name", wanted)) ? wanted : "en";
}

std::string
ParentsCorner::say(const std::string& id,
                   const std::vector<std::pair<std::string, std::string>>& values) const {
  return words::textIn(id, language_, values);
}

float ParentsCorner::placedX(float x) const { return mirrored_ ? 1024 - x : x; }

engine::Rect ParentsCorner::placed(const engine::Rect& rect) const {
  if (!mirrored_) return rect;
  return {1024 - rect.maxX(), rect.origin.y, rect.size.width, rect.size.height};
}

void ParentsCorner::addText(const std::string& text, engine::Vec2 at, float height, int align,
                            float room) {
  if (room > 0) height = fittedHeight(text, height, room);
  if (mirrored_) at.x = 1024 - at.x, align = -align;
  const Align how = align < 0 ? Align::Left : align == 0 ? Align::Centre : Align::Right;
  addChild(makeText(text, at, height, kWhite, how), 2);
  texts_.emplace_back(at.y, text);
  if (smallestText_ == 0 || height < smallestText_) smallestText_ = height;
}

void ParentsCorner::addButton(int tag, const engine::Rect& rect, const std::string& label,
                              bool chosen, std::function<void()> press) {
  addButton(tag, rect, label, chosen ? kChosenColour : kButtonColour, std::move(press));
}

void ParentsCorner::addButton(int tag, const engine::Rect& designed, const std::string& label,
                              engine::Color3B colour, std::function<void()> press) {
  const engine::Rect rect = placed(designed);
  addChild(makeBox(rect, colour), 1, tag);
  const float height =
      fittedHeight(label, std::min(rect.size.height * 0.55f, 40.0f), rect.size.width - 12);
  addChild(makeText(label, {rect.midX(), rect.midY()}, height, kWhite, Align::Centre), 2);
  if (smallestText_ == 0 || height < smallestText_) smallestText_ = height;
  buttons_.push_back({tag, rect, std::move(press)});
}

void ParentsCorner::drawGate() {
  std::mt19937 random = gateRandom();
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  choices_.clear();
  // Numbers in words are English words: a parent reading another language gets the sum.
  const bool inWords = pick(0, 1) == 0 && language_ == "en";
  if (inWords) {
    while (choices_.size() < 6) {
      const int number = pick(11, 99);
      if (std::find(choices_.begin(), choices_.end(), number) == choices_.end())
        choices_.push_back(number);
    }
    answer_ = choices_[static_cast<size_t>(pick(0, 5))];
    question_ = say("corner.gate.number", {{"number", numberInWords(answer_)}});
  } else {
    const int a = pick(3, 9), b = pick(3, 9);
    answer_ = a * b;
    choices_.push_back(answer_);
    while (choices_.size() < 6) {
      const int near = answer_ + pick(-12, 12);
      if (near > 9 && std::find(choices_.begin(), choices_.end(), near) == choices_.end())
        choices_.push_back(near);
    }
    std::shuffle(choices_.begin(), choices_.end(), random);
    question_ = say("corner.gate.times", {{"a", std::to_string(a)}, {"b", std::to_string(b)}});
  }

  addText(say("corner.gate.title"), {512, 650}, 44, 0, kPageRoom);
  addText(question_, {512, 550}, 36, 0, kPageRoom);
  for (size_t i = 0; i < choices_.size(); ++i) {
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

void ParentsCorner::drawSettings() {
  const settings::ParentSettings values = settings::load();
  // Between the helps' button and the children's.
  addText(say("corner.title"), {512, 715}, 44, 0, 2 * (512 - 274) - 20);
  addButton(kChildrenTag, {800, 688, 190, 56}, say("corner.children"), false,
            [this] { showPage(Page::Children); });
  if (profiles::children().size() > 1)
    addText(say("corner.playing", {{"name", profiles::shownName(profiles::playing())}}), {70, 675},
            22, -1);

  struct VolumeRow {
    const char* line;
    int settings::ParentSettings::*volume;
    int downTag;
    const char* sample;
  };
  const VolumeRow rows[] = {
      {"corner.music", &settings::ParentSettings::musicVolume, kMusicDownTag, nullptr},
      {"corner.voices", &settings::ParentSettings::voiceVolume, kVoiceDownTag, kVoiceSample},
      {"corner.effects", &settings::ParentSettings::effectVolume, kEffectDownTag, kEffectSample},
  };
  float y = 620;
  for (const VolumeRow& row : rows) {
    addText(say(row.line), {70, y}, 28, -1, 500 - 70 - 10);
    addButton(row.downTag, {500, y - 30, 90, 60}, "-", false,
              [this, row] { changeVolume(row.volume, -kVolumeStep, row.sample); });
    addText(percent(values.*row.volume), {660, y}, 30, 0);
    addButton(row.downTag + 1, {730, y - 30, 90, 60}, "+", false,
              [this, row] { changeVolume(row.volume, kVolumeStep, row.sample); });
    y -= 80;
  }

  addText(say("corner.food_language"), {70, y}, 28, -1, 460 - 70 - 10);
  const settings::FoodLanguage languages[] = {settings::FoodLanguage::English,
                                              settings::FoodLanguage::Chinese,
                                              settings::FoodLanguage::Both};
  // The child's own language, the second one (Chinese unless a parent chose another), both.
  const auto nameOf = [](const std::string& code) {
    const std::string name = words::textIn("language.name", code);
    return engine::canDraw(name) ? name : code;
  };
  const std::string languageNames[] = {nameOf(words::language()),
                                       nameOf(settings::foodSecondLanguageOf(values)),
                                       say("corner.food.both")};
  for (int i = 0; i < 3; ++i) {
    const settings::FoodLanguage language = languages[i];
    addButton(kLanguageTag + static_cast<int>(language),
              {460 + static_cast<float>(i) * 175, y - 30, 160, 60}, languageNames[i],
              values.foodLanguage == language, [this, language] {
                settings::ParentSettings changed = settings::load();
                changed.foodLanguage = language;
                choose(changed);
              });
  }
  y -= 80;

  addText(say("corner.daily"), {70, y}, 28, -1, 440 - 70 - 10);
  for (size_t i = 0; i < std::size(settings::kPlayLimits); ++i) {
    const int limit = settings::kPlayLimits[i];
    addButton(kPlayLimitTag + static_cast<int>(i),
              {440 + static_cast<float>(i) * 110, y - 30, 100, 60},
              limit == 0 ? say("corner.daily.off") : std::to_string(limit),
              values.playLimitMinutes == limit, [this, limit] {
                settings::ParentSettings changed = settings::load();
                changed.playLimitMinutes = limit;
                choose(changed);
              });
  }
  y -= 70;
  addText(say("corner.played_today", {{"minutes", minutesPlayedToday()}}), {70, y}, 24, -1);
  y -= 58;

  // Each child's own: the energy game's sums drawn as designed, or from the child's record.
  addText(say("corner.practice"), {70, y}, 28, -1, 440 - 70 - 10);
  const settings::Practice practices[] = {settings::Practice::AsDesigned,
                                          settings::Practice::FollowMyChild};
  const char* const practiceLines[] = {"corner.practice.designed", "corner.practice.follow"};
  for (int i = 0; i < 2; ++i) {
    const settings::Practice practice = practices[i];
    addButton(kPracticeTag + static_cast<int>(practice),
              {440 + static_cast<float>(i) * 270, y - 24, 260, 48}, say(practiceLines[i]),
              values.practice == practice, [this, practice] {
                settings::ParentSettings changed = settings::load();
                changed.practice = practice;
                choose(changed);
              });
  }

  addButton(kReportTag, {60, 60, 280, 80}, say("corner.report"), false, [this] {
    childSlot_ = profiles::activeSlot();
    reportFrom_ = Page::Settings;
    showPage(Page::Report);
  });
  addButton(kResetTag, {372, 60, 280, 80}, say("corner.reset"), false,
            [this] { showPage(Page::ConfirmReset); });
  addButton(kCloseTag, {684, 60, 280, 80}, say("corner.close"), false, [this] { close(); });
  addButton(kHelpsTag, {24, 692, 250, 56}, say("corner.every_child"), false,
            [this] { showPage(Page::Helps); });
}

void ParentsCorner::drawHelps() {
  const settings::ParentSettings values = settings::load();
  addText(say("corner.helps.title"), {512, 700}, 40, 0, kPageRoom);

  // Each help is a row of choices; the chosen one is lit, a tap saves and applies it.
  struct Choice {
    std::string label;
    bool chosen;
    std::function<void(settings::ParentSettings&)> set;
  };
  auto row = [this](const char* title, const char* note, float y, int firstTag,
                    const std::vector<Choice>& choices) {
    // Three choices need the room of their longer words ("as designed").
    const bool three = choices.size() > 2;
    const float width = three ? 215 : 150, left = three ? 330 : 460;
    addText(say(title), {60, y}, 30, -1, left - 60 - 10);
    addText(say(note), {60, y - 40}, 18, -1, left - 60 - 10);
    for (size_t i = 0; i < choices.size(); ++i) {
      const auto set = choices[i].set;
      addButton(firstTag + static_cast<int>(i),
                {left + static_cast<float>(i) * (width + 15), y - 45, width, 90}, choices[i].label,
                choices[i].chosen, [this, set] {
                  settings::ParentSettings changed = settings::load();
                  set(changed);
                  settings::save(changed);
                  applySettings(settings::load());
                  showPage(Page::Helps);
                });
    }
  };
  const std::string off = say("corner.off"), on = say("corner.on");
  row("corner.helps.said", "corner.helps.said_note", 600, kShowWhatIsSaidTag,
      {{off, !values.showWhatIsSaid, [](auto& v) { v.showWhatIsSaid = false; }},
       {on, values.showWhatIsSaid, [](auto& v) { v.showWhatIsSaid = true; }}});
  row("corner.helps.patterns", "corner.helps.patterns_note", 490, kPatternsTag,
      {{off, !values.patternsOnColours, [](auto& v) { v.patternsOnColours = false; }},
       {on, values.patternsOnColours, [](auto& v) { v.patternsOnColours = true; }}});
  using settings::SumsRange;
  auto sums = [this, &values](SumsRange range) {
    const char* line = range == SumsRange::UpTo10   ? "corner.sums.up_to_10"
                       : range == SumsRange::UpTo20 ? "corner.sums.up_to_20"
                                                    : "corner.sums.designed";
    return Choice{say(line), values.sumsRange == range, [range](auto& v) { v.sumsRange = range; }};
  };
  row("corner.helps.sums", "corner.helps.sums_note", 380, kSumsRangeTag,
      {sums(SumsRange::AsDesigned), sums(SumsRange::UpTo10), sums(SumsRange::UpTo20)});

  // The child's language, and the food game's second one, each by its own name, as its
  // speakers know it.
  auto languageRow =
      [this](const char* title, const char* note, float y, int firstTag, const std::string& chosen,
             std::function<void(settings::ParentSettings&, const std::string&)> set) {
        constexpr float kLeft = 330, kGap = 8;
        addText(say(title), {60, y}, 30, -1, kLeft - 70);
        addText(say(note), {60, y - 40}, 18, -1, kLeft - 70);
        const auto languages = words::languages();
        const float width = (1004 - kLeft) / static_cast<float>(languages.size()) - kGap;
        for (size_t i = 0; i < languages.size(); ++i) {
          const std::string code = languages[i];
          // A name the fonts cannot draw yet (a page still fetching them) shows as its code.
          const std::string name = words::textIn("language.name", code);
          addButton(firstTag + static_cast<int>(i),
                    {kLeft + static_cast<float>(i) * (width + kGap), y - 30, width, 60},
                    engine::canDraw(name) ? name : code, code == chosen, [this, code, set] {
                      settings::ParentSettings changed = settings::load();
                      set(changed, code);
                      settings::save(changed);
                      applySettings(settings::load());
                      showPage(Page::Helps);
                    });
        }
      };
  languageRow("corner.helps.language", "corner.helps.language_note", 270, kChildLanguageTag,
              words::language(), [](settings::ParentSettings& changed, const std::string& code) {
                changed.language =
                    code == words::deviceLanguage() ? 0 : words::languageNumber(code);
              });
  languageRow("corner.helps.food_second", "corner.helps.food_second_note", 170,
              kFoodSecondLanguageTag, settings::foodSecondLanguageOf(values),
              [](settings::ParentSettings& changed, const std::string& code) {
                changed.foodSecondLanguage = code == "zh" ? 0 : words::languageNumber(code);
              });

  addButton(kBackTag, {382, 30, 260, 76}, say("corner.back"), false,
            [this] { showPage(Page::Settings); });
}

void ParentsCorner::drawConfirmReset() {
  // With brothers and sisters, only the child playing is reset: the page says whose.
  addText(profiles::children().size() > 1
              ? say("corner.reset.child", {{"name", profiles::shownName(profiles::playing())}})
              : say("corner.reset.all"),
          {512, 580}, 44, 0, kPageRoom);
  addText(say("corner.reset.what"), {512, 500}, 26, 0, kPageRoom);
  addText(say("corner.reset.gone"), {512, 460}, 26, 0, kPageRoom);
  addText(say("corner.reset.kept"), {512, 400}, 26, 0, kPageRoom);
  addButton(kEraseTag, {170, 250, 320, 100}, say("corner.reset.erase"), kWarningColour, [this] {
    resetProgress();
    showPage(Page::Settings);
  });
  addButton(kKeepTag, {534, 250, 320, 100}, say("corner.reset.keep"), true,
            [this] { showPage(Page::Settings); });
}

void ParentsCorner::drawReport() {
  // The room each piece has, so a longer language shrinks its letters rather than running
  // into the next column: the chart on the left, the weeks beside it, three columns under.
  constexpr float kChartRoom = 540 - 60, kWeeksRoom = 1014 - 560, kColumnsRoom = 1014 - 60;
  constexpr float kColumnRoom[] = {400 - 10 - 60, 720 - 10 - 400, 1014 - 720};
  Report report;
  profiles::readAs(childSlot_, [&report] { report = buildReport(); });
  const auto child = profiles::find(childSlot_);
  addText(profiles::children().size() > 1 && child
              ? say("report.page.title_child", {{"name", profiles::shownName(*child)}})
              : say("report.page.title"),
          {512, 735}, 34, 0, kPageRoom);

  // Minutes a day as bars, today on the right.
  addText(say("report.minutes", {{"days", std::to_string(kChartDays)}}), {60, 690}, 22, -1,
          kChartRoom);
  double most = 15;
  for (const auto& [day, minutes] : report.minutesByDay) most = std::max(most, minutes);
  constexpr float kChartBottom = 490, kChartHeight = 150;
  for (size_t i = 0; i < report.minutesByDay.size(); ++i) {
    const auto& [day, minutes] = report.minutesByDay[i];
    const float x = 64 + static_cast<float>(i) * 34;
    const float height = static_cast<float>(minutes / most) * kChartHeight;
    if (height > 0.5f) addChild(makeBox(placed({x, kChartBottom, 26, height}), kBarColour), 1);
    addChild(makeBox(placed({x, kChartBottom - 2, 26, 2}), kSoft), 1);
    addText(day.substr(8), {x + 13, kChartBottom - 18}, kReportText, 0);
    if (minutes >= 0.5)
      addText(std::to_string(static_cast<int>(minutes + 0.5)), {x + 13, kChartBottom + height + 14},
              kReportText, 0);
  }

  // The range played last; the text report lists every one.
  addText(say("report.page.lately",
              {{"range", report.sumsRanges.empty()
                             ? say("report.page.none_yet")
                             : describeSumsRange(report.sumsRanges.front().range, language_)}}),
          {60, 428}, kReportText, -1, kColumnsRoom);

  addText(say("report.page.this_week"), {560, 690}, 22, -1, kWeeksRoom);
  float y = 656;
  for (const GameFigures& game : report.games) {
    addText(gameTitle(game.game, language_) + ": " + shortWeek(game.thisWeek, language_), {560, y},
            kReportText, -1, kWeeksRoom);
    addText("  " + say("report.page.last_week", {{"week", shortWeek(game.lastWeek, language_)}}),
            {560, y - 22}, kReportText, -1, kWeeksRoom);
    y -= 48;
  }

  auto list = [this](const std::string& title, float x, float room,
                     const std::vector<std::string>& lines, const std::string& none) {
    addText(title, {x, 394}, 22, -1, room);
    float lineY = 364;
    if (lines.empty()) addText(none, {x, lineY}, kReportText, -1, room);
    for (const std::string& line : lines) {
      addText(line, {x, lineY}, kReportText, -1, room);
      lineY -= 24;
    }
  };
  std::vector<std::string> sums;
  const auto wholeSeconds = [this](double seconds) {
    return say("report.seconds", {{"seconds", std::to_string(std::lround(seconds))}});
  };
  for (const SumFigures& sum : report.hardestSums)
    sums.push_back(say("report.page.wrong_of", {{"sum", sum.sum + (sum.detail.empty() ? "" : " *")},
                                                {"wrong", std::to_string(sum.wrong)},
                                                {"answers", std::to_string(sum.answers)},
                                                {"seconds", wholeSeconds(sum.longestSeconds)}}));
  list(say("report.page.hardest"), 60, kColumnRoom[0], sums, say("report.page.too_few"));

  std::vector<std::string> mixUps;
  for (const auto* mixed : {&report.colourMixUps, &report.foodMixUps})
    for (const MixUp& mixUp : *mixed)
      mixUps.push_back(sayThing(mixUp.asked, language_) + " -> " +
                       sayThing(mixUp.given, language_) + " x" + std::to_string(mixUp.times));
  list(say("report.page.mixed"), 400, kColumnRoom[1], mixUps, say("report.mixups.none"));

  std::vector<std::string> puzzles;
  for (const PuzzleFigures& puzzle : report.puzzles)
    puzzles.push_back(puzzle.day.substr(5) + " " + puzzle.picture + ": " +
                      wholeSeconds(puzzle.seconds) +
                      (puzzle.hintUsed ? say("report.page.peeked") : ""));
  list(say("report.page.puzzles"), 720, kColumnRoom[2], puzzles, say("report.puzzles.none"));

  // Under the puzzles: the child's practice, and the latest of what it chose and why. A
  // reason said again ("sums up to 20 to begin with" for each new sum) is shown once, so the
  // sum that came back is not pushed off the page by the range's reasons after it.
  addText(say("report.practice", {{"practice", sayPractice(report.practice, language_)}}),
          {720, 250}, kReportText, -1, kColumnRoom[2]);
  constexpr size_t kReasonsShown = 4;
  std::vector<std::string> reasons; // newest first
  for (auto choice = report.practiceChoices.rbegin();
       choice != report.practiceChoices.rend() && reasons.size() < kReasonsShown; ++choice) {
    // The day is the report's own heading; the reason is what a parent reads.
    const size_t colon = choice->find(": ");
    std::string why =
        sayReason(colon == std::string::npos ? *choice : choice->substr(colon + 2), language_);
    if (std::find(reasons.begin(), reasons.end(), why) == reasons.end())
      reasons.push_back(std::move(why));
  }
  float practiceY = 226;
  for (auto reason = reasons.rbegin(); reason != reasons.rend(); ++reason) {
    std::string why = *reason;
    // A long reason goes on over a second line, broken after a comma, inside the page.
    constexpr float kRoom = 1014 - 720;
    while (textWidth(why, 14) > kRoom) {
      // The last comma before the line is full.
      size_t cut = std::string::npos;
      for (size_t at = why.find(", ");
           at != std::string::npos && at > 0 && textWidth(why.substr(0, at + 1), 14) <= kRoom;
           at = why.find(", ", at + 1))
        cut = at;
      if (cut == std::string::npos) break;
      addText(why.substr(0, cut + 1), {720, practiceY}, 14, -1, kRoom);
      practiceY -= 18;
      why = "  " + why.substr(cut + 2);
    }
    addText(why, {720, practiceY}, 14, -1, kRoom);
    practiceY -= 20;
  }

  // What the figures mean, under everything, above the way back.
  addText(rightFirstTimeMeaning(language_), {60, 120}, kReportText, -1, kColumnsRoom);
  addText(medianMeaning(language_), {60, 96}, kReportText, -1, kColumnsRoom);
  addButton(kBackTag, {382, 10, 260, 64}, say("corner.back"), false,
            [this] { showPage(reportFrom_); });
}

// --- children --------------------------------------------------------------------------

void ParentsCorner::drawChildren() {
  const std::vector<profiles::Profile> children = profiles::children();
  const int playing = profiles::activeSlot();
  addText("Children", {512, 715}, 44, 0);
  float y = 610;
  for (const profiles::Profile& child : children) {
    const int slot = child.slot;
    auto animal = engine::Sprite::create(profiles::picturePath(child.picture));
    if (animal) {
      const engine::Size size = animal->contentSize();
      if (size.height > 0) animal->setScale(96 / size.height);
      animal->setPosition(placedX(95), y);
      addChild(animal, 2);
    }
    const std::string name = profiles::shownName(child);
    addText(name, {160, y}, fittedHeight(name, 30, 430 - 160), -1);
    const bool isPlaying = slot == playing;
    addButton(kChildPlayTag + slot, {440, y - 32, 120, 64}, isPlaying ? "Playing" : "Play",
              isPlaying, [this, slot] { playChild(slot); });
    addButton(kChildNameTag + slot, {570, y - 32, 100, 64}, "Name", false, [this, slot] {
      childSlot_ = slot;
      typedName_ = profiles::find(slot) ? profiles::find(slot)->name : std::string();
      showPage(Page::Rename);
    });
    addButton(kChildAnimalTag + slot, {680, y - 32, 100, 64}, "Animal", false, [this, slot] {
      // The next animal no other child has.
      const auto now = profiles::find(slot);
      for (int step = 1; now && step < profiles::kPictureCount; ++step)
        if (profiles::setPicture(slot, (now->picture + step) % profiles::kPictureCount)) break;
      showPage(Page::Children);
    });
    addButton(kChildReportTag + slot, {790, y - 32, 100, 64}, "Report", false, [this, slot] {
      childSlot_ = slot;
      reportFrom_ = Page::Children;
      showPage(Page::Report);
    });
    if (children.size() > 1)
      addButton(kChildRemoveTag + slot, {900, y - 32, 100, 64}, "Remove", kWarningColour,
                [this, slot] {
                  childSlot_ = slot;
                  showPage(Page::ConfirmRemove);
                });
    y -= 120;
  }
  if (children.size() < static_cast<size_t>(profiles::kMostChildren))
    addButton(kAddChildTag, {60, 60, 280, 80}, "Add a child", false, [this] {
      profiles::add();
      showPage(Page::Children);
    });
  addButton(kBackTag, {684, 60, 280, 80}, "Back", false, [this] { showPage(Page::Settings); });
}

void ParentsCorner::playChild(int slot) {
  if (slot == profiles::activeSlot() || !profiles::playAs(slot)) return;
  applySettings(settings::load()); // the child's own language
  // The hub behind is the child's before, with its train and coins: it is drawn afresh.
  progressReset_ = true;
  showPage(Page::Children);
}

void ParentsCorner::drawRename() {
  const auto child = profiles::find(childSlot_);
  addText("Name for " + std::string(profiles::pictureName(child ? child->picture : 0)), {512, 715},
          36, 0);
  addChild(makeBox(kNameField, kButtonColour), 1);
  // A name in Arabic or Hebrew grows from the right, as it is written.
  const std::string shown = typedName_ + "_";
  const float height = fittedHeight(shown, 40, kNameField.size.width - 36);
  if (engine::readsRightToLeft(typedName_))
    addText(shown, {kNameField.maxX() - 18, 620}, height, 1);
  else
    addText(shown, {kNameField.minX() + 18, 620}, height, -1);
  for (int letter = 0; letter < 26; ++letter) {
    const float x = 62 + static_cast<float>(letter % 10) * 92,
                y = 470 - static_cast<float>(letter / 10) * 100;
    addButton(kLetterTag + letter, {x, y - 40, 80, 80},
              std::string(1, static_cast<char>('A' + letter)), false, [this, letter] {
                if (typedName_.size() >= profiles::kLongestName) return;
                // Capitals begin a name and each word of it; small letters follow.
                const bool wordStart =
                    typedName_.empty() || typedName_.back() == ' ' || typedName_.back() == '-';
                typedName_ += static_cast<char>((wordStart ? 'A' : 'a') + letter);
                showPage(Page::Rename);
              });
  }
  addButton(kNameSpaceTag, {614, 230, 170, 80}, "Space", false, [this] {
    if (!typedName_.empty() && typedName_.back() != ' ') typedName_ += ' ';
    showPage(Page::Rename);
  });
  addButton(kNameDeleteTag, {794, 230, 170, 80}, "Delete", false, [this] { deleteLastLetter(); });
  addButton(kNameDoneTag, {372, 60, 280, 80}, "Done", true, [this] { finishName(); });
  addButton(kBackTag, {684, 60, 280, 80}, "Cancel", false, [this] { showPage(Page::Children); });
}

void ParentsCorner::typeName(const std::string& typed) {
  if (page_ != Page::Rename) return;
  // Whole characters only, as long as they fit the longest name.
  const std::string clean = engine::cleanUtf8(typed);
  size_t end = 0;
  while (end < clean.size()) {
    size_t next = end + 1;
    while (next < clean.size() && (static_cast<unsigned char>(clean[next]) & 0xC0) == 0x80) ++next;
    if (typedName_.size() + (next - end) > profiles::kLongestName) break;
    typedName_.append(clean, end, next - end);
    end = next;
  }
  showPage(Page::Rename);
}

void ParentsCorner::deleteLastLetter() {
  // A whole character goes, however many bytes it takes.
  while (!typedName_.empty() && (static_cast<unsigned char>(typedName_.back()) & 0xC0) == 0x80)
    typedName_.pop_back();
  if (!typedName_.empty()) typedName_.pop_back();
  showPage(Page::Rename);
}

void ParentsCorner::finishName() {
  profiles::rename(childSlot_, typedName_);
  showPage(Page::Children);
}

void ParentsCorner::drawConfirmRemove(bool again) {
  const auto child = profiles::find(childSlot_);
  if (!child) {
    showPage(Page::Children);
    return;
  }
  const std::string name = profiles::shownName(*child);
  if (!again) {
    addText("Remove " + name + "?", {512, 580}, 44, 0);
    addText(name + "'s coins, trains and learning record", {512, 500}, 26, 0);
    addText("go with them.", {512, 460}, 26, 0);
    addButton(kRemoveTag, {170, 250, 320, 100}, "Remove", kWarningColour,
              [this] { showPage(Page::ConfirmRemoveAgain); });
    addButton(kKeepTag, {534, 250, 320, 100}, "Keep", true, [this] { showPage(Page::Children); });
    return;
  }
  // Asked once more, with the answers the other way round, so a double tap removes nobody.
  addText("Really remove " + name + "?", {512, 580}, 44, 0);
  addText("This cannot be undone.", {512, 500}, 26, 0);
  addButton(kKeepTag, {170, 250, 320, 100}, "Keep", true, [this] { showPage(Page::Children); });
  addButton(kRemoveSureTag, {534, 250, 320, 100}, "Remove for good", kWarningColour, [this] {
    const int playing = profiles::activeSlot();
    if (childSlot_ == playing) {
      // The child playing goes: another takes over, and the hub behind is drawn afresh.
      for (const profiles::Profile& other : profiles::children())
        if (other.slot != childSlot_ && profiles::playAs(other.slot)) break;
      progressReset_ = true;
    }
    profiles::remove(childSlot_);
    showPage(Page::Children);
  });
}

// --- settings ------------------------------------------------------------------------

void ParentsCorner::choose(const settings::ParentSettings& values) {
  settings::save(values);
  applySettings(settings::load());
  refreshPlayClock();
  showPage(Page::Settings);
}

void ParentsCorner::changeVolume(int settings::ParentSettings::*volume, int step,
                                 const char* sample) {
  settings::ParentSettings values = settings::load();
  values.*volume = std::clamp(values.*volume + step, 0, 100);
  choose(values);
  // The music is its own sample; the others play theirs from the start.
  if (!sample) return;
  auto& audio = engine::AudioEngine::instance();
  audio.unloadEffect(sample);
  audio.playEffect(sample);
}

void ParentsCorner::resetProgress() {
  for (const char* key : kProgressKeys) dm_write(key, 0);
  // The journey on its way goes too: its coins would come back at its result.
  resetGameState();
  // Today's play stays counted: a reset is no way round the daily limit.
  refreshPlayClock();
  learning::eraseRecord(learning::localDay(engine::calendarSeconds()));
  refreshPlayClock();
  progressReset_ = true;
  engine::log("the parents reset the progress: coins, trains, first plays, the journey and the "
              "record");
}

} // namespace parents
