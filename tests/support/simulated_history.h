#pragma once
// A seeded history of many simulated players, as the game's analytics client would send it:
// /collect batch bodies of up to 500 events, one device per batch, in the order each device
// sent them. Players install over the days, come back on some later days, play one or two
// sessions a day through the levels in order (60 objects each, a few of them hard to find),
// use boosters, get automatic hints, watch ads and drop out. The same seed gives the same
// batches, byte for byte, for the same first day.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hogtest {

struct SimulatedHistory {
    std::vector<std::string> batches;
    size_t events = 0;
};

struct HistoryShape {
    std::uint64_t seed = 1;
    int players = 200;
    std::int64_t firstDay = 0;  // UTC days since 1970 of the first install
    int days = 14;
};

SimulatedHistory simulateHistory(const HistoryShape& shape);

}  // namespace hogtest
