/*
 * Opens a zip file and turns it into an Archive in memory, or into an error text. read() opens the
 * zip, lists and checks its members, reads the pictures and hands them to a decode pool, reads the
 * other members, applies the manifest and last collects the decoded pictures. The limits are
 * applied as the figures become known: file size, entry count, declared sizes, then bytes inflated
 * and pixels claimed. A step that fails throws a Refusal, which ends the whole read, so an archive
 * comes back complete or not at all.
 */
#include "engine/archive/archive_reader.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "engine/archive/archive_manifest.h"
#include "engine/archive/member_path.h"
#include "engine/archive/picture_decode_pool.h"

namespace engine {
namespace {

constexpr std::string_view kPictureFolder = "pictures/";

// Thrown inside this file only; readArchive turns it into the result's error.
struct Refusal {
    std::string reason;
};

// The size is only the header's claim until readMember has compared it with what came out.
struct MemberInfo {
    zip_uint64_t index;
    std::string name;
    uint64_t size;  // declared, uncompressed
};

// Width times height from a PNG's IHDR chunk, which must come first; nothing when the bytes do
// not start like a PNG (decoding then refuses them with libpng's reason).
std::optional<uint64_t> pngPixelCount(const std::vector<uint8_t>& png) {
    static constexpr uint8_t kHead[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                        0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // Needs 24 bytes: 16 for the signature, chunk length and chunk type, then 4 each for width and
    // height.
    if (png.size() < sizeof kHead + 8 ||
        !std::equal(std::begin(kHead), std::end(kHead), png.begin()))
        return std::nullopt;
    // Widens each byte before shifting. Bytes 0, 0, 4, 0 at offset 16 give a width of 1024; with a
    // height of 768 at offset 20 the count is 786432.
    auto bigEndian = [&](size_t at) {
        return uint64_t{png[at]} << 24 | uint64_t{png[at + 1]} << 16 | uint64_t{png[at + 2]} << 8 |
               uint64_t{png[at + 3]};
    };
    return bigEndian(16) * bigEndian(20);
}

bool isPicture(const MemberInfo& member) {
    return member.name.starts_with(kPictureFolder);
}

// A zip's local file header signature: a file that starts with it but has no readable central
// directory was cut short.
bool startsLikeZip(const std::string& path) {
    std::array<char, 4> magic{};
    std::ifstream in(path, std::ios::binary);
    in.read(magic.data(), magic.size());
    // A file shorter than four bytes fails the read, so the answer is false for it.
    return in && magic == std::array<char, 4>{'P', 'K', '\3', '\4'};
}

std::string openFailure(const std::string& path, zip_error_t* error) {
    const int code = zip_error_code_zip(error);
    if (code == ZIP_ER_NOZIP) {
        // This form of file_size throws when it fails; readArchive turns that into an error text
        // as well.
        if (std::filesystem::file_size(path) == 0) return "not a zip archive (empty file)";
        if (startsLikeZip(path)) return "truncated zip (no central directory)";
        return "not a zip archive";
    }
    if (code == ZIP_ER_EXISTS) return "two members share one name";
    return std::string(code == ZIP_ER_INCONS ? "damaged zip: " : "cannot open zip: ") +
           zip_error_strerror(error);
}

class ZipArchiveReader {
public:
    ZipArchiveReader(const std::string& path, const ArchiveLimits& limits)
        : path_(path), limits_(limits) {}
    ~ZipArchiveReader() {
        // read() runs after construction is complete, so this also releases the zip when a Refusal
        // unwinds through it. zip_ stays null until open() succeeds.
        if (zip_) zip_discard(zip_);
    }
    // A copy would discard the same zip handle twice.
    ZipArchiveReader(const ZipArchiveReader&) = delete;
    ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;

    ArchiveContents read() {
        open();
        catalogue();
        ArchiveContents contents;
        contents.filePath = path_;
        // Decoding the pictures is most of an open, so they go to the pool's threads first, each
        // as soon as it is read; this thread reads the texts and parses the scenes meanwhile.
        PictureDecodePool pool;
        submitPictures(pool);
        readTexts(contents);
        applyManifest(contents);
        collectPictures(pool.finish(), contents);
        return contents;
    }

private:
    void open() {
        std::error_code ec;
        if (!std::filesystem::exists(path_, ec)) throw Refusal{"no such file"};
        if (!std::filesystem::is_regular_file(path_, ec)) throw Refusal{"not a regular file"};
        // Members inflate to at least the bytes they occupy, so a file above the byte cap cannot
        // pass it; refusing it here spares libzip parsing a hostile central directory.
        if (std::filesystem::file_size(path_, ec) > limits_.maxTotalBytes)
            throw Refusal{"file is larger than the cap of " +
                          std::to_string(limits_.maxTotalBytes) + " bytes"};
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_file_create(path_.c_str(), 0, -1, &error);
        if (source) zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!zip_) {
            // libzip takes over the source only when the open succeeds, so after a failure it must
            // be freed here.
            if (source) zip_source_free(source);
            // Built before zip_error_fini, because the message text belongs to the error object.
            std::string reason = openFailure(path_, &error);
            zip_error_fini(&error);
            throw Refusal{reason};
        }
        zip_error_fini(&error);
    }

    void catalogue() {
        const zip_int64_t count = zip_get_num_entries(zip_, 0);
        if (count < 0 || static_cast<uint64_t>(count) > limits_.maxEntries)
            throw Refusal{std::to_string(count) + " entries, more than the cap of " +
                          std::to_string(limits_.maxEntries)};
        uint64_t declaredTotal = 0;
        for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
            // Folder entries pass through stat() too, so a bad path in one refuses the archive
            // although its data is not read.
            MemberInfo member = stat(i);
            if (member.name.ends_with('/')) continue;  // a folder entry holds no data
            declaredTotal += member.size;
            // Judged from the headers before any data is read. With the default limits, five
            // members of 60 MiB are refused at the fifth: 240 MiB still fits under 256, 300 does
            // not.
            if (declaredTotal > limits_.maxTotalBytes)
                throw Refusal{"members declare more than the cap of " +
                              std::to_string(limits_.maxTotalBytes) + " bytes"};
            members_.push_back(std::move(member));
        }
    }

