// The start-up check that the statement database file exists.
#pragma once

#include <string>

#include "workbench/statements/statement_database.h"

namespace vrn::statements {

inline constexpr const char* kDatabaseMissingText = "数据库文件丢失，无法允许软件！";
inline constexpr const char* kNoticeCaption = "请注意";

// Returns only when the database file exists; otherwise tells the user and ends the
// process at once, so that nothing is written.
void CheckDatabaseFile(const std::string& appPath);

} // namespace vrn::statements
