// ImportSampleFile: a real portal file imported into a program folder as the user imports it.
#pragma once

#include <QString>
#include <deque>
#include <gtest/gtest.h>
#include <string>

#include "outside/importdata/import_data.h"
#include "support/program_folder.h"

namespace vrn::test {

// Imports `file` through the import library's own command, its file dialog choosing `file`
// and its prompts answered from `answers` in order; succeeds when the closing report is
// one information box. Links the import library (vrn_importdata_core).
inline ::testing::AssertionResult ImportSampleFile(vrn::importdata::Portal portal,
    vrn::statements::StatementKind kind, const std::string& programFolder, const std::string& file,
    std::deque<QString> answers)
{
    vrn::importdata::SetFileChooserForTesting(
        [&](const QString&, const QString&) { return std::optional<QString>(QString::fromStdString(file)); });
    vrn::importdata::SetTextPromptForTesting(
        [&](const QString&, const QString&, const QString&) -> std::optional<QString> {
            if (answers.empty())
                return std::nullopt;
            QString a = answers.front();
            answers.pop_front();
            return a;
        });
    std::vector<vrn::platform::MessageBoxRequest> boxes;
    {
        MessageBoxRecorder recorder;
        vrn::importdata::ImportStatementFile(portal, kind, programFolder);
        boxes = recorder.boxes;
    }
    vrn::importdata::SetFileChooserForTesting({});
    vrn::importdata::SetTextPromptForTesting({});
    if (boxes.size() != 1
        || (boxes[0].flags & vrn::platform::MB_ICONMASK) != vrn::platform::MB_ICONINFORMATION)
        return ::testing::AssertionFailure() << file << ": " << boxes.size() << " boxes, the first "
                                             << (boxes.empty() ? std::string() : boxes[0].text.toStdString());
    return ::testing::AssertionSuccess();
}

} // namespace vrn::test
