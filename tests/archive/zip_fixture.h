#pragma once
// Writes zip files with libzip for the archive tests and the load benchmark. Member names are
// written exactly as given, hostile ones included.
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace archive_fixture {

struct ZipMember {
    std::string name;
    std::string data;
    bool stored = false;  // ZIP_CM_STORE instead of deflate, as for PNG pictures
};

inline bool writeZip(const std::filesystem::path& path, const std::vector<ZipMember>& members) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return false;
    for (const auto& member : members) {
        zip_source_t* source = zip_source_buffer(zip, member.data.data(), member.data.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(zip, member.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            zip_discard(zip);
            return false;
        }
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                 member.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    return zip_close(zip) == 0;
}

inline std::string pngText(const std::vector<uint8_t>& png) {
    return {png.begin(), png.end()};
}

}  // namespace archive_fixture
