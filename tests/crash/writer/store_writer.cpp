// Saves progress through the store for ever, the way the game does, and says on standard
// output what it is about to write and what it has written, one line each, so the kill test
// knows which writes were completed when it killed the process:
//   starting                  before the store is opened (a first start, when the folder is new)
//   opened money=N            the store is open; N is the money it holds
//   doing KEY VALUE           about to write
//   done KEY VALUE            written and read back (in the store of the child playing)
//   doing add / added SLOT    a second child is being added / has been added
//   doing play SLOT           about to switch to that child
//   playing SLOT money=N      switched; N is the money that child's store holds
//   log LINE                  something the store logged
//   lost KEY VALUE            a write that did not stick (the test fails on it)
// Usage: crash_store_writer DATA_DIR SEED

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>

#include "engine/file_utils.hpp"
#include "engine/log.hpp"
#include "store/kv_store.hpp"
#include "store/profiles.hpp"

namespace {

// One write() per line, so a line is either whole in the pipe or not there at all.
void say(const std::string& line) {
  const std::string text = line + "\n";
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = write(STDOUT_FILENO, text.data() + sent, text.size() - sent);
    if (n <= 0) std::_Exit(4);
    sent += static_cast<size_t>(n);
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_DIR SEED\n", argv[0]);
    return 2;
  }
  engine::setLogToStderr(false);
  engine::addLogSink([](const std::string& line) { say("log " + line); });
  engine::FileUtils::instance().setWritablePath(argv[1]);
  std::mt19937 random(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));

  say("starting");
  dm_init();
  int money = dm_readint("money");
  say("opened money=" + std::to_string(money));
  // Two children on the device, so the kills also come while one hands over to the other.
  if (profiles::children().size() < 2) {
    say("doing add");
    const auto sister = profiles::add();
    if (!sister) return 5;
    say("added " + std::to_string(sister->slot));
  }

  const char* flags[] = {"trainKind", "trainBuyed2", "bagFirst", "chairFirst", "energyFirst"};
  // Bounded, so a test that failed to kill it does not leave it running for ever.
  for (int step = 0; step < 20000; ++step) {
    std::string key;
    std::string value;
    const unsigned kind = random() % 12;
    if (kind >= 10) {
      const int other = profiles::activeSlot() == 1 ? 2 : 1;
      say("doing play " + std::to_string(other));
      if (!profiles::play(other)) return 6;
      money = dm_readint("money");
      say("playing " + std::to_string(other) + " money=" + std::to_string(money));
      continue;
    }
    if (kind < 6) {
      key = "money";
      money += 1 + static_cast<int>(random() % 100);
      value = std::to_string(money);
    } else if (kind < 9) {
      key = flags[random() % std::size(flags)];
      value = std::to_string(random() % 3);
    } else {
      // A longer text now and then, so the file grows past one page.
      key = "note" + std::to_string(random() % 8);
      value = std::string(1 + random() % 600, static_cast<char>('a' + random() % 26));
    }
    say("doing " + key + " " + value);
    if (key == "money")
      dm_write(key, money);
    else
      dm_write(key, value);
    if (dm_read(key) != value) {
      say("lost " + key + " " + value);
      return 3;
    }
    say("done " + key + " " + value);
  }
  return 0;
}
