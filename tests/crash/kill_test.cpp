// Kills a process that is saving progress, at random moments, hundreds of times, the way a
// tablet's battery or the system's memory killer would, and checks after every kill that the
// saved progress is sound: the file passes SQLite's integrity check, every write the process
// had finished is there (or the one it was making), and the money never goes backwards.
// A quarter of the kills come during a first start, while the store is being made. The
// writer keeps two children and hands over between them now and then: each child's file
// must hold exactly that child's writes, never a brother's coins.
//
// CRASH_KILLS=N in the environment sets the number of kills (300 by default), CRASH_SEED the
// seed of the test's choices, so a failure can be played again.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <poll.h>
#include <random>
#include <sched.h>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

unsigned long environmentNumber(const char* name, unsigned long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

// The writer process and the lines it has said so far.
class Writer {
public:
  Writer(const fs::path& dir, uint32_t seed) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(pipeEnds[1], STDOUT_FILENO);
      close(pipeEnds[0]);
      close(pipeEnds[1]);
      const std::string seedText = std::to_string(seed);
      execl(CRASH_STORE_WRITER, CRASH_STORE_WRITER, dir.c_str(), seedText.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipeEnds[1]);
    out_ = pipeEnds[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
  }
  ~Writer() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  bool started() const { return pid_ > 0 && out_ >= 0; }

  // Takes what has arrived without waiting. False once the writer has closed its end.
  bool collect() {
    char chunk[4096];
    for (;;) {
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n > 0) {
        pending_.append(chunk, static_cast<size_t>(n));
        continue;
      }
      if (n == 0) return false;
      return errno == EAGAIN || errno == EINTR;
    }
  }

  // Whole lines that arrived since the last call.
  std::vector<std::string> takeLines() {
    std::vector<std::string> lines;
    size_t end;
    while ((end = pending_.find('\n')) != std::string::npos) {
      lines.push_back(pending_.substr(0, end));
      pending_.erase(0, end + 1);
    }
    return lines;
  }

  // Kills the writer and gathers everything it said before it died. Returns its wait status.
  int killAndDrain() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    while (collect()) {
    }
    return status;
  }

private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
};

// What the test knows the store must hold.
struct Expected {
  std::map<std::string, std::string> done; // the last finished write of each key
  std::optional<std::pair<std::string, std::string>> inFlight;
  long long money = 0; // the money of the last finished write
};

// The two children of the writer, by slot, and their files.
constexpr int kChildren = 2;
const char* const kChildFiles[kChildren + 1] = {"", "dataset.dat", "dataset-2.dat"};

struct Device {
  Expected children[kChildren + 1];
  int playing = 1;
};

struct Tally {
  int switches = 0;
  int kills = 0;
  int firstStarts = 0;
  int tablesMade = 0; // starts that found a file without its table, left by a kill
  int writesDone = 0;
};

std::string describe(const std::string& line, const std::string& seedNote) {
  return "writer said \"" + line.substr(0, 120) + "\"" + seedNote;
}

// Reads a line of the writer's and checks it against what is known.
void follow(const std::string& line, Device& device, Tally& tally, const std::string& seedNote) {
  std::istringstream words(line);
  std::string word;
  words >> word;
  Expected& expected = device.children[device.playing];
  if (word == "playing") {
    int slot = 0;
    words >> slot;
    ASSERT_TRUE(slot >= 1 && slot <= kChildren) << describe(line, seedNote);
    device.playing = slot;
    ++tally.switches;
    // The other child's store holds that child's money, whatever the one before had.
    const long long money = std::stoll(line.substr(line.find('=') + 1));
    ASSERT_EQ(money, device.children[slot].money) << describe(line, seedNote);
  } else if (word == "added") {
    return;
  } else if (word == "doing" || word == "done") {
    std::string key, value;
    words >> key >> value;
    if (word == "doing" && (key == "add" || key == "play")) return;
    if (word == "doing") {
      expected.inFlight = {{key, value}};
      return;
    }
    ASSERT_TRUE(expected.inFlight && expected.inFlight->first == key &&
                expected.inFlight->second == value)
        << describe(line, seedNote);
    expected.inFlight.reset();
    expected.done[key] = value;
    ++tally.writesDone;
    if (key == "money") {
      const long long money = std::stoll(value);
      ASSERT_GT(money, expected.money) << describe(line, seedNote);
      expected.money = money;
    }
  } else if (word == "opened") {
    // money=N: the store hands back what it holds, never less than the last finished write.
    const long long money = std::stoll(line.substr(line.find('=') + 1));
    ASSERT_EQ(money, expected.money) << describe(line, seedNote);
  } else if (word == "log") {
    if (line.find("had no table varb") != std::string::npos) {
      ++tally.tablesMade;
      return;
    }
    if (line.find("plays now") != std::string::npos ||
        line.find("a new child") != std::string::npos)
      return;
    FAIL() << "the store complained: " << describe(line, seedNote);
  } else if (word == "lost") {
    FAIL() << describe(line, seedNote);
  } else {
    ASSERT_EQ(word, "starting") << describe(line, seedNote);
  }
}

using Rows = std::vector<std::vector<std::string>>;

Rows query(sqlite3* db, const char* sql) {
  Rows rows;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    rows.push_back({std::string("error: ") + sqlite3_errmsg(db)});
    return rows;
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      row.emplace_back(text ? text : "<null>");
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(statement);
  return rows;
}

