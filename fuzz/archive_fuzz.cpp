// Level and template archives as `hog --check-archive` and the content cache read them. The
// input is either zip bytes (it starts with "PK") or a list of members that is zipped first, so
// manifests and scenes are reached with valid checksums:
//   === manifest.json
//   {"name": ...}
//   === scenes/level.json
//   ...
// A member whose text is "@png" is replaced by a small valid picture. An archive is refused
// with a reason, or accepted; an accepted archive's scenes load and its templates instantiate (each
// member once).
#include <zip.h>

#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/check_archive_command.h"
#include "app/modules.h"
#include "app/scene_sources.h"
#include "engine/archive/archive_loader.h"
#include "engine/scene/runtime.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/game_modules.h"

namespace {

constexpr std::string_view kMemberMark = "=== ";

struct Member {
    std::string name, text;
};

std::vector<Member> splitMembers(std::string_view input) {
    std::vector<Member> members;
    while (!input.empty()) {
        size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
        if (line.starts_with(kMemberMark))
            members.push_back({std::string(line.substr(kMemberMark.size())), {}});
        else if (!members.empty())
            members.back().text.append(line).append("\n");
    }
    return members;
}

const std::string& smallPng() {
    static const std::string png = [] {
        auto bytes = engine::encodePng(engine::Bitmap(4, 4));
        return std::string(bytes.begin(), bytes.end());
    }();
    return png;
}

// The members zipped in memory; empty when libzip will not write them (a duplicate name).
std::string zipMembers(std::vector<Member>& members) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        if (buffer) zip_source_free(buffer);
        return {};
    }
    zip_source_keep(buffer);
    bool written = true;
    for (auto& m : members) {
        if (m.text == "@png\n") m.text = smallPng();
        zip_source_t* source = zip_source_buffer(zip, m.text.data(), m.text.size(), 0);
        if (!source || zip_file_add(zip, m.name.c_str(), source, 0) < 0) {
            if (source) zip_source_free(source);
            written = false;
            break;
        }
    }
    std::string bytes;
    if (!written) {
        zip_discard(zip);
    } else if (zip_close(zip) == 0 && zip_source_open(buffer) == 0) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            bytes.resize(st.size);
            if (zip_source_read(buffer, bytes.data(), st.size) != static_cast<zip_int64_t>(st.size))
                bytes.clear();
        }
        zip_source_close(buffer);
    } else {
        zip_discard(zip);
    }
    zip_source_free(buffer);
    return bytes;
}

[[noreturn]] void fail(const std::string& why) {
    fprintf(stderr, "accepted archive does not load: %s\n", why.c_str());
    std::abort();
}

std::string lastLogged() {
    const auto& entries = engine::Log::entries();
    return entries.empty() ? std::string("(nothing logged)") : entries.back().message;
}

// What the game does with an archive that passed the check.
void expectItLoads(const std::string& path) {
    engine::ArchiveLoadResult result = engine::ArchiveLoader::load(path);
    if (!result) fail(result.error);
    const auto archive = result.archive;
    {
        engine::Runtime rt;
        app::addArchiveSources(rt.scenes());
        // Once per member: paths that share a member share its document.
        std::set<std::string> loaded;
        for (const auto& scene : archive->scenes())
            if (loaded.insert(scene.file).second && !rt.scenes().loadSceneNow(scene.path))
                fail("scene '" + scene.path + "': " + lastLogged());
        for (const auto& entry : archive->templates())
            if (loaded.insert(entry.file).second && !rt.scenes().instantiate(entry.name))
                fail("template '" + entry.name + "': " + lastLogged());
    }
    engine::ArchiveLoader::unload(archive->name());
}

}  // namespace

HOG_FUZZ_GAME_MODULES

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchFile file("archive.zip");
    fuzz::quietLog();
    std::string bytes = fuzz::asText(data, size);
    if (!bytes.starts_with("PK")) {
        auto members = splitMembers(bytes);
        if (members.empty()) return 0;
        bytes = zipMembers(members);
        if (bytes.empty()) return 0;
    }
    const std::string path = file.write(bytes).string();
    std::ostringstream out, err;
    if (app::checkArchiveCommand(path, out, err) == 0) expectItLoads(path);
    return 0;
}
