// The settings: the volumes, the food game's language, the daily limit, the practice, and the
// ways to the helps, the children, the report and the reset.

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/audio.hpp"
#include "engine/text.hpp"
#include "scenes/common/applied_settings.hpp"
#include "scenes/journey/play_clock.hpp"
#include "scenes/parents/parents_corner.hpp"
#include "store/profiles.hpp"
#include "words/words.hpp"

namespace parents {

namespace {

constexpr int kVolumeStep = 10;

// The minutes of the day's play so far, for the settings page.
std::string minutesPlayedToday() {
  // A part minute rounds to the nearest whole one: 100 seconds are 1.67 minutes and show as 2,
  // while 20 seconds show as 0.
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", journey::playedTodaySeconds() / 60);
  return text;
}

std::string percent(int value) { return std::to_string(value) + " %"; }

} // namespace

void ParentsCorner::drawSettings() {
  // One reading of the store serves the whole drawing. The buttons that change a setting do not
  // reuse it: they load again when pressed.
  const settings::ParentSettings values = settings::load();
  // Between the helps' button and the children's.
  addText(say("corner.title"), {512, 715}, 44, 0, 2 * (512 - 274) - 20);
  addButton(kChildrenTag, {800, 688, 190, 56}, say("corner.children"), false,
            [this] { showPage(Page::Children); });
  // With a single child there is nobody to tell apart, so the line is left out.
  if (profiles::children().size() > 1)
    addText(
        say("corner.playing", {{"name", profiles::shownNameIn(profiles::playing(), language())}}),
        {70, 675}, 22, -1);

  // One row of the volume table. The pointer to member lets one loop and one changeVolume serve
  // all three settings; a null sample means nothing is played after a change.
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
  // Every row takes its own height off y: the volumes stand at 620, 540 and 460, the language at
  // 380, the daily limit at 300, the minutes at 230 and the practice at 172. The practice buttons
  // reach down to 148 and the bottom buttons up to 140, so one more row fits only if these steps
  // shrink.
  float y = 620;
  for (const VolumeRow& row : rows) {
    addText(say(row.line), {70, y}, 28, -1, 500 - 70 - 10);
    // The handler holds a copy of row, because the table is gone by the time the button is
    // pressed.
    addButton(row.downTag, {500, y - 30, 90, 60}, "-", false,
              [this, row] { changeVolume(row.volume, -kVolumeStep, row.sample); });
    addText(percent(values.*row.volume), {660, y}, 30, 0);
    // The up tag is the down tag plus one, so each pair must stay side by side in CornerTags.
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
    // A name the fonts cannot draw gives way to the bare language code.
    const std::string name = words::textIn("language.name", code);
    return engine::canDraw(name) ? name : code;
  };
  const std::string languageNames[] = {nameOf(words::language()),
                                       nameOf(settings::foodSecondLanguageOf(values)),
                                       say("corner.food.both")};
  for (int i = 0; i < 3; ++i) {
    const settings::FoodLanguage language = languages[i];
    // The tag comes from the enum's value but the label from the loop's index, so languages and
    // languageNames must keep the same order.
    addButton(kLanguageTag + static_cast<int>(language),
              {460 + static_cast<float>(i) * 175, y - 30, 160, 60}, languageNames[i],
              values.foodLanguage == language, [this, language] {
                // One field changes on a fresh copy from the store, so the other settings are
                // saved as they stand now.
                settings::ParentSettings changed = settings::load();
                changed.foodLanguage = language;
                choose(changed);
              });
  }
  y -= 80;

  addText(say("corner.daily"), {70, y}, 28, -1, 440 - 70 - 10);
  for (size_t i = 0; i < std::size(settings::kPlayLimits); ++i) {
    // A limit of 0 is the off choice and gets words instead of a number. The tag counts places in
    // the list, not minutes.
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

  // Both fields are set before showPage, because it draws the report page at once.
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

// Saves, then applies what the store gives back rather than the values passed in. The page is
// drawn last, so its percentages and chosen buttons show the new state.
void ParentsCorner::choose(const settings::ParentSettings& values) {
  settings::save(values);
  applySettings(settings::load());
  journey::refreshPlayClock();
  showPage(Page::Settings);
}

// Moves one volume by step and keeps it within 0 to 100: 95 plus 10 stops at 100, and the next
// step down gives 90. At either end the settings are still saved and the sample still plays.
void ParentsCorner::changeVolume(int settings::ParentSettings::*volume, int step,
                                 const char* sample) {
  settings::ParentSettings values = settings::load();
  values.*volume = std::clamp(values.*volume + step, 0, 100);
  // This comes before the sample, so the new settings are already applied when the parent hears
  // it.
  choose(values);
  // The music is its own sample; the others play theirs from the start.
  if (!sample) return;
  auto& audio = engine::AudioEngine::instance();
  audio.unloadEffect(sample);
  audio.playEffect(sample);
}

} // namespace parents
