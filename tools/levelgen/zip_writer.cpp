#include "tools/levelgen/zip_writer.h"

#include <zip.h>

#include <filesystem>

#include "tools/levelgen/content_error.h"

namespace levelgen {

namespace {

// 2024-01-01 00:00 in MS-DOS form, independent of the build machine's time zone, so rebuilds
// give the same bytes.
constexpr zip_uint16_t kFixedDosTime = 0;
// Years count from 1980 in the bits from 9 up, the month sits in bits 5 to 8 and the day in the
// low five: 44 is 2024.
constexpr zip_uint16_t kFixedDosDate = (44 << 9) | (1 << 5) | 1;

[[noreturn]] void failWith(const std::string& path, zip_t* archive, const std::string& what) {
    // The text is copied first because zip_discard() frees the archive that owns it.
    const std::string reason = archive ? zip_strerror(archive) : "";
    if (archive) zip_discard(archive);
    throw ContentError(path + ": " + what + (reason.empty() ? "" : " (" + reason + ")"));
}

}  // namespace

void writeZip(const std::string& path, const std::vector<ArchiveMember>& members) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        failWith(path, nullptr, "cannot create the archive, libzip error " + std::to_string(error));
    for (const auto& member : members) {
        zip_source_t* source =
            zip_source_buffer(archive, member.bytes.data(), member.bytes.size(), 0);
        if (!source) failWith(path, archive, "cannot add " + member.name);
        const zip_int64_t index =
            zip_file_add(archive, member.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            failWith(path, archive, "cannot add " + member.name);
        }
        const auto i = static_cast<zip_uint64_t>(index);
        // PNG is compressed already and a sound's samples deflate by a few per cent: both are
        // stored, so opening a level does not inflate them.
        const bool stored = member.name.ends_with(".png") || member.name.ends_with(".wav");
        if (zip_set_file_compression(archive, i, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_dostime(archive, i, kFixedDosTime, kFixedDosDate, 0) != 0)
            failWith(path, archive, "cannot set up " + member.name);
    }
    if (zip_close(archive) != 0) failWith(path, archive, "cannot write the archive");
}

}  // namespace levelgen
