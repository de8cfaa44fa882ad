/*
 * Checks how the parents' settings are saved and loaded, which values are clamped or replaced by a
 * default, and what is logged about them. They live in the table parents_setting, beside the varb
 * rows of the game. To plant an odd value a test first saves, because an SQL update changes only
 * rows that exist, then alters the row with execOnFile and loads again. The captured log shows
 * whether the oddity was told, and how often.
 */
#include "store/settings.hpp"
#include "store_fixture.hpp"

namespace {

using SettingsTest = StoreTest;
using settings::FoodLanguage;
using settings::ParentSettings;

TEST_F(SettingsTest, AStoreFromBeforeTheCornerGivesTheDefaultsQuietly) {
  // Runs before dm_init, so the store opens a file that already has varb but no parents_setting.
  execOnFile("create table varb(key text primary key,value text);"
             "insert into varb values('money','12');");
  dm_init();
  EXPECT_EQ(settings::load(), ParentSettings{});
  // Comparing with ParentSettings{} would follow a changed default unnoticed, so several defaults
  // are also pinned by value.
  EXPECT_EQ(settings::load().foodLanguage, FoodLanguage::Both);
  EXPECT_EQ(settings::load().playLimitMinutes, 0);
  // What is said is only heard, colours carry patterns, the sums are the game's own.
  EXPECT_FALSE(settings::showWhatIsSaid());
  EXPECT_TRUE(settings::patternsOnColours());
  EXPECT_EQ(settings::sumsRange(), settings::SumsRange::AsDesigned);
  EXPECT_TRUE(logged.lines().empty());
  // Reading made no table: an older build sees the file exactly as it left it.
  EXPECT_TRUE(queryFile("select name from sqlite_master where name='parents_setting'").empty());
}

TEST_F(SettingsTest, SavedSettingsSurviveARestartBesideTheCoins) {
  dm_init();
  dm_write("money", 300);
  // Music at 20 against a default of 100, 45 minutes against 0 and both switches turned round: a
  // field lost in saving or loading would come back as its default and fail the comparison.
  const ParentSettings chosen{.musicVolume = 20,
                              .voiceVolume = 85,
                              .effectVolume = 0,
                              .foodLanguage = FoodLanguage::Chinese,
                              .playLimitMinutes = 45,
                              .showWhatIsSaid = true,
                              .patternsOnColours = false,
                              .sumsRange = settings::SumsRange::UpTo20};
  ASSERT_TRUE(settings::save(chosen));
  reopen();
  EXPECT_EQ(settings::load(), chosen);
  EXPECT_EQ(dm_readint("money"), 300);
  EXPECT_EQ(queryFile("select value from varb where key='money'"),
            (std::vector<std::vector<std::string>>{{"300"}}));
}

TEST_F(SettingsTest, StoredValuesOutOfRangeAreClampedAndLogged) {
  struct Case {
    const char* key;
    const char* stored;
    ParentSettings expected;
  };
  // Volumes go to the nearer end of 0 to 100, while an unknown choice falls back to its default:
  // foodLanguage 7 gives Both, not the last language. Minutes go down to a step (20 to 15) and
  // stop at 60. The 64-bit extremes catch a value narrowed to int before the range check:
  // 9223372036854775807 would turn into -1 and give 0 instead of 60.
  const Case cases[] = {
      {"musicVolume", "150", {.musicVolume = 100}},
      {"voiceVolume", "-3", {.voiceVolume = 0}},
      {"effectVolume", "101", {.effectVolume = 100}},
      {"foodLanguage", "7", {.foodLanguage = FoodLanguage::Both}},
      {"foodLanguage", "-1", {.foodLanguage = FoodLanguage::Both}},
      {"playLimitMinutes", "20", {.playLimitMinutes = 15}},
      {"playLimitMinutes", "200", {.playLimitMinutes = 60}},
      {"playLimitMinutes", "-5", {.playLimitMinutes = 0}},
      {"playLimitMinutes", "99999999999", {.playLimitMinutes = 60}},
      {"playLimitMinutes", "9223372036854775807", {.playLimitMinutes = 60}},
      {"playLimitMinutes", "-9223372036854775808", {.playLimitMinutes = 0}},
      {"showWhatIsSaid", "2", {.showWhatIsSaid = false}},
      {"patternsOnColours", "-1", {.patternsOnColours = true}},
      {"sumsRange", "15", {.sumsRange = settings::SumsRange::AsDesigned}},
      {"sumsRange", "-10", {.sumsRange = settings::SumsRange::AsDesigned}},
      {"foodSecondLanguage", "-6", {.foodSecondLanguage = 0}},
      {"foodSecondLanguage", "19683", {.foodSecondLanguage = 0}},
  };
  dm_init();
  ASSERT_TRUE(settings::save({}));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    // Puts the row changed by the previous case back to its default, so the whole struct can be
    // compared with only one field odd.
    ASSERT_TRUE(settings::save({}));
    execOnFile(std::string("update parents_setting set value=") + c.stored + " where key='" +
               c.key + "'");
    // Drops earlier lines, so the message checked below comes from this load. It must name the
    // stored value, not the clamped one.
    logged.clear();
    EXPECT_EQ(settings::load(), c.expected);
    EXPECT_TRUE(logged.contains(std::string("parents' setting ") + c.key + " = " + c.stored +
                                " is out of range"));
  }
}

