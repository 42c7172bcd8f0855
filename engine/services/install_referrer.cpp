/*
 * Answers install referrer requests from a JSON file. request() calls readNow(), which chooses the
 * file, reads it under a size cap and passes the text to parseInstallReferrer(). The result goes
 * to the callback through the runtime when one exists, else directly. Trouble with the file as a
 * whole becomes an error with a response code, while a single bad field is logged and left unset.
 */
#include "engine/services/install_referrer.h"

#include <limits>

#include "engine/core/context.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/small_file.h"
#include "engine/scene/runtime.h"
#include "engine/services/settings.h"

namespace engine {
namespace {

using Details = InstallReferrerDetails;

// The answer is a handful of short fields; these caps leave ample room.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
constexpr int kMaxReferrerDepth = 4;
constexpr size_t kMaxTextLength = 2048;

Details failed(int code, std::string message) {
    Details details;
    details.error = Details::Error{code, std::move(message)};
    return details;
}

// A missing or null field is normal and stays silent; a wrong type or an overlong text is logged.
// Text over the cap is dropped whole, not cut: 2048 bytes pass, 2049 give nothing.
std::optional<std::string> textField(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) {
        Log::error(std::string("Install referrer: '") + name + "' is not text; ignored");
        return std::nullopt;
    }
    std::string text = it->get<std::string>();
    if (text.size() > kMaxTextLength) {
        Log::error(std::string("Install referrer: '") + name + "' is longer than " +
                   std::to_string(kMaxTextLength) + " bytes; ignored");
        return std::nullopt;
    }
    return text;
}

// Seconds since 1970: a whole number from 0 up.
std::optional<int64_t> secondsField(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (it->is_number_unsigned() &&
        it->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return static_cast<int64_t>(it->get<uint64_t>());
    // A number above the int64_t range gets here too, since is_number_integer() also holds for
    // unsigned values. Its conversion comes out negative, so 9223372036854775808 is refused. A
    // fraction such as 1.5 fails both tests.
    if (it->is_number_integer() && it->get<int64_t>() >= 0) return it->get<int64_t>();
    Log::error(std::string("Install referrer: '") + name +
               "' is not a whole number of seconds from 0; ignored");
    return std::nullopt;
}

Details errorAnswer(const nlohmann::json& error) {
    if (!error.is_object()) return failed(kReferrerDeveloperError, "'error' is not an object");
    // Stays the answer's code when the object has no responseCode or one that is not an integer.
    int code = kReferrerServiceUnavailable;
    auto it = error.find("responseCode");
    if (it != error.end() && it->is_number_integer() &&
        it->get<int64_t>() >= std::numeric_limits<int>::min() &&
        it->get<int64_t>() <= std::numeric_limits<int>::max())
        code = static_cast<int>(it->get<int64_t>());
    Details details = failed(code, "");
    // Replaces the empty text given to failed(), so an error without a message has none rather
    // than an empty one.
    details.error->exceptionMessage = textField(error, "message");
    return details;
}

// On a problem *failure receives the error to report. A missing file gets a different code from
// the others, and readNow() relies on that to keep it out of the log.
std::optional<std::string> readFile(const std::filesystem::path& file, Details* failure) {
    SmallFileProblem problem;
    auto text = readSmallFile(file, kMaxFileBytes, &problem);
    if (problem == SmallFileProblem::Missing)
        *failure = failed(kReferrerFeatureNotSupported, "Install referrer not available");
    if (problem == SmallFileProblem::NotRegular)
        *failure = failed(kReferrerDeveloperError, "not a regular file");
    if (problem == SmallFileProblem::Unreadable)
        *failure = failed(kReferrerDeveloperError, "cannot be read");
    if (problem == SmallFileProblem::TooLarge)
        *failure = failed(kReferrerDeveloperError,
                          "larger than " + std::to_string(kMaxFileBytes) + " bytes");
    return text;
}

}  // namespace

InstallReferrerDetails parseInstallReferrer(std::string_view text) {
    std::string reason;
    auto parsed = parseJsonText<nlohmann::json>(text, kMaxReferrerDepth, &reason);
    if (!parsed) return failed(kReferrerDeveloperError, "not valid JSON: " + reason);
    if (!parsed->is_object()) return failed(kReferrerDeveloperError, "not a JSON object");
    const nlohmann::json& object = *parsed;
    // An "error" key wins over all other fields, which are then not read. Its mere presence
    // counts: "error": null is answered as a developer error, because null is not an object.
    if (auto error = object.find("error"); error != object.end()) return errorAnswer(*error);
    Details details;
    details.installReferrer = textField(object, "installReferrer");
    details.referrerClickTimestampSeconds = secondsField(object, "referrerClickTimestampSeconds");
    details.installBeginTimestampSeconds = secondsField(object, "installBeginTimestampSeconds");
    details.referrerClickTimestampServerSeconds =
        secondsField(object, "referrerClickTimestampServerSeconds");
    details.installBeginTimestampServerSeconds =
        secondsField(object, "installBeginTimestampServerSeconds");
    details.installVersion = textField(object, "installVersion");
    return details;
}

InstallReferrerService& installReferrer() {
    return Context::current().get<InstallReferrerService>();
}

void InstallReferrerService::setDefaultFile(std::filesystem::path file) {
    defaultFile_ = std::move(file);
}

InstallReferrerDetails InstallReferrerService::readNow() const {
    const std::string setting = Settings::get("installReferrerFile");
    // The setting overrides the default file. Both are looked up at each call, so a change to
    // either applies from the next request.
    const std::filesystem::path file =
        setting.empty() ? defaultFile_ : std::filesystem::path(setting);
    if (file.empty()) return failed(kReferrerFeatureNotSupported, "Install referrer not available");
    Details details;
    // When reading fails, details already holds the error from readFile() and is not parsed over.
    if (auto text = readFile(file, &details)) details = parseInstallReferrer(*text);
    if (details.error && details.error->responseCode == kReferrerDeveloperError)
        Log::error("Install referrer file " + file.string() + ": " +
                   details.error->exceptionMessage.value_or(""));
    return details;
}

void InstallReferrerService::request(std::function<void(const InstallReferrerDetails&)> done) {
    // The file is read here, before anything is posted, so the answer shows its content at the
    // time of the call. The closure owns both the details and the callback, which may be empty.
    auto answer = [details = readNow(), done = std::move(done)] {
        if (done) done(details);
    };
    // Without a runtime the callback runs before request() returns, so a caller must have its
    // state ready first.
    if (Runtime::exists())
        Runtime::current().post(std::move(answer));
    else
        answer();
}

}  // namespace engine
