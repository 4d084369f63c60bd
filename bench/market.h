// Benchmark support: the full-market database, sample codes and timing against bare SQLite reads.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vrn::bench {

// Program folder (ending in "/") holding the full-market database, built on first use
// and reused by later runs.
const std::string& MarketFolder();

// Stock codes spread evenly over the file.
const std::vector<std::string>& SampleCodes();

// The bare SQLite work of one company's three statements: per table open, prepare, step,
// read every column as text, close.
void BareStatements(const std::string& dbPath, const std::string& code);

// The bare SQLite work of the company list: each table's covering index grouped on
// (code, name), then the union; of one group when `group` is not null.
void BareCompanyList(const std::string& dbPath, const char* group);

// Times our work against the bare SQLite work for the same rows, interleaved in every
// iteration. The benchmark's (manual) time is ours; the counters ratio_vs_sqlite, bare_ms and
// rss_mb are set at the end. `prepare` runs untimed before each iteration.
void CompareWithBare(benchmark::State& state, const std::function<void()>& prepare,
    const std::function<void()>& ours, const std::function<void()>& bare);

// Peak resident memory of the process so far, in MB.
double PeakRssMb();

} // namespace vrn::bench
