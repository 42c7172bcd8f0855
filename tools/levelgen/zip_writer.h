#pragma once
// Writes archives byte for byte reproducibly: members in the order added, a fixed timestamp,
// PNG members stored (they are compressed already) and everything else deflated.
#include <cstdint>
#include <string>
#include <vector>

namespace levelgen {

struct ArchiveMember {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Throws ContentError naming `path` when libzip cannot write it.
void writeZip(const std::string& path, const std::vector<ArchiveMember>& members);

}  // namespace levelgen
