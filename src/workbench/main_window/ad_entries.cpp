#include "workbench/main_window/ad_entries.h"

#include <algorithm>
#include <charconv>

#include "platform/ini/ini_file.h"

namespace {

// The key as a positive decimal number written as the entries' keys are (no sign, no
// leading zero, within int); 0 otherwise.
int EntryNumber(const std::string& name)
{
    int n = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (ec != std::errc() || end != name.data() + name.size() || n <= 0 || name.front() == '0')
        return 0;
    return n;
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
