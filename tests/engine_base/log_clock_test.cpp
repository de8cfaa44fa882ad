/*
 * These tests exercise the engine's log capture, calendar clock and path lookup through their
 * public calls. The stderr switch, the calendar source and the asset root are global to the
 * process, so each is put back before its test ends and later tests start from the usual state.
 */
#include <gtest/gtest.h>

#include "engine/clock.hpp"
#include "engine/file_utils.hpp"
#include "engine/log.hpp"

namespace {

TEST(Log, CaptureSeesFormattedLinesWhileItLives) {
  engine::setLogToStderr(false);
  {
    engine::LogCapture capture;
    engine::log("image not found :%s", "trainGame/x.png");
    engine::log("%d coins", 250);
    EXPECT_TRUE(capture.contains("image not found :trainGame/x.png"));
    EXPECT_EQ(capture.count("coins"), 1u);
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[1], "250 coins");
  }
  // A new capture holds none of the lines logged while the earlier one lived.
  engine::LogCapture later;
  EXPECT_TRUE(later.lines().empty());
  engine::setLogToStderr(true);
}

TEST(Clock, CalendarSecondsSourceIsInjectableAndRestorable) {
  engine::setCalendarSecondsSource([] { return int64_t{1700000000}; });
  EXPECT_EQ(engine::calendarSeconds(), 1700000000);
  // An empty source brings back the real clock.
  engine::setCalendarSecondsSource({});
  EXPECT_GT(engine::calendarSeconds(), 1700000000);
}

TEST(FileUtils, RelativeAssetPathsResolveUnderTheRoot) {
  auto& files = engine::FileUtils::instance();
  const std::string savedRoot = files.assetRoot();
  files.setAssetRoot("/art");
  EXPECT_EQ(files.fullPathForFilename("trainGame/a.png"), "/art/trainGame/a.png");
  EXPECT_EQ(files.fullPathForFilename("/abs/b.png"), "/abs/b.png");
  files.setWritablePath("/data/dir///");
  EXPECT_EQ(files.writablePath(), "/data/dir");
  files.setAssetRoot(savedRoot);
}

} // namespace
