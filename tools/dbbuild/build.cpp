#include "dbbuild/db_build.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <ostream>

namespace vrn::dbbuild {

using vrn::platform::TSQLiteDatabase;

namespace {

std::string SystemError(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

// A new empty file next to the target, created exclusively. An empty file is a valid
// empty SQLite database, which TSQLiteDatabase then opens like any existing file.
std::string CreateTemporaryFile(const std::string& target)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = target + ".tmp" + std::to_string(::getpid());
        if (attempt > 0)
            path.append(1, '-').append(std::to_string(attempt));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            throw EDbBuildError(SystemError("cannot create", path));
    }
    throw EDbBuildError("cannot create a temporary file next to " + target);
}

void RemoveTemporaryFiles(const std::string& path)
{
    ::unlink(path.c_str());
    ::unlink((path + "-journal").c_str());
}

// Flush the finished file before it takes the target's name.
void SyncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EDbBuildError(SystemError("cannot open", path));
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0)
        throw EDbBuildError(SystemError("cannot write", path));
}

void Fill(const std::string& path, const BuildRequest& request)
{
    TSQLiteDatabase db(path);
    // The file is private until renamed; on any failure it is deleted, so the journal
    // needs only to serve a rollback, not a crash.
    db.ExecSQL("PRAGMA journal_mode = MEMORY");
    db.ExecSQL("PRAGMA synchronous = OFF");
    db.ExecSQL("PRAGMA cache_size = -65536");
    CreateTables(db);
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
    // Indexes built once over the finished tables are faster than kept up row by row.
    CreateIndexes(db);
}

} // namespace

void BuildDatabase(const std::string& path, const BuildRequest& request)
{
    if (path.empty())
        throw EDbBuildError("no database path given");
    struct stat st { };
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw EDbBuildError(path + " is a directory");
        if (!request.force)
            throw EDbBuildError(path + " already exists (use --force to replace it)");
    }
    if (request.content == BuildContent::Benchmark)
        CheckBenchmarkSpec(request.benchmark); // before any file is made

    const std::string temporary = CreateTemporaryFile(path);
    try {
        Fill(temporary, request);
        SyncFile(temporary);
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            throw EDbBuildError(SystemError("cannot rename the new database to", path));
    } catch (const vrn::platform::ESQLiteException& e) {
        RemoveTemporaryFiles(temporary);
        throw EDbBuildError(std::string("database error: ") + e.what());
    } catch (...) {
        RemoveTemporaryFiles(temporary);
        throw;
    }
}

void CreateEmptyDatabase(const std::string& path)
{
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

template <typename T> T ParseNumber(const std::string& option, const std::string& text, T min, T max)
{
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
        throw UsageError{option + " needs a number from " + std::to_string(min) + " to " + std::to_string(max)
            + ", not \"" + text + "\""};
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
            const auto value = [&]() -> const std::string& {
                if (i + 1 >= args.size())
                    throw UsageError{arg + " needs a value"};
                return args[++i];
            };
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
                throw UsageError{"unknown option " + arg};
            } else if (!path.empty()) {
                throw UsageError{"only one database path may be given"};
            } else {
                path = arg;
            }
        }
        if (demo && benchOption)
            throw UsageError{"--demo cannot be combined with benchmark options"};
        if (!demo && !companies)
            throw UsageError{benchOption ? "benchmark data needs --companies" : "say --demo or --companies"};
        if (path.empty())
            throw UsageError{"no database path given"};
        request.content = demo ? BuildContent::Demo : BuildContent::Benchmark;
    } catch (const UsageError& e) {
        err << "vrn_dbbuild: " << e.message << '\n' << kUsage;
        return 2;
    }

    try {
        BuildDatabase(path, request);
    } catch (const std::exception& e) {
        err << "vrn_dbbuild: " << e.what() << '\n';
        return 1;
    }
    out << "vrn_dbbuild: wrote " << path << '\n';
    return 0;
}

} // namespace vrn::dbbuild