// The settings are read at every scene: an odd value is told once a run, not at each read.
TEST_F(SettingsTest, AnOutOfRangeValueIsLoggedOnceHoweverOftenItIsRead) {
  dm_init();
  ASSERT_TRUE(settings::save({}));
  execOnFile("update parents_setting set value=77 where key='effectVolume'");
  logged.clear();
  for (int read = 0; read < 3; ++read) EXPECT_EQ(settings::load().effectVolume, 77);
  // The store stays open between the two updates, so going from 77 to 0 also shows that load reads
  // the row anew each time.
  execOnFile("update parents_setting set value=-7 where key='effectVolume'");
  for (int read = 0; read < 3; ++read) EXPECT_EQ(settings::load().effectVolume, 0);
  EXPECT_EQ(logged.count("parents' setting effectVolume = -7 is out of range"), 1u);
  // One line in all: three loads of -7 told it once, and 77, being in range, was not told.
  EXPECT_EQ(logged.lines().size(), 1u);
}

TEST_F(SettingsTest, AStoredTextInsteadOfANumberGivesThatDefault) {
  dm_init();
  ASSERT_TRUE(settings::save({.musicVolume = 40, .voiceVolume = 30}));
  execOnFile("update parents_setting set value='loud' where key='musicVolume'");
  const ParentSettings loaded = settings::load();
  // The default, not the 0 that SQLite makes of such a text when asked for a number. The voice
  // volume beside it keeps its 30, so one bad row does not reset the rest.
  EXPECT_EQ(loaded.musicVolume, 100);
  EXPECT_EQ(loaded.voiceVolume, 30);
  EXPECT_TRUE(logged.contains("parents' setting musicVolume holds no number"));
}

TEST_F(SettingsTest, AValueThatIsNoNumberIsLoggedOnceAndJunkRowsAreNotRead) {
  dm_init();
  ASSERT_TRUE(settings::save({.voiceVolume = 30}));
  // The recursive query counts i from 1 to 5 and adds the rows junk1 to junk5, whose keys belong
  // to no setting.
  execOnFile("update parents_setting set value='quiet' where key='voiceVolume';"
             "with recursive n(i) as (select 1 union all select i+1 from n where i<5) "
             "insert into parents_setting select 'junk'||i,'x' from n");
  logged.clear();
  for (int read = 0; read < 3; ++read) EXPECT_EQ(settings::load().voiceVolume, 100);
  execOnFile("update parents_setting set value='soft' where key='voiceVolume'");
  for (int read = 0; read < 3; ++read) EXPECT_EQ(settings::load().voiceVolume, 100);
  // Once for 'quiet' and once for 'soft': a changed text is told again, a repeated read is not, or
  // there would be six.
  EXPECT_EQ(logged.count("parents' setting voiceVolume holds no number"), 2u);
  EXPECT_EQ(logged.count("junk"), 0u);
}

// A few minutes a parent (or an older build) set never become no limit at all.
TEST_F(SettingsTest, AShortDailyLimitIsKeptAsSet) {
  dm_init();
  // All below 15, so the rounding that takes 20 down to 15 would turn each into 0, which means no
  // limit.
  for (const int minutes : {1, 5, 7}) {
    SCOPED_TRACE(minutes);
    ASSERT_TRUE(settings::save({}));
    execOnFile("update parents_setting set value=" + std::to_string(minutes) +
               " where key='playLimitMinutes'");
    EXPECT_EQ(settings::load().playLimitMinutes, minutes);
  }
}

TEST_F(SettingsTest, SavingClampsFirst) {
  dm_init();
  // save succeeds although it changes both values: 400 is stored as 100 and 31 as 30. The log
  // names the 400 that was asked for.
  ASSERT_TRUE(settings::save({.musicVolume = 400, .playLimitMinutes = 31}));
  EXPECT_TRUE(logged.contains("parents' setting musicVolume = 400 is out of range (when saving)"));
  const ParentSettings loaded = settings::load();
  EXPECT_EQ(loaded.musicVolume, 100);
  EXPECT_EQ(loaded.playLimitMinutes, 30);
}

TEST_F(SettingsTest, TheFoodLanguageFollowsTheChoiceOrTheGamesOwnDraw) {
  dm_init();
  struct Case {
    FoodLanguage language;
    int drawn;
    int expected;
  };
  // 0 stands for English and 1 for Chinese. Both passes the draw through, and a fixed language
  // overrides it: English with 1 drawn still gives 0.
  const Case cases[] = {
      {FoodLanguage::Both, 0, 0},    {FoodLanguage::Both, 1, 1},    {FoodLanguage::English, 1, 0},
      {FoodLanguage::English, 0, 0}, {FoodLanguage::Chinese, 0, 1}, {FoodLanguage::Chinese, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(settings::foodLanguageName(c.language)) + " drawn " +
                 std::to_string(c.drawn));
    ASSERT_TRUE(settings::save({.foodLanguage = c.language}));
    EXPECT_EQ(settings::foodLanguageFor(c.drawn), c.expected);
  }
}

TEST_F(SettingsTest, WithTheStoreClosedTheDefaultsHoldAndNothingIsSaved) {
  // No dm_init here: the fixture's constructor leaves the store closed. The default language is
  // Both, so foodLanguageFor hands back the 1 it was given.
  EXPECT_EQ(settings::load(), ParentSettings{});
  EXPECT_FALSE(settings::save({.musicVolume = 10}));
  EXPECT_EQ(settings::foodLanguageFor(1), 1);
}

} // namespace
