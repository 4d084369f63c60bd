// The statement database's path in a program folder and the start-up check that it exists.
#pragma once

#include <string>

namespace vrn::statements {

inline constexpr const char* kDatabaseFileName = "vrndb.db3";
inline constexpr const char* kDatabaseMissingText = "数据库文件丢失，无法允许软件！";
inline constexpr const char* kNoticeCaption = "请注意";

// The database file of a program folder.
std::string DatabasePath(const std::string& appPath);

// Returns only when the database file exists; otherwise tells the user and ends the
// process at once, so that nothing is written.
void CheckDatabaseFile(const std::string& appPath);

} // namespace vrn::statements
