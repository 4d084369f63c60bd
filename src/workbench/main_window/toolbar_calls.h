// ToolbarCalls: the replaceable routines that the toolbar's handlers call outside the main window.
#pragma once

#include <QString>
#include <functional>
#include <string>

namespace vrn::workbench {

// What the toolbar's handlers call outside the main window. An empty member calls the real
// routine; tests replace them to see the calls without opening windows or libraries.
// Library calls see exactly the texts the library would get: GBK, and the program folder as
// the file system's bytes.
struct ToolbarCalls {
    std::function<const char*(const char* programDir)> showGuide;
    // Gets the bound vrn_importdata export that the menu item calls, e.g. &import_how.
    std::function<void(void (*importExport)(const char* programDir), const char* programDir)> importData;
    std::function<const char*(const char* programDir, const char* skinNo, const char* stockCode)> showModel;
    std::function<void(const QString& statementName)> showNewReport;
    std::function<void(const std::string& programDir, const std::string& skinNo)> showCompare;
    std::function<QString(const QString& currentSkin)> showSkin;
    std::function<void()> showAbout;
};

void SetToolbarCallsForTesting(ToolbarCalls calls);

} // namespace vrn::workbench
