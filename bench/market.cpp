#include "market.h"

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>

#include "dbbuild/db_build.h"
#include "platform/sys/program_folder.h"

namespace vrn::bench {

namespace {
constexpr int kCompanies = 5000;
constexpr int kDates = 40;
constexpr int kSamples = 20;
} // namespace

const std::string& MarketFolder()
{
    static const std::string folder = [] {
        const std::string dir = std::string(VRN_BENCH_DATA_DIR) + "/market-" + std::to_string(kCompanies)
            + "x" + std::to_string(kDates) + "/";
        const std::string db = dir + "vrndb.db3";
        if (!vrn::platform::FileExists(db)) {
            std::fprintf(stderr, "building %s ...\n", db.c_str());
            std::filesystem::create_directories(dir);
            vrn::dbbuild::BenchmarkSpec spec;
            spec.companies = kCompanies;
            spec.dates = kDates;
            spec.seed = 1;
            vrn::dbbuild::CreateBenchmarkDatabase(db, spec);
        }
        return dir;
    }();
    return folder;
}

const std::vector<std::string>& SampleCodes()
{
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> out;
        for (int i = 0; i < kSamples; ++i)
            out.push_back(vrn::dbbuild::BenchmarkCompanyCode(
                i * (kCompanies / kSamples) + kCompanies / (2 * kSamples)));
        return out;
    }();
    return codes;
}

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace vrn::bench
