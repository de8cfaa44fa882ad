// The learning record when it holds far more answers than it keeps (a record that never
// folded, or an edited file): one answer kept, and the parents' report read, on a store of
// three million answers waiting. Both must take the same short time however many wait.

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <string>

#include "engine/file_utils.hpp"
#include "engine/log.hpp"
#include "scenes/parents/parents_report.hpp"
#include "store/kv_store.hpp"
#include "store/learning_record.hpp"

namespace {

namespace fs = std::filesystem;

// A data folder whose store holds `answers` answers, none of them folded.
fs::path storeWithAnswers(int64_t answers) {
  const fs::path dir =
      fs::temp_directory_path() / ("train-record-bench-" + std::to_string(answers));
  fs::remove_all(dir);
  fs::create_directories(dir);
  engine::setLogToStderr(false);
  engine::FileUtils::instance().setWritablePath(dir.string());
  dm_init();
  dm_write("money", 1234);
  learning::openRecord();
  sqlite3_exec(dm_database(),
               ("with recursive n(i) as (select 1 union all select i+1 from n where i<" +
                std::to_string(answers) +
                ") insert into learning_answer(game,asked,expected,given,detail,correct,first_try,"
                "hint,seconds,at,day) select 'seat',(i%97)||'+'||(i%13),'5','5','',i%2,1,0,3.5,"
                "1800000000+i,date('2026-01-01','+'||(i/10000)||' days') from n")
                   .c_str(),
               nullptr, nullptr, nullptr);
  return dir;
}

learning::Answer oneAnswer() {
  return {.id = 0,
          .game = learning::kSeat,
          .asked = "3+4",
          .expected = "7",
          .given = "7",
          .detail = "",
          .right = true,
          .firstTry = true,
          .hintUsed = false,
          .fingerShown = false,
          .seconds = 2,
          .when = 1'800'000'000,
          .day = ""};
}

// One answer kept: it folds at most a step of the answers waiting.
void BM_AnswerOnALongRecord(benchmark::State& state) {
  const fs::path dir = storeWithAnswers(state.range(0));
  for (auto _ : state) {
    const bool kept = learning::recordAnswer(oneAnswer());
    benchmark::DoNotOptimize(kept);
  }
  dm_close();
  fs::remove_all(dir);
}
BENCHMARK(BM_AnswerOnALongRecord)->Arg(3'000'000)->Iterations(20)->Unit(benchmark::kMillisecond);

// The report's figures: the kept answers one by one, the rest as summaries.
void BM_ReportOfALongRecord(benchmark::State& state) {
  const fs::path dir = storeWithAnswers(state.range(0));
  for (auto _ : state) {
    const parents::Report report = parents::buildReport();
    benchmark::DoNotOptimize(report.answersFolded);
  }
  dm_close();
  fs::remove_all(dir);
}
BENCHMARK(BM_ReportOfALongRecord)->Arg(3'000'000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
