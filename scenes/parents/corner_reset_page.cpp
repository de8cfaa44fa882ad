// The reset of progress, behind a second question.

#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "scenes/journey/play_clock.hpp"
#include "scenes/parents/parents_corner.hpp"
#include "store/game_state.hpp"
#include "store/learning_record.hpp"
#include "store/profiles.hpp"
#include "store/progress.hpp"

namespace parents {

void ParentsCorner::drawConfirmReset() {
  // With brothers and sisters, only the child playing is reset: the page says whose.
  addText(profiles::children().size() > 1
              ? say("corner.reset.child",
                    {{"name", profiles::shownNameIn(profiles::playing(), language())}})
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

void ParentsCorner::resetProgress() {
  progress::eraseProgress();
  // The journey on its way goes too: its coins would come back at its result.
  resetGameState();
  // Today's play stays counted: a reset is no way round the daily limit.
  journey::refreshPlayClock();
  learning::eraseRecord(learning::localDay(engine::calendarSeconds()));
  journey::refreshPlayClock();
  progressReset_ = true;
  engine::log("the parents reset the progress: coins, trains, first plays, the journey and the "
              "record");
}

} // namespace parents
