#include "workbench/main_window/ad_entries.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/ini/ini_file.h"
#include "platform/text/text.h"

namespace {

// The key as a positive number written as the entries' keys are: exactly the decimal text of
// the number (no sign, no blank, no leading zero); 0 otherwise.
int EntryNumber(const std::string& name)
{
    const std::optional<int> n = vrn::platform::TryStrToInt(name);
    return n && *n > 0 && std::to_string(*n) == name ? *n : 0;
}

} // namespace

void AdEntryList::Assign(int count, const vrn::platform::TIniSection& section)
{
    clear();
    if (count <= 0)
        return;
    count_ = count;
    section.ForEachKey([this](const std::string& name, const std::string& value) {
        const int n = EntryNumber(name);
        if (n > 0 && n <= count_)
            present_.emplace_back(n, QString::fromStdString(value));
    });
    std::sort(
        present_.begin(), present_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

void AdEntryList::clear()
{
    count_ = 0;
    present_.clear();
}

QString AdEntryList::operator[](qsizetype index) const
{
    if (index < 0 || index >= count_)
        return {};
    const qsizetype key = index + 1;
    const auto it = std::lower_bound(present_.begin(), present_.end(), key,
        [](const auto& entry, qsizetype k) { return entry.first < k; });
    return it != present_.end() && it->first == key ? it->second : QString();
}
