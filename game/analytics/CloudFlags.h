#pragma once
// What the event logger reads from the cloud services: whether events may be sent, and the
// level variant table (index = level - 1; 0 is the plain level).
#include <cstdint>
#include <vector>

namespace game {

struct CloudFlags {
    bool eventLoggingAvailable = false;
    std::vector<std::int32_t> levelVariant;
};

// The cloud services' flags as they stand now.
CloudFlags cloudFlags();

// Until the cloud services component runs in this build, the flags are held per context here:
// logging available and ten plain levels, as the cloud's defaults before its remote fetch.
void setCloudFlags(CloudFlags flags);

}  // namespace game
