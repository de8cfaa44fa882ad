#pragma once
// The parents' corner: a page laid over the hub (or the depot) that a child
// cannot get past. It opens on the gate, a question an adult reads and a small
// child cannot (a number written in words, or a times table), with six
// answers; a wrong one closes it. Behind it are the settings, applied and
// saved at once, the reset of progress behind a second question, and the
// report. While it is open the game's clock stands still, so the hub goes on
// exactly where it was when it closes. Keys do nothing here but type a child's name.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/events.hpp"
#include "engine/node.hpp"
#include "store/settings.hpp"

namespace parents {

class ParentsCorner : public engine::Node {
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

  // Tags of the page's buttons (each button's box carries its tag).
  enum Tag {
    kGateChoiceTag = 100, // + 0 to 5
    kCloseTag = 200,
    kMusicDownTag = 210,
    kMusicUpTag,
    kVoiceDownTag,
    kVoiceUpTag,
    kEffectDownTag,
    kEffectUpTag,
    kLanguageTag = 220,  // + FoodLanguage
    kPlayLimitTag = 230, // + index in settings::kPlayLimits
    kReportTag = 240,
    kResetTag,
    kEraseTag,
    kKeepTag,
    kBackTag,
    kPracticeTag = 250, // + settings::Practice
    kChildrenTag = 260,
    kAddChildTag,
    kRemoveTag,     // the first "yes"
    kRemoveSureTag, // the second
    kNameDoneTag,
    kNameDeleteTag,
    kNameSpaceTag,
    kChildPlayTag = 300, // each + the child's slot
    kChildNameTag = 310,
    kChildAnimalTag = 320,
    kChildReportTag = 330,
    kChildRemoveTag = 340,
    kLetterTag = 400, // + 0 to 25, A to Z
    // The helps for every child, on a page of their own.
    kHelpsTag = 500,
    kShowWhatIsSaidTag = 510,     // + 0 off, 1 on
    kPatternsTag = 520,           // + 0 off, 1 on
    kSumsRangeTag = 530,          // + 0 as designed, 1 up to 10, 2 up to 20
    kChildLanguageTag = 540,      // + the language's place in words::languages()
    kFoodSecondLanguageTag = 550, // + the language's place in words::languages()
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
  // The box of a button on the page now, or none.
  engine::NodePtr button(int tag) const;
  // Every line of text on the page now, top to bottom.
  std::vector<std::string> texts() const;
  // The height of the smallest text on the page now (buttons' labels included).
  float smallestTextHeight() const;

  void close();

private:
  struct Button {
    int tag;
    engine::Rect rect;
    std::function<void()> press;
  };

  void drawGate();
  void drawSettings();
  void drawConfirmReset();
  void drawReport();
  void drawChildren();
  void drawRename();
  void drawConfirmRemove(bool again);
  void typeName(const std::string& typed);
  void deleteLastLetter();
  void finishName();
  void playChild(int slot);
  void drawHelps();
  void clearPage();
  void showPage(Page page);

  // The language the pages are drawn in: the device's, once the fonts can draw it.
  static std::string drawnLanguage();
  std::string say(const std::string& id,
                  const std::vector<std::pair<std::string, std::string>>& values = {}) const;
  // Where a point or box drawn for a left-to-right page stands on this page: mirrored in a
  // language read from the right.
  float placedX(float x) const;
  engine::Rect placed(const engine::Rect& rect) const;
  // With `room`, the letters get smaller where the line would be wider (a longer language).
  void addText(const std::string& text, engine::Vec2 at, float height, int align, float room = 0);
  void addButton(int tag, const engine::Rect& rect, const std::string& label, bool chosen,
                 std::function<void()> press);
  void addButton(int tag, const engine::Rect& rect, const std::string& label,
                 engine::Color3B colour, std::function<void()> press);
  void changeVolume(int settings::ParentSettings::*volume, int step, const char* sample);
  void choose(const settings::ParentSettings& values);
  void resetProgress();

  bool onTouchBegan(const engine::Touch& touch);
  void onTouchEnded(const engine::Touch& touch);

  Page page_ = Page::Gate;
  std::string question_;
  std::vector<int> choices_;
  int answer_ = 0;
  std::vector<Button> buttons_;
  std::vector<std::pair<float, std::string>> texts_; // height on the page, text
  float smallestText_ = 0;
  std::string language_ = "en";
  bool mirrored_ = false;
  engine::Vec2 touchStart_;
  int touchId_ = -1;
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
