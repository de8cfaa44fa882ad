// The helps for every child: what is said shown, patterns on colours, the sums' range, the
// child's language.

#include <functional>
#include <string>
#include <vector>

#include "engine/text.hpp"
#include "scenes/common/applied_settings.hpp"
#include "scenes/parents/parents_corner.hpp"
#include "words/words.hpp"

namespace parents {

// Shows the parents' settings as rows of buttons, with the present choice lit, and saves a new
// choice at the tap. The two row helpers differ in layout but share one path: a press loads the
// settings, lets the choice's own function change its field, saves, applies what is loaded back
// and shows the page again. Nothing is held on the page between taps, so what is lit comes from
// the settings and words at each drawing.
void ParentsCorner::drawHelps() {
  const settings::ParentSettings values = settings::load();
  addText(say("corner.helps.title"), {512, 700}, 40, 0, kPageRoom);

  // Each help is a row of choices; the chosen one is lit, a tap saves and applies it.
  struct Choice {
    std::string label;
    bool chosen;
    // Changes its own field in the settings it is given and leaves loading and saving to the row.
    std::function<void(settings::ParentSettings&)> set;
  };
  auto row = [this](const char* title, const char* note, float y, int firstTag,
                    const std::vector<Choice>& choices) {
    // Three choices need the room of their longer words ("as designed").
    const bool three = choices.size() > 2;
    // Three buttons start at 330, 560 and 790 and end at 1005; two start at 460 and 625 and end at
    // 775. The title and note get what is left of them, less a gap of 10.
    const float width = three ? 215 : 150, left = three ? 330 : 460;
    addText(say(title), {60, y}, 30, -1, left - 60 - 10);
    addText(say(note), {60, y - 40}, 18, -1, left - 60 - 10);
    for (size_t i = 0; i < choices.size(); ++i) {
      // Copied into the press, because the list of choices is gone by the time a finger comes
      // down.
      const auto set = choices[i].set;
      addButton(firstTag + static_cast<int>(i),
                {left + static_cast<float>(i) * (width + 15), y - 45, width, 90}, choices[i].label,
                choices[i].chosen, [this, set] {
                  // Loaded again at the tap and not taken from `values`, so a setting changed
                  // since the drawing is not written back to its old state.
                  settings::ParentSettings changed = settings::load();
                  set(changed);
                  settings::save(changed);
                  applySettings(settings::load());
                  showPage(Page::Helps);
                });
    }
  };
  const std::string off = say("corner.off"), on = say("corner.on");
  // The order in the list gives the tags: off has the first tag of the row, on the one after it.
  row("corner.helps.said", "corner.helps.said_note", 600, kShowWhatIsSaidTag,
      {{off, !values.showWhatIsSaid, [](auto& v) { v.showWhatIsSaid = false; }},
       {on, values.showWhatIsSaid, [](auto& v) { v.showWhatIsSaid = true; }}});
  row("corner.helps.patterns", "corner.helps.patterns_note", 490, kPatternsTag,
      {{off, !values.patternsOnColours, [](auto& v) { v.patternsOnColours = false; }},
       {on, values.patternsOnColours, [](auto& v) { v.patternsOnColours = true; }}});
  using settings::SumsRange;
  // `values` may be held by reference as this runs during the drawing only; the inner function
  // outlives it and so keeps its own copy of the range.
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
        // The languages share the width from 330 to 1004, so more of them make narrower buttons.
        // Four would get 160.5 each, with 8 between them, and end at 996.
        const float width = (1004 - kLeft) / static_cast<float>(languages.size()) - kGap;
        for (size_t i = 0; i < languages.size(); ++i) {
          const std::string code = languages[i];
          // A name the fonts cannot draw yet (a page still fetching them) shows as its code.
          const std::string name = words::textIn("language.name", code);
          // The tag follows the language's place in words::languages(), so a new order there moves
          // the tags too.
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
                // The device's own language is kept as 0 and not as its number. The lit button is
                // found from words::language(), so it does not depend on which of the two was
                // stored.
                changed.language =
                    code == words::deviceLanguage() ? 0 : words::languageNumber(code);
              });
  languageRow("corner.helps.food_second", "corner.helps.food_second_note", 170,
              kFoodSecondLanguageTag, settings::foodSecondLanguageOf(values),
              [](settings::ParentSettings& changed, const std::string& code) {
                // Here 0 stands for "zh", whatever the device speaks, unlike the row above. The
                // lit button comes from foodSecondLanguageOf, which gives a code and not the
                // stored number.
                changed.foodSecondLanguage = code == "zh" ? 0 : words::languageNumber(code);
              });

  addButton(kBackTag, {382, 30, 260, 76}, say("corner.back"), false,
            [this] { showPage(Page::Settings); });
}

} // namespace parents
