// A whole journey played by the simulated child on a device in another language: every
// request it hears comes from that language's folder, and the journey checks out as in
// English, with nothing missing logged.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

class JourneyInALanguage : public testing::TestWithParam<const char*> {};

TEST_P(JourneyInALanguage, TheSimulatedChildHearsEveryRequestAndTheJourneyChecksOut) {
  const fs::path scratch =
      fs::temp_directory_path() / ("journey-language-" + std::to_string(getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch / "data");
  // The device's locale as gettext reads it; the rest of the environment as it is.
  std::vector<std::string> environment = {std::string("LANG=") + GetParam()};
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    for (const char* replaced : {"LANG=", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE="})
      if (entry.rfind(replaced, 0) == 0) goto next;
    environment.push_back(entry);
  next:;
  }
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // At four times the game's speed: the same journey, a quarter of its frames.
  std::vector<std::string> words = {
      TRAIN_GAME_PROGRAM,   "--headless", "900",
      "--autoplay=speed=4", "--data",     (scratch / "data").string()};
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string errPath = (scratch / "err.txt").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
    int waited = 0;
    if (waitpid(pid, &waited, 0) == pid && WIFEXITED(waited)) status = WEXITSTATUS(waited);
  }
  posix_spawn_file_actions_destroy(&files);
  std::stringstream err;
  err << std::ifstream(errPath).rdbuf();
  fs::remove_all(scratch);
  EXPECT_EQ(status, 0) << err.str();
  for (const char* never : {"words: ", "no voice", "cannot load", "not found"})
    EXPECT_EQ(err.str().find(never), std::string::npos) << never << "\n" << err.str();
}

// Every language of the game but English, whose journeys the autoplay tests play.
INSTANTIATE_TEST_SUITE_P(Languages, JourneyInALanguage,
                         testing::Values("zh_CN.UTF-8", "es_ES.UTF-8", "fr_FR.UTF-8", "ar_EG.UTF-8",
                                         "hi_IN.UTF-8"),
                         [](const auto& row) { return std::string(row.param).substr(0, 2); });

} // namespace
