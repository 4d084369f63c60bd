#pragma once

#include <string>
#include <vector>

namespace vrn::bench {

// Program folder (ending in "/") holding the full-market database, built on first use
// and reused by later runs.
const std::string& MarketFolder();

// Stock codes spread evenly over the file.
const std::vector<std::string>& SampleCodes();

// The bare SQLite work of one company's three statements: per table open, prepare, step,
// read every column as text, close.
void BareStatements(const std::string& dbPath, const std::string& code);

// Peak resident memory of the process so far, in MB.
double PeakRssMb();

} // namespace vrn::bench
