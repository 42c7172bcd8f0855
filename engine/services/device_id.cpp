/*
 * Keeps one random id per data folder. deviceIdOf() returns the text of the kept file when it
 * passes isId(); otherwise it makes a new id and writes it for the next run. A failed write is
 * logged, and the caller still gets the new id.
 */
#include "engine/services/device_id.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr size_t kIdDigits = 32;

bool isId(const std::string& text) {
    if (text.size() != kIdDigits) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string randomId() {
    std::random_device entropy;
    char id[kIdDigits + 1];
    // Zero padding keeps each part at eight digits: 0x1f gives "0000001f", so four parts fill the
    // 32 digits isId() asks for in the next run.
    std::snprintf(id, sizeof id, "%08x%08x%08x%08x", entropy(), entropy(), entropy(), entropy());
    return id;
}

// The first line of the file, read no further than an id's length and a little.
std::string readId(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The two extra bytes hold a "\r\n" and expose a longer text: of 40 digits 34 are read, which
    // isId() refuses instead of taking the first 32.
    std::string text(kIdDigits + 2, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Written beside the file and renamed over it, so a kill leaves the old file or the new one.
bool writeId(const std::filesystem::path& file, const std::string& id) {
    const std::filesystem::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        // Pushes buffered text out so that a failed write shows in the stream's state before the
        // rename replaces the old file.
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    return !ec;
}

}  // namespace

std::string deviceIdOf(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kDeviceIdFileName;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        const std::string found = readId(file);
        if (isId(found)) return found;
        Log::warning("Device id file " + file.string() + " holds no id; a new one replaces it");
    }
    const std::string id = randomId();
    std::filesystem::create_directories(dataDir, ec);
    if (!writeId(file, id))
        Log::error("Device id file " + file.string() +
                   " cannot be written; this run reports as a device of its own");
    return id;
}

}  // namespace engine
