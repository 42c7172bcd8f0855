#pragma once
// The install-referrer service: how the game was installed, read from a JSON file that stands
// in for the store's answer (<data>/install-referrer.json, or the file the setting
// installReferrerFile names). Without the file the service answers that it is not available.
// The file is untrusted: a parse error, a field of the wrong type or an oversized value is
// logged, and a malformed file answers as a failed request.
//
// The file is an object with any of "installReferrer" and "installVersion" (text) and the
// seconds "referrerClickTimestampSeconds", "installBeginTimestampSeconds",
// "referrerClickTimestampServerSeconds", "installBeginTimestampServerSeconds" (integers), or
// "error": {"responseCode": int, "message": text} for a failed request.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct InstallReferrerDetails {
    struct Error {
        int responseCode = 0;
        std::optional<std::string> exceptionMessage;
    };
    std::optional<std::string> installReferrer;
    std::optional<int64_t> referrerClickTimestampSeconds;
    std::optional<int64_t> installBeginTimestampSeconds;
    std::optional<int64_t> referrerClickTimestampServerSeconds;
    std::optional<int64_t> installBeginTimestampServerSeconds;
    std::optional<std::string> installVersion;
    std::optional<Error> error;  // present only when the request failed
};

// The store's response codes that the stand-in answers with.
inline constexpr int kReferrerServiceUnavailable = 1;
inline constexpr int kReferrerFeatureNotSupported = 2;
inline constexpr int kReferrerDeveloperError = 3;

// The details a file's text gives; a text that is not such an object answers an error.
InstallReferrerDetails parseInstallReferrer(std::string_view text);

class InstallReferrerService {
public:
    // The file read when the setting names none.
    void setDefaultFile(std::filesystem::path file);
    // Reads the answer; `done` runs on the main thread at the frame's next delivery point (at
    // once when there is no runtime).
    void request(std::function<void(const InstallReferrerDetails&)> done);
    // What a request answers now.
    InstallReferrerDetails readNow() const;

private:
    std::filesystem::path defaultFile_;
};

// The context's install-referrer service.
InstallReferrerService& installReferrer();

}  // namespace engine
