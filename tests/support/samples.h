// VRN_SKIP_WITHOUT_SAMPLES: sample-file tests skip on a machine without the shared samples,
// but fail in CI, which always has them.
#pragma once

#include <cstdlib>
#include <gtest/gtest.h>
#include <string_view>

namespace vrn::test {

// CI runs set CI (CI=true); "false" and "0" count as unset.
inline bool RunsInCi()
{
    const char* ci = std::getenv("CI");
    if (!ci)
        return false;
    const std::string_view value(ci);
    return !value.empty() && value != "false" && value != "0";
}

} // namespace vrn::test

// Ends the test unless `present`: a failure in CI, a skip elsewhere. `folder` names where the
// samples were looked for.
#define VRN_SKIP_WITHOUT_SAMPLES(present, folder)                                                            \
    do {                                                                                                     \
        if (!(present)) {                                                                                    \
            if (vrn::test::RunsInCi())                                                                       \
                FAIL() << "no sample files in " << (folder) << ", and CI must have them";                    \
            GTEST_SKIP() << "no sample files in " << (folder);                                               \
        }                                                                                                    \
    } while (0)