    MemberInfo stat(zip_uint64_t index) {
        zip_stat_t st;
        zip_stat_init(&st);
        constexpr zip_uint64_t kNeeded =
            ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_ENCRYPTION_METHOD;
        // st.valid tells which fields libzip filled in; without this test the checks below could
        // judge a field that was not set.
        if (zip_stat_index(zip_, index, 0, &st) != 0 || (st.valid & kNeeded) != kNeeded)
            throw Refusal{"entry " + std::to_string(index) +
                          " is unreadable: " + zip_strerror(zip_)};
        MemberInfo member{index, st.name, st.size};
        if (auto problem = memberPathProblem(member.name)) throw Refusal{*problem};
        const std::string quoted = "member '" + member.name + "' ";
        if (st.encryption_method != ZIP_EM_NONE) throw Refusal{quoted + "is encrypted"};
        if (st.size > limits_.maxMemberBytes)
            throw Refusal{quoted + "declares " + std::to_string(st.size) +
                          " bytes, more than the cap of " + std::to_string(limits_.maxMemberBytes)};
        // Multiplying avoids a division by a comp_size of zero. With the default limits, 1000
        // compressed bytes may declare 200000 bytes but not 200001, and a member declaring less
        // than 65536 skips the test.
        if (st.size >= limits_.ratioCheckFromBytes &&
            st.size > st.comp_size * limits_.maxCompressionRatio)
            throw Refusal{quoted + "compression ratio " + std::to_string(st.size) + ":" +
                          std::to_string(st.comp_size) + " exceeds " +
                          std::to_string(limits_.maxCompressionRatio) + ":1"};
        return member;
    }

    // Reads at most one byte past the declared size, so a member whose data inflates beyond
    // its header is caught by what actually came out, before it can grow further. Bytes is a
    // std::vector<uint8_t> for a picture and a std::string for a text, so neither is copied.
    template <class Bytes>
    Bytes readMember(const MemberInfo& member) {
        const std::string quoted = "member '" + member.name + "' ";
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
            zip_fopen_index(zip_, member.index, 0), &zip_fclose);
        if (!file) throw Refusal{quoted + "cannot be read: " + zip_strerror(zip_)};
        // For a declared size of 100 the buffer takes 101 bytes: getting 101 means too much data,
        // ending at 99 means too little, and only exactly 100 passes.
        Bytes bytes(member.size + 1, 0);
        uint64_t got = 0;
        while (got < bytes.size()) {
            const zip_int64_t n = zip_fread(file.get(), bytes.data() + got, bytes.size() - got);
            if (n < 0)
                throw Refusal{quoted + "cannot be read: " +
                              zip_error_strerror(zip_file_get_error(file.get()))};
            if (n == 0) break;
            got += static_cast<uint64_t>(n);
            // Counted after each chunk, so the cap on the whole archive can stop the read in the
            // middle of a member.
            countRead(static_cast<uint64_t>(n));
        }
        if (got > member.size)
            throw Refusal{quoted + "holds more data than its declared " +
                          std::to_string(member.size) + " bytes"};
        if (got < member.size)
            throw Refusal{quoted + "is shorter than its declared " + std::to_string(member.size) +
                          " bytes"};
        // Drops the spare byte that was there only to detect surplus data.
        bytes.resize(got);
        return bytes;
    }

    // Pictures and texts add to one total, both from the thread that runs read().
    void countRead(uint64_t bytes) {
        bytesRead_ += bytes;
        if (bytesRead_ > limits_.maxTotalBytes)
            throw Refusal{"more than the cap of " + std::to_string(limits_.maxTotalBytes) +
                          " bytes read"};
    }

    void readTexts(ArchiveContents& contents) {
        for (const auto& member : members_) {
            if (isPicture(member)) continue;
            contents.texts.emplace(member.name, readMember<std::string>(member));
        }
    }

