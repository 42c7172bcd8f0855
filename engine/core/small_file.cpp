/*
 * Checks the file's type, then reads at most maxBytes + 1 bytes in one go, and sets *problem on
 * success and failure alike.
 */
#include "engine/core/small_file.h"

#include <fstream>
#include <system_error>

namespace engine {

std::optional<std::string> readSmallFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                         SmallFileProblem* problem) {
    std::error_code ec;
    // status() follows symbolic links, so a link to a regular file is accepted.
    const auto status = std::filesystem::status(file, ec);
    *problem = SmallFileProblem::None;
    if (ec || !std::filesystem::exists(status)) {
        *problem = SmallFileProblem::Missing;
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        *problem = SmallFileProblem::NotRegular;
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    // One byte past the cap tells a file at the cap from a larger one.
    std::string text(static_cast<size_t>(maxBytes) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets both the fail and eof bits, which is the normal case;
    // fail without eof means that opening or reading went wrong.
    if (in.bad() || (!in && !in.eof())) {
        *problem = SmallFileProblem::Unreadable;
        return std::nullopt;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > maxBytes) {
        *problem = SmallFileProblem::TooLarge;
        return std::nullopt;
    }
    return text;
}

}  // namespace engine
