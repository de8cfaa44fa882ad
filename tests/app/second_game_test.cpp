// A second game started on the saved progress a game already plays on (a second tap on the
// icon, a test run beside a child's game): it says so in the log and in its window, and never
// opens the store, so no journey of the first is lost or paid twice.

#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "app/program.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "harness/harness.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/kv_store.hpp"
#include "store/progress.hpp"

#include <tuple>

namespace {

using testing::HasSubstr;

std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The colour of a design point of a screenshot.
SDL_Color pixelAt(SDL_Surface* frame, int x, int y) {
  SDL_Color colour{};
  const int row = 767 - y;
  const auto* pixels = static_cast<const uint8_t*>(frame->pixels);
  const uint32_t value = *reinterpret_cast<const uint32_t*>(pixels + row * frame->pitch +
                                                            x * frame->format->BytesPerPixel);
  SDL_GetRGB(value, frame->format, &colour.r, &colour.g, &colour.b);
  return colour;
}

// Runs the program headless for half a second on the folder; what it printed and logged.
std::string playOn(const std::filesystem::path& folder, const std::filesystem::path& screenshot,
                   int& status) {
  engine::LogCapture log;
  engine::Director::instance().reset();
  ProgramOptions options;
  options.dataDir = folder.string();
  options.headlessSeconds = 0.5;
  options.screenshot = screenshot.string();
  options.trace = true;
  std::ostringstream out, errors;
  status = runProgram(options, out, errors);
  std::string all = out.str() + errors.str();
  for (const std::string& line : log.lines()) all += line + "\n";
  return all;
}

TEST(SecondGame, OnTheSameFolderIsToldAndNeverOpensTheStore) {
  harness::Game scratch(harness::withoutLaunch());
  const std::filesystem::path folder = scratch.dataDir();
  progress::setMoney(100);
  dm_close();
  const std::filesystem::path store = folder / "dataset.dat";
  const std::string before = contentsOf(store);
  const std::filesystem::path screenshot = folder / "second.png";

  // The first game is another process that holds the folder, as a game playing does.
  int held[2], done[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    std::string why;
    char byte = dm_claimDataFolder(why) ? 'h' : 'x';
    if (write(held[1], &byte, 1) != 1 || read(done[0], &byte, 1) != 1) _exit(2);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(held[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'h');

  int status = -1;
  const std::string second = playOn(folder, screenshot, status);
  EXPECT_EQ(status, 0);
  EXPECT_THAT(second, HasSubstr("another game is already playing on the saved progress in " +
                                folder.string() + " (process " + std::to_string(first) +
                                "): this game does not play on it"));
  EXPECT_THAT(second, HasSubstr("] scene KemoElsewhereScene"));
  EXPECT_THAT(second, testing::Not(HasSubstr("scene KemoChooseScene")));
  EXPECT_EQ(contentsOf(store), before) << "the second game never touched the store";

  // Its window shows two windows: the game in the other one, a grey pause in this one.
  SDL_Surface* frame = IMG_Load(screenshot.c_str());
  ASSERT_TRUE(frame);
  const SDL_Color sky = pixelAt(frame, 20, 20);
  const SDL_Color paused = pixelAt(frame, 600, 300);
  SDL_FreeSurface(frame);
  EXPECT_EQ(std::make_tuple(sky.r, sky.g, sky.b), std::make_tuple(126, 200, 240));
  EXPECT_EQ(std::make_tuple(paused.r, paused.g, paused.b), std::make_tuple(189, 189, 189));

  // Once the first game has ended, a game started on the folder plays on it.
  ASSERT_EQ(write(done[1], "d", 1), 1);
  ASSERT_EQ(waitpid(first, nullptr, 0), first);
  for (int end : {held[0], held[1], done[0], done[1]}) close(end);
  const std::string later = playOn(folder, screenshot, status);
  EXPECT_EQ(status, 0);
  EXPECT_THAT(later, HasSubstr("] scene KemoChooseScene"));
  EXPECT_THAT(later, testing::Not(HasSubstr("already playing")));
  dm_close();
}

} // namespace
