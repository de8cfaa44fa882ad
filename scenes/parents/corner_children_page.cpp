// The children of the device: each one's play, name, animal, report and removal (asked twice),
// and the page where a parent types a name.

#include <string>
#include <vector>

#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "engine/utf8.hpp"
#include "scenes/common/applied_settings.hpp"
#include "scenes/common/drawn_text.hpp"
#include "scenes/parents/parents_corner.hpp"
#include "scenes/profiles/kemo_profile_scene.hpp"
#include "store/profiles.hpp"

namespace parents {

// Draws the list of children and carries out what a parent does to one of them: play as, rename,
// change the animal, look at the report, remove. A child is known by slot, and the row's press
// leaves that slot in childSlot_ before the rename, report or removal page is shown, since those
// pages take no argument. Changes go to the profiles store first and showPage comes after, so the
// page is drawn from what the store then holds. A typed name waits in typedName_ until finishName.
// When another child takes over the play, progressReset_ is set for the hub behind.
void ParentsCorner::drawChildren() {
  const std::vector<profiles::Profile> children = profiles::children();
  const int playing = profiles::activeSlot();
  addText(say("corner.children"), {512, 715}, 44, 0, kPageRoom);
  float y = 610;
  for (const profiles::Profile& child : children) {
    const int slot = child.slot;
    auto animal = engine::Sprite::create(profiles::picturePath(child.picture));
    if (animal) {
      const engine::Size size = animal->contentSize();
      // Pictures of different sizes all come out 96 high: one 192 high is scaled by 0.5. The check
      // keeps a picture without height from dividing by zero.
      if (size.height > 0) animal->setScale(96 / size.height);
      // The sprite goes on the page directly, so its x is mirrored here by hand.
      animal->setPosition(placedX(95), y);
      addChild(animal, 2);
    }
    const std::string name = profiles::shownNameIn(child, language());
    // The name has the 270 units from 160 to 430, which leaves 10 before the play button at 440; a
    // longer name gets smaller letters.
    addText(name, {160, y}, fittedHeight(name, 30, 430 - 160), -1);
    const bool isPlaying = slot == playing;
    // The tag is built from the slot and not from the row, so a child's buttons keep their tags
    // when a child above is removed. Taking 32 from y centres the 64 high box on the row: 578 to
    // 642 in the first.
    addButton(kChildPlayTag + slot, {440, y - 32, 120, 64},
              say(isPlaying ? "corner.children.playing" : "corner.children.play"), isPlaying,
              [this, slot] { playChild(slot); });
    addButton(kChildNameTag + slot, {570, y - 32, 100, 64}, say("corner.children.name"), false,
              [this, slot] {
                // The name is looked up at the press, not when the row was drawn; a child no
                // longer there starts with an empty name.
                childSlot_ = slot;
                typedName_ = profiles::find(slot) ? profiles::find(slot)->name : std::string();
                showPage(Page::Rename);
              });
    addButton(kChildAnimalTag + slot, {680, y - 32, 100, 64}, say("corner.children.animal"), false,
              [this, slot] {
                // The next animal no other child has.
                const auto now = profiles::find(slot);
                // Starting at step 1 leaves out the animal the child has now, and the remainder
                // wraps past the last picture to 0. The first picture that setPicture accepts ends
                // the search; if it accepts none, the child keeps the old one.
                for (int step = 1; now && step < profiles::kPictureCount; ++step)
                  if (profiles::setPicture(slot, (now->picture + step) % profiles::kPictureCount))
                    break;
                showPage(Page::Children);
              });
    addButton(kChildReportTag + slot, {790, y - 32, 100, 64}, say("corner.report"), false,
              [this, slot] {
                childSlot_ = slot;
                // The report's back button returns to the page kept here.
                reportFrom_ = Page::Children;
                showPage(Page::Report);
              });
    // The last child has no remove button, so a removal begins with another child there to take
    // over.
    if (children.size() > 1)
      addButton(kChildRemoveTag + slot, {900, y - 32, 100, 64}, say("corner.children.remove"),
                kWarningColour, [this, slot] {
                  childSlot_ = slot;
                  showPage(Page::ConfirmRemove);
                });
    y -= 120;
  }
  if (children.size() < static_cast<size_t>(profiles::kMostChildren))
    addButton(kAddChildTag, {60, 60, 280, 80}, say("corner.children.add"), false, [this] {
      profiles::add();
      showPage(Page::Children);
    });
  addButton(kBackTag, {684, 60, 280, 80}, say("corner.back"), false,
            [this] { showPage(Page::Settings); });
}

// Nothing changes when the child is playing already or playAs refuses. Otherwise playAs has to
// come before the settings are loaded, or the language applied would be that of the child before.
void ParentsCorner::playChild(int slot) {
  if (slot == profiles::activeSlot() || !profiles::playAs(slot)) return;
  applySettings(settings::load()); // the child's own language
  // The hub behind is the child's before, with its train and coins: it is drawn afresh.
  progressReset_ = true;
  showPage(Page::Children);
}

// Each key changes typedName_ and shows the page again; the store keeps the old name until the
// done button, so cancelling needs no undoing.
void ParentsCorner::drawRename() {
  const auto child = profiles::find(childSlot_);
  addText(say("corner.name.title",
              {{"animal", profiles::pictureNameIn(child ? child->picture : 0, language())}}),
          {512, 715}, 36, 0, kPageRoom);
  addChild(makeBox(kNameField, kButtonColour), 1);
  // A name in Arabic or Hebrew grows from the right, as it is written.
  const std::string shown = typedName_ + "_";
  // The cursor is measured with the name, and the 36 taken off is the margin of 18 at both ends of
  // the field.
  const float height = fittedHeight(shown, 40, kNameField.size.width - 36);
  if (engine::readsRightToLeft(typedName_))
    addText(shown, {kNameField.maxX() - 18, 620}, height, 1);
  else
    addText(shown, {kNameField.minX() + 18, 620}, height, -1);
  for (int letter = 0; letter < 26; ++letter) {
    // Ten letters to a row, by whole-number division: M is letter 12, so it stands at x 246, y
    // 370. The third row ends with Z at 602, just before the space key at 614.
    const float x = 62 + static_cast<float>(letter % 10) * 92,
                y = 470 - static_cast<float>(letter / 10) * 100;
    addButton(kLetterTag + letter, {x, y - 40, 80, 80},
              std::string(1, static_cast<char>('A' + letter)), false, [this, letter] {
                // The length is counted in bytes, and a key adds one byte, so a name can be filled
                // exactly to the limit.
                if (typedName_.size() >= profiles::kLongestName) return;
                // Capitals begin a name and each word of it; small letters follow.
                const bool wordStart =
                    typedName_.empty() || typedName_.back() == ' ' || typedName_.back() == '-';
                // After "Anna-" the M key adds "M", after "Anna" it adds "m".
                typedName_ += static_cast<char>((wordStart ? 'A' : 'a') + letter);
                showPage(Page::Rename);
              });
  }
  addButton(kNameSpaceTag, {614, 230, 170, 80}, say("corner.name.space"), false, [this] {
    if (!typedName_.empty() && typedName_.back() != ' ') typedName_ += ' ';
    showPage(Page::Rename);
  });
  addButton(kNameDeleteTag, {794, 230, 170, 80}, say("corner.name.delete"), false,
            [this] { deleteLastLetter(); });
  addButton(kNameDoneTag, {372, 60, 280, 80}, say("corner.name.done"), true,
            [this] { finishName(); });
  addButton(kBackTag, {684, 60, 280, 80}, say("corner.name.cancel"), false,
            [this] { showPage(Page::Children); });
}

void ParentsCorner::typeName(const std::string& typed) {
  // Text that arrives while another page is shown is dropped, or it would change typedName_ and
  // throw the parent onto the rename page.
  if (page_ != Page::Rename) return;
  // Whole characters only, as long as they fit the longest name.
  const std::string clean = engine::cleanUtf8(typed);
  size_t end = 0;
  while (end < clean.size()) {
    const size_t next = engine::utf8::letterEnd(clean, end);
    // The first character that does not fit ends the typing, even if a shorter one follows: with
    // two bytes left, a character of three stops it and the rest is dropped.
    if (typedName_.size() + (next - end) > profiles::kLongestName) break;
    typedName_.append(clean, end, next - end);
    end = next;
  }
  showPage(Page::Rename);
}

void ParentsCorner::deleteLastLetter() {
  // A whole character goes, however many bytes it takes.
  engine::utf8::dropLastLetter(typedName_);
  showPage(Page::Rename);
}

// Here the typed name goes to the store, under the slot chosen on the children's page. An empty
// name is passed on as it is.
void ParentsCorner::finishName() {
  profiles::rename(childSlot_, typedName_);
  showPage(Page::Children);
}

// Draws both questions: the first when `again` is false, the last one when it is true. A child who
// is gone by then leads back to the list before anything is drawn.
void ParentsCorner::drawConfirmRemove(bool again) {
  const auto child = profiles::find(childSlot_);
  if (!child) {
    showPage(Page::Children);
    return;
  }
  const std::string name = profiles::shownNameIn(*child, language());
  if (!again) {
    addText(say("corner.remove.ask", {{"name", name}}), {512, 580}, 44, 0, kPageRoom);
    addText(say("corner.remove.what", {{"name", name}}), {512, 500}, 26, 0, kPageRoom);
    addText(say("corner.remove.gone"), {512, 460}, 26, 0, kPageRoom);
    addButton(kRemoveTag, {170, 250, 320, 100}, say("corner.children.remove"), kWarningColour,
              [this] { showPage(Page::ConfirmRemoveAgain); });
    addButton(kKeepTag, {534, 250, 320, 100}, say("corner.remove.keep"), true,
              [this] { showPage(Page::Children); });
    return;
  }
  // Asked once more, with the answers the other way round, so a double tap removes nobody.
  addText(say("corner.remove.again", {{"name", name}}), {512, 580}, 44, 0, kPageRoom);
  addText(say("corner.remove.undone"), {512, 500}, 26, 0, kPageRoom);
  addButton(kKeepTag, {170, 250, 320, 100}, say("corner.remove.keep"), true,
            [this] { showPage(Page::Children); });
  addButton(kRemoveSureTag, {534, 250, 320, 100}, say("corner.remove.for_good"), kWarningColour,
            [this] {
              // The play is handed over before the removal, while the slot leaving is still a
              // valid one to compare with. If playAs refuses one child, the next is tried.
              // Removing a child who is not playing leaves the hub as it is.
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

} // namespace parents
