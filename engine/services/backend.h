#pragma once
// The game's mobile backend: a dependency check, remote configuration, cloud file storage, push
// messages, analytics user properties and the crash-report switch. It speaks HTTP to a backend
// whose read side is plain static files (docs/backend.md): any web server can serve it.
// Every completion runs on the main thread in the frame's Backend slot (after Http), never
// inside a component's step. Game code reaches it through engine::backend().
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace engine {

// How a backend task ended.
enum class TaskStatus { Succeeded, Faulted, Cancelled };
const char* taskStatusName(TaskStatus status);  // "RanToCompletion", "Faulted", "Canceled"

enum class DependencyStatus { Available, Unavailable };

enum class FetchStatus { NoFetchYet, Success, Failure, Pending };

class RemoteConfig {
public:
    using UpdateListener = std::function<void(int errorCode)>;  // 0 = no error

    // The values getString() answers for keys the last activated fetch did not carry.
    void setDefaults(std::map<std::string, std::string> defaults, std::function<void()> done);
    // GET <backendUrl>/remote-config.json; maxCacheAgeSeconds 0 always asks the server. A body
    // that is not a JSON object of key to text is a failed fetch.
    void fetch(double maxCacheAgeSeconds, std::function<void(TaskStatus)> done);
    FetchStatus lastFetchStatus() const;
    // UTC seconds of the last successful fetch; 0 before one.
    double lastFetchTimeUtc() const;
    // Makes the last fetched values current; `activated` is false when there was nothing new.
    void activate(std::function<void(TaskStatus, bool activated)> done);
    // The current value, else the default, else "".
    std::string getString(const std::string& key) const;
    int addUpdateListener(UpdateListener listener);
    void removeUpdateListener(int id);
};

// A file of the store: its path under the storage address.
struct StorageReference {
    std::string path;  // "Levels/Android/level2"
    std::string url;   // <storageUrl>/<path>
};

class CloudStorage {
public:
    StorageReference reference(const std::string& path) const;
    // The size is the Content-Length of a HEAD; a 404, another error or a missing length fault.
    void metadata(const StorageReference& ref,
                  std::function<void(TaskStatus, int64_t sizeBytes)> done);
    void downloadUrl(const StorageReference& ref,
                     std::function<void(TaskStatus, std::string url)> done);
};

class PushMessaging {
public:
    struct Message {
        std::string from;
        std::string body;
    };
    // Starts listening for a token and messages; the handlers run on the main thread.
    void start(std::function<void(std::string token)> onToken,
               std::function<void(Message)> onMessage);
    void stop();
    // Test hook: delivers as if the server had sent it.
    void deliverForTest(Message message);
};

class Backend {
public:
    // GET <backendUrl>/health: 2xx within 10 s is Available; anything else Unavailable, with the
    // status or error text in `detail` for the log.
    void checkDependencies(std::function<void(DependencyStatus, std::string detail)> done);
    RemoteConfig& remoteConfig();
    CloudStorage& storage();
    PushMessaging& messaging();
    // An analytics user property: kept in the analytics outbox and sent with its next batch.
    void setUserProperty(const std::string& name, const std::string& value);
    void setCrashReportsFatal(bool fatal);
};

// The context's backend, made from the settings backendUrl, storageUrl (default
// <backendUrl>/storage) and countryLookupUrl.
Backend& backend();

}  // namespace engine