// The file after a kill, opened as the next start would open it (a hot journal is rolled back).
void checkFile(const fs::path& store, Expected& expected, const std::string& seedNote) {
  if (!fs::exists(store)) {
    ASSERT_TRUE(expected.done.empty()) << "the file is gone" << seedNote;
    expected.inFlight.reset();
    return;
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(query(db, "pragma integrity_check"), (Rows{{"ok"}})) << seedNote;
  std::map<std::string, std::string> stored;
  const bool hasTable = !query(db, "select 1 from sqlite_master where name='varb'").empty();
  if (hasTable)
    for (const auto& row : query(db, "select key, value from varb")) {
      ASSERT_EQ(row.size(), 2u) << row.front() << seedNote;
      stored[row[0]] = row[1];
    }
  sqlite3_close(db);

  for (const auto& [key, value] : expected.done) {
    const bool isInFlight = expected.inFlight && expected.inFlight->first == key;
    const auto found = stored.find(key);
    ASSERT_NE(found, stored.end()) << "a finished write of " << key << " is lost" << seedNote;
    EXPECT_TRUE(found->second == value ||
                (isInFlight && found->second == expected.inFlight->second))
        << key << " holds " << found->second.substr(0, 40) << ", last written "
        << value.substr(0, 40) << seedNote;
  }
  // Whatever the file holds was written at some time: a key nobody finished is the one in flight.
  for (const auto& [key, value] : stored) {
    if (expected.done.count(key)) continue;
    EXPECT_TRUE(expected.inFlight && expected.inFlight->first == key &&
                expected.inFlight->second == value)
        << "unexpected " << key << seedNote;
  }
  // The write in flight either made it whole or not at all; from here on it is known which.
  if (expected.inFlight) {
    const auto& [key, value] = *expected.inFlight;
    if (stored.count(key) && stored[key] == value) {
      expected.done[key] = value;
      if (key == "money") expected.money = std::stoll(value);
    }
    expected.inFlight.reset();
  }
}

TEST(KillTest, SavedProgressSurvivesKillsAtRandomMoments) {
  const auto kills = static_cast<int>(environmentNumber("CRASH_KILLS", 300));
  const auto seed = static_cast<uint32_t>(environmentNumber("CRASH_SEED", 20261223));
  const std::string seedNote = " (CRASH_SEED=" + std::to_string(seed) + ")";
  std::mt19937 random(seed);

  std::string pattern = (fs::temp_directory_path() / "train-kill-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path base = pattern;
  const fs::path dir = base / "data";

  Device device;
  Tally tally;
  // How many looks at the pipe one line of the writer takes, measured as it runs: the kills
  // are spread over a few lines' time without reading any clock.
  double looksPerLine = 200;
  long long looks = 0;
  long long linesSeen = 0;

  for (int round = 0; round < kills && !HasFatalFailure(); ++round) {
    const bool firstStart = round % 4 == 0;
    // Every start plays as the first child until the writer hands over.
    device.playing = 1;
    if (firstStart) {
      fs::remove_all(dir);
      device = Device{};
      ++tally.firstStarts;
    }
    // A first start is killed from its first line on; other runs after a few writes.
    const size_t killAfterLine = firstStart ? 0 : random() % 16;
    const auto extraLooks =
        static_cast<long long>(std::uniform_real_distribution<double>(0, 3 * looksPerLine)(random));

    Writer writer(dir, static_cast<uint32_t>(random()));
    ASSERT_TRUE(writer.started());
    size_t lines = 0;
    long long looksAfter = -1;
    bool open = true;
    while (open) {
      open = writer.collect();
      ++looks;
      for (const auto& line : writer.takeLines()) {
        ++lines;
        ++linesSeen;
        follow(line, device, tally, seedNote);
        if (HasFatalFailure()) return;
      }
      if (lines > killAfterLine && looksAfter < 0) looksAfter = 0;
      if (looksAfter >= 0 && looksAfter++ >= extraLooks) break;
      sched_yield();
    }
    ASSERT_TRUE(open) << "the writer ended by itself" << seedNote;
    const int status = writer.killAndDrain();
    for (const auto& line : writer.takeLines()) {
      follow(line, device, tally, seedNote);
      if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer died of something else: status " << status << seedNote;
    ++tally.kills;
    if (linesSeen > 0) looksPerLine = static_cast<double>(looks) / static_cast<double>(linesSeen);

    for (int slot = 1; slot <= kChildren; ++slot)
      checkFile(dir / kChildFiles[slot], device.children[slot], seedNote);
    if (fs::exists(dir)) {
      for (const auto& entry : fs::directory_iterator(dir))
        ASSERT_EQ(entry.path().filename().string().find(".unreadable-"), std::string::npos)
            << "a kill left a file the store had to move aside" << seedNote;
    }
  }

  std::printf("%d kills (%d during a first start, %d later starts found the table missing and "
              "made it), %d writes finished, %d hand-overs between the children, money reached "
              "%lld and %lld%s\n",
              tally.kills, tally.firstStarts, tally.tablesMade, tally.writesDone, tally.switches,
              device.children[1].money, device.children[2].money, seedNote.c_str());
  // The hand-overs were really under test.
  EXPECT_GT(tally.switches, kills / 4) << seedNote;
  std::error_code ignored;
  fs::remove_all(base, ignored);
}

} // namespace