    // Largest first: the big background decodes while the small pictures are still being read.
    void submitPictures(PictureDecodePool& pool) {
        std::vector<const MemberInfo*> pictures;
        for (const auto& member : members_)
            if (isPicture(member)) pictures.push_back(&member);
        // Stable, so pictures of equal size keep their order in the archive.
        std::stable_sort(
            pictures.begin(), pictures.end(),
            [](const MemberInfo* a, const MemberInfo* b) { return a->size > b->size; });
        for (const MemberInfo* member : pictures) {
            auto png = readMember<std::vector<uint8_t>>(*member);
            // Must come before submit(), so that a picture claiming too many pixels is refused
            // before it is decoded.
            countDecodedSize(png);
            pool.submit(member->name, std::move(png));
        }
        pool.close();
    }

    // Counts four bytes a pixel: a 4096x4096 picture adds 67108864 bytes, so eight of them just
    // fit the default cap and a ninth is refused. Bytes that do not start like a PNG add nothing.
    void countDecodedSize(const std::vector<uint8_t>& png) {
        decodedBytes_ += pngPixelCount(png).value_or(0) * 4;
        if (decodedBytes_ > limits_.maxDecodedPictureBytes)
            throw Refusal{"pictures decode to more than the cap of " +
                          std::to_string(limits_.maxDecodedPictureBytes) + " bytes"};
    }

    static void applyManifest(ArchiveContents& contents) {
        // The manifest is found among the texts, so readTexts must have run before this.
        const std::string* text = textMember(contents, std::string(kManifestMember));
        if (!text) throw Refusal{"no " + std::string(kManifestMember)};
        std::string reason;
        auto manifest = parseArchiveManifest(*text, &reason);
        if (!manifest) throw Refusal{reason};
        for (const auto& scene : manifest->scenes)
            keepDocument(contents, scene.file, "scene '" + scene.path + "'", isSceneDocument);
        for (const auto& entry : manifest->templates)
            keepDocument(contents, entry.file, "template '" + entry.name + "'", isTemplateDocument);
        // Moved only now, because the loops above still read the manifest's lists.
        contents.name = std::move(manifest->name);
        contents.scenes = std::move(manifest->scenes);
        contents.templates = std::move(manifest->templates);
    }

    // Pictures are not among the texts, so a manifest entry that names a file below "pictures/" is
    // refused as missing.
    static const std::string* textMember(const ArchiveContents& contents, const std::string& name) {
        auto it = contents.texts.find(name);
        return it == contents.texts.end() ? nullptr : &it->second;
    }

    // Parses each member once, however many entries name it.
    template <typename IsKind>
    static void keepDocument(ArchiveContents& contents, const std::string& file,
                             const std::string& what, IsKind isKind) {
        const std::string* text = textMember(contents, file);
        if (!text)
            throw Refusal{std::string(kManifestMember) + " names missing member '" + file +
                          "' for " + what};
        std::string problem;
        // The first entry to name a file adds an empty slot, and later ones find the parsed
        // document in it. A slot left empty by a failed parse does not get out, since the Refusal
        // below drops the contents.
        auto& document = contents.documents[file];
        if (!document) document = parseDocument(*text, &problem);
        // The kind is checked for each entry, so a file listed both as a scene and as a template
        // must hold "objects" and "object". A null document ends the test early, which keeps the
        // parser's reason in problem.
        if (!document || !isKind(*document, &problem))
            throw Refusal{what + " in '" + file + "' " + problem};
    }

    static void collectPictures(DecodedPictures decoded, ArchiveContents& contents) {
        if (!decoded.error.empty()) throw Refusal{decoded.error};
        // "pictures/bell.png" is stored as "bell.png", the form Archive::picture() looks up.
        for (auto& [name, image] : decoded.pictures)
            contents.pictures.emplace(name.substr(kPictureFolder.size()), std::move(image));
    }

    // Both are references, so the caller's path and limits must outlive the reader. In readArchive
    // they do, as the reader is a local there.
    const std::string& path_;
    const ArchiveLimits& limits_;
    zip_t* zip_ = nullptr;
    std::vector<MemberInfo> members_;
    uint64_t bytesRead_ = 0;
    uint64_t decodedBytes_ = 0;
};

}  // namespace

ArchiveLoadResult readArchive(const std::string& path, const ArchiveLimits& limits) {
    // Refusal does not derive from std::exception, so it needs its own handler. The second handler
    // takes what the libraries throw, such as a failed allocation or a filesystem error, so those
    // also come back as an error text.
    try {
        ZipArchiveReader reader(path, limits);
        return {std::make_shared<const Archive>(reader.read()), {}};
    } catch (const Refusal& refusal) {
        return {nullptr, "Archive '" + path + "' refused: " + refusal.reason};
    } catch (const std::exception& e) {
        return {nullptr, "Archive '" + path + "' refused: " + e.what()};
    }
}

}  // namespace engine
