// AdEntryList: the advertisement entries of vrn.ini, held by the keys the file really has.
#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace vrn::platform {
class TIniSection;
}

// The entries in the order of their keys 1 to `count`: the entry at index i is the value of
// key i + 1, the empty text where that key is missing. Only the keys present are held, so a
// count far beyond them costs neither memory nor start time.
class AdEntryList {
public:
    // `count` entries from the numbered keys of the section; none when count is 0 or less.
    void Assign(int count, const vrn::platform::TIniSection& section);
    void clear();
    bool isEmpty() const { return count_ <= 0; }
    qsizetype size() const { return count_; }
    QString operator[](qsizetype index) const;

private:
    int count_ = 0;
    std::vector<std::pair<int, QString>> present_; // by key, ascending
};
