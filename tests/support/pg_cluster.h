#pragma once
// A throwaway PostgreSQL cluster for tests and benchmarks: initdb into a fresh folder, started
// with pg_ctl on a free loopback port, stopped and removed when the object goes. PostgreSQL
// refuses to run as root, so as root the cluster belongs to `nobody` and its commands run
// through runuser. Header-only, so the benchmarks use it without the test libraries.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace hogtest {

class PgCluster {
public:
    static constexpr const char* kBinDir = "/usr/lib/postgresql/15/bin";

    PgCluster() {
        // nobody must reach the folder: a TMPDIR under root's home would not do.
        const std::filesystem::path parent = ::geteuid() == 0
                                                 ? std::filesystem::path("/tmp")
                                                 : std::filesystem::temp_directory_path();
        std::string folder = (parent / "hog-pg-XXXXXX").string();
        if (!::mkdtemp(folder.data())) throw std::runtime_error("no folder for PostgreSQL");
        folder_ = folder;
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody) throw std::runtime_error("no user nobody to run PostgreSQL as");
            if (::chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
                throw std::runtime_error("cannot hand " + folder_.string() + " to nobody");
        }
        port_ = freePort();
        const std::string data = (folder_ / "data").string();
        run({std::string(kBinDir) + "/initdb", "-D", data, "-U", "hog", "--auth=trust", "--no-sync",
             "-E", "UTF8", "--locale=C"});
        const std::string settings =
            "-p " + std::to_string(port_) +
            " -c listen_addresses=127.0.0.1 -c unix_socket_directories=" + folder_.string() +
            " -c fsync=off -c max_connections=50";
        run({std::string(kBinDir) + "/pg_ctl", "-D", data, "-l", (folder_ / "log").string(), "-w",
             "-o", settings, "start"});
        started_ = true;
    }
    ~PgCluster() {
        if (started_)
            run({std::string(kBinDir) + "/pg_ctl", "-D", (folder_ / "data").string(), "-w", "-m",
                 "fast", "stop"},
                false);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    std::string uri(const std::string& database = "postgres") const {
        return "postgresql://hog@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }
    // A new empty database, for a test of its own.
    std::string freshDatabase(const std::string& name) {
        run({std::string(kBinDir) + "/createdb", "-h", "127.0.0.1", "-p", std::to_string(port_),
             "-U", "hog", name});
        return uri(name);
    }
    const std::filesystem::path& folder() const { return folder_; }

private:
    static int freePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no free port for PostgreSQL");
        ::close(fd);
        return ntohs(address.sin_port);
    }

    void run(std::vector<std::string> args, bool mustSucceed = true) const {
        if (::geteuid() == 0)
            args.insert(args.begin(), {"/usr/sbin/runuser", "-u", "nobody", "--"});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Their chatter goes to the cluster's folder; the log file says what went wrong.
        const std::string output = (folder_ / "commands.out").string();
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // runuser keeps the working folder, which nobody may not be able to enter.
        posix_spawn_file_actions_addchdir_np(&actions, "/");
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = -1;
        if (rc == 0) ::waitpid(pid, &status, 0);
        if (mustSucceed && (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0))
            throw std::runtime_error(args[0] + " ... failed; see " + output);
    }

    std::filesystem::path folder_;
    int port_ = 0;
    bool started_ = false;
};

}  // namespace hogtest
