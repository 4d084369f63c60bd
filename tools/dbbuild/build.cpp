/*
 * Builds statement database files and runs the vrn_dbbuild command line. BuildDatabase checks a
 * benchmark shape and then hands BuildDatabaseFile a callback that fills the new database with
 * empty, demo or benchmark content. The Create helpers are fixed requests that never force.
 * RunDbBuild turns the arguments into a BuildRequest: bad arguments print usage and return 2, an
 * exception from the build returns 1, and success returns 0.
 */
#include "dbbuild/db_build.h"
#include "platform/text/text.h"

#include <charconv>
#include <limits>
#include <ostream>

namespace vrn::dbbuild {

using vrn::platform::TSQLiteDatabase;

void BuildDatabase(const std::string& path, const BuildRequest& request)
{
    if (request.content == BuildContent::Benchmark)
        CheckBenchmarkSpec(request.benchmark); // before any file is made
    vrn::statements::BuildDatabaseFile(path, request.force, [&](TSQLiteDatabase& db) {
        switch (request.content) {
        case BuildContent::Empty:
            break;
        case BuildContent::Demo:
            WriteDemoData(db);
            break;
        case BuildContent::Benchmark:
            WriteBenchmarkData(db, request.benchmark);
            break;
        }
    });
}

void CreateEmptyDatabase(const std::string& path)
{
    // Aggregate order is content, benchmark shape, force; with force false an existing file is
    // refused.
    BuildDatabase(path, {BuildContent::Empty, {}, false});
}

void CreateDemoDatabase(const std::string& path)
{
    BuildDatabase(path, {BuildContent::Demo, {}, false});
}

void CreateBenchmarkDatabase(const std::string& path, const BenchmarkSpec& shape)
{
    BuildDatabase(path, {BuildContent::Benchmark, shape, false});
}

// --- Command line -------------------------------------------------------------------------

namespace {

constexpr std::string_view kUsage
    = "Usage: vrn_dbbuild --demo [--force] <path>\n"
      "       vrn_dbbuild --companies N [--dates M] [--seed S] [--force] <path>\n"
      "       vrn_dbbuild --help\n";

constexpr std::string_view kHelp
    = "Builds a new statement database file (vrndb.db3) with the tables balancesheet, income\n"
      "and cashflow and their indexes.\n"
      "\n"
      "  --demo          a few fictional companies with several years of quarterly reports\n"
      "  --companies N   benchmark data: N companies (1-10000) ...\n"
      "  --dates M       ... each with the M most recent quarter ends up to 20241231 (default 40)\n"
      "  --seed S        ... and figures drawn from seed S (default 1); the same arguments\n"
      "                  always give the same content\n"
      "  --force         replace an existing file\n"
      "  --help          show this text\n"
      "\n"
      "The file is written under a temporary name and renamed when complete.\n"
      "Exit codes: 0 done, 1 the build failed or the file exists, 2 bad arguments.\n";

struct UsageError {
    std::string message;
};

// Accepts only text that std::from_chars reads completely. An empty text, a leading '+' or space,
// trailing characters, an out-of-range result and a value outside [min, max] all throw UsageError.
// For example, --dates 0 gives "--dates needs a number from 1 to 400, not "0"", and "-1" for the
// unsigned seed fails to parse.
template <typename T> T ParseNumber(const std::string& option, const std::string& text, T min, T max)
{
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
        throw UsageError{vrn::platform::Substitute("%1 needs a number from %2 to %3, not \"%4\"",
            {option, std::to_string(min), std::to_string(max), text})};
    }
    return value;
}

} // namespace

int RunDbBuild(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    BuildRequest request;
    std::string path;
    try {
        bool demo = false;
        bool companies = false;
        bool benchOption = false;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            // Moves i onto the option's value so the loop does not take that value as a path;
            // throws when the option is the last argument.
            const auto value = [&]() -> const std::string& {
                if (i + 1 >= args.size())
                    throw UsageError{vrn::platform::Substitute("%1 needs a value", {arg})};
                return args[++i];
            };
            // Returns before any check, but only arguments after --help are skipped; an earlier
            // bad argument has already thrown.
            if (arg == "--help" || arg == "-h") {
                out << kUsage << '\n' << kHelp;
                return 0;
            } else if (arg == "--demo") {
                demo = true;
            } else if (arg == "--force") {
                request.force = true;
            } else if (arg == "--companies") {
                request.benchmark.companies = ParseNumber<int>(arg, value(), 1, kMaxBenchmarkCompanies);
                companies = benchOption = true;
            } else if (arg == "--dates") {
                request.benchmark.dates = ParseNumber<int>(arg, value(), 1, kMaxBenchmarkDates);
                benchOption = true;
            } else if (arg == "--seed") {
                request.benchmark.seed
                    = ParseNumber<std::uint64_t>(arg, value(), 0, std::numeric_limits<std::uint64_t>::max());
                benchOption = true;
            } else if (arg.size() > 1 && arg[0] == '-') {
                throw UsageError{vrn::platform::Substitute("unknown option %1", {arg})};
            } else if (!path.empty()) {
                throw UsageError{"only one database path may be given"};
            } else {
                path = arg;
            }
        }
        // --dates and --seed count as benchmark options, so combined with --demo they are refused,
        // and without --companies they give "benchmark data needs --companies".
        if (demo && benchOption)
            throw UsageError{"--demo cannot be combined with benchmark options"};
        if (!demo && !companies)
            throw UsageError{benchOption ? "benchmark data needs --companies" : "say --demo or --companies"};
        if (path.empty())
            throw UsageError{"no database path given"};
        // The command line never asks for BuildContent::Empty.
        request.content = demo ? BuildContent::Demo : BuildContent::Benchmark;
    } catch (const UsageError& e) {
        err << vrn::platform::Substitute("vrn_dbbuild: %1\n", {e.message}) << kUsage;
        return 2;
    }

    try {
        BuildDatabase(path, request);
    } catch (const std::exception& e) {
        err << vrn::platform::Substitute("vrn_dbbuild: %1\n", {e.what()});
        return 1;
    }
    out << vrn::platform::Substitute("vrn_dbbuild: wrote %1\n", {path});
    return 0;
}

} // namespace vrn::dbbuild
