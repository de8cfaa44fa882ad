#pragma once
// The parents' corner: a page laid over the hub (or the depot) that a child
// cannot get past. It opens on the gate, a question an adult reads and a small
// child cannot (a number written in words, or a times table), with six
// answers; a wrong one closes it. Behind it are the settings, applied and
// saved at once, the reset of progress behind a second question, and the
// report. While it is open the game's clock stands still, so the hub goes on
// exactly where it was when it closes. Keys do nothing here but type a child's name.
//
// Each page is drawn in a file of its own: corner_gate_page.cpp, corner_settings_page.cpp,
// corner_helps_page.cpp, corner_reset_page.cpp, corner_report_page.cpp and
// corner_children_page.cpp (the children, a child's name, removing a child).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/events.hpp"
#include "engine/node.hpp"
#include "scenes/parents/corner_canvas.hpp"
#include "store/settings.hpp"

namespace parents {

class ParentsCorner : public CornerCanvas {
public:
  enum class Page {
    Gate,
    Settings,
    ConfirmReset,
    Report,
    Children,
    Rename,
    ConfirmRemove,
    ConfirmRemoveAgain,
    Helps
  };

  // Where a typed name shows on the name page.
  static constexpr engine::Rect kNameField{162, 580, 700, 80};

  // The sounds a parent hears while setting the voices' and the effects' volume.
  static constexpr const char* kVoiceSample = "trainGame/music/038.mp3";
  static constexpr const char* kEffectSample = "trainGame/music/star.mp3";

  // Called when the corner closes; true when the progress was reset meanwhile, or another
  // child plays now: the host draws itself afresh from the store.
  using Closed = std::function<void(bool progressReset)>;

  // Opens the gate over the host; the game's clock stops until the corner closes.
  // Nothing happens when a corner is open already.
  static std::shared_ptr<ParentsCorner> open(engine::Node& host, Closed onClosed);
  // The open corner, or none.
  static ParentsCorner* current();

  ~ParentsCorner() override;

  Page page() const { return page_; }
  // The gate's question, its six choices (left to right, top row first) and the right one.
  const std::string& gateQuestion() const { return question_; }
  const std::vector<int>& gateChoices() const { return choices_; }
  int gateAnswer() const { return answer_; }

  void close();

private:
  void showPage(Page page);
  // The language the pages are drawn in: the device's, once the fonts can draw it.
  static std::string drawnLanguage();

  // The gate.
  void drawGate();
  // The settings.
  void drawSettings();
  void changeVolume(int settings::ParentSettings::*volume, int step, const char* sample);
  void choose(const settings::ParentSettings& values);
  // The helps for every child.
  void drawHelps();
  // The reset of progress.
  void drawConfirmReset();
  void resetProgress();
  // The report.
  void drawReport();
  // The children, a child's name, removing a child.
  void drawChildren();
  void playChild(int slot);
  void drawRename();
  void typeName(const std::string& typed);
  void deleteLastLetter();
  void finishName();
  void drawConfirmRemove(bool again);

  Page page_ = Page::Gate;
  std::string question_;
  std::vector<int> choices_;
  int answer_ = 0;
  bool progressReset_ = false;
  // The child whose report, name or removal the page is about.
  int childSlot_ = 1;
  std::string typedName_;
  Page reportFrom_ = Page::Settings;
  bool closed_ = false;
  bool stoppedClock_ = false;
  Closed onClosed_;
  std::shared_ptr<engine::EventListenerTouchOneByOne> listener_;
  std::shared_ptr<engine::EventListenerKeyboard> typing_;
  bool typingName_ = false;
  int frameObserver_ = 0;
};

} // namespace parents
