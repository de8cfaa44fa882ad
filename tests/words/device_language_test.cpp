// The language a device asks for, read from its locale as gettext reads it, and matched
// against the game's catalogues.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "words/words.hpp"

namespace {

TEST(DeviceLanguage, TheDeviceLocaleChoosesAmongTheGamesLanguages) {
  struct Case {
    std::vector<std::string> locales;
    const char* chosen;
  };
  const Case cases[] = {
      {{"fr_FR.UTF-8"}, "fr"}, {{"zh-Hans-CN"}, "zh"},
      {{"zh_TW.UTF-8"}, "zh"}, {{"AR_EG"}, "ar"},
      {{"hi_IN@latin"}, "hi"}, {{"pt_BR", "es_MX"}, "es"},
      {{"de_DE", "nl"}, "en"}, {{}, "en"},
      {{"", "_fr"}, "en"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(words::languageFor(c.locales), c.chosen)
        << (c.locales.empty() ? "(none)" : c.locales.front());
  }
}

// The environment as gettext reads it, put back as it was after each case.
TEST(DeviceLanguage, TheDeviceLocalesAreReadAsGettextReadsThem) {
  struct Case {
    const char *all, *messages, *lang, *language;
    std::vector<std::string> locales;
  };
  const Case cases[] = {
      {nullptr, nullptr, "fr_FR.UTF-8", nullptr, {"fr_FR.UTF-8"}},
      {nullptr, nullptr, "en_GB.UTF-8", "ar:fr", {"ar", "fr", "en_GB.UTF-8"}},
      {"es_ES", nullptr, "fr_FR", nullptr, {"es_ES"}},
      {nullptr, "hi_IN", "fr_FR", nullptr, {"hi_IN"}},
      // A plain C locale is no language: gettext then ignores LANGUAGE too.
      {nullptr, nullptr, "C.UTF-8", "fr", {}},
      {nullptr, nullptr, "POSIX", nullptr, {}},
      {nullptr, nullptr, nullptr, "fr", {}},
  };
  const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : names)
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
  for (const Case& c : cases) {
    const char* const values[] = {c.all, c.messages, c.lang, c.language};
    for (int i = 0; i < 4; ++i) {
      if (values[i])
        setenv(names[i], values[i], 1);
      else
        unsetenv(names[i]);
    }
    EXPECT_EQ(words::deviceLocales(), c.locales) << (c.lang ? c.lang : "(no LANG)");
  }
  for (const char* name : names) unsetenv(name);
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

} // namespace
