#pragma once
// The tags of the corner's buttons, on every page (each button's box carries its tag).

namespace parents {

struct CornerTags {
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
};

} // namespace parents
