// kGbkFolderName: a folder name whose bytes are no UTF-8.
#pragma once

namespace vrn::test {

// 财务 in GBK, as an archive made on Windows unpacks on Linux.
inline constexpr const char* kGbkFolderName = "\xb2\xc6\xce\xf1";

} // namespace vrn::test
