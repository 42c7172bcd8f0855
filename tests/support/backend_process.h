/*
 * Spawns the server with its standard output on a pipe and blocks until it prints its first line,
 * which must carry the address that url() returns. A constructed object therefore means a server
 * that says it is listening. The constructor's failure path and the destructor share stop(), which
 * ends the child and closes the pipe.
 */
#pragma once
// hog-backend as a child process for tests and benchmarks: started with the given options on a
// free loopback port, stopped with SIGTERM when the object goes. Header-only, so the benchmarks
// use it without the test libraries.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace hogtest {

class BackendProcess {
public:
    // `binary` is build/hog-backend; `args` follow it, "--port 0" is added.
    BackendProcess(const std::string& binary, std::vector<std::string> args) {
        args.insert(args.begin(), binary);
        args.push_back("--port");
        args.push_back("0");
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("no pipe for hog-backend");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        // These pointers lead into the strings of args, so args must not change from here until
        // the spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
        // The parent then drops its write end. If it stayed open, fgets below would wait forever
        // on a child that died without printing.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            ::close(out[0]);
            throw std::runtime_error("cannot start " + binary);
        }
        stdout_ = ::fdopen(out[0], "r");
        char line[256] = {};
        const std::string prefix = "listening on ";
        if (!stdout_ || !std::fgets(line, sizeof line, stdout_) ||
            std::string(line).rfind(prefix, 0) != 0) {
            // The destructor does not run for a constructor that throws, so the child is ended and
            // reaped here.
            stop();
            throw std::runtime_error("hog-backend did not start: '" + std::string(line) + "'");
        }
        url_ = std::string(line + prefix.size());
        while (!url_.empty() && (url_.back() == '\n' || url_.back() == '\r')) url_.pop_back();
    }
    ~BackendProcess() { stop(); }
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    // "http://127.0.0.1:PORT"
    const std::string& url() const { return url_; }
    pid_t pid() const { return pid_; }

private:
    // Resets both members, so a second call does nothing. The pipe closes only after the child has
    // exited, so its last output does not meet a closed reader.
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        if (stdout_) std::fclose(stdout_);
        stdout_ = nullptr;
    }

    pid_t pid_ = -1;
    std::FILE* stdout_ = nullptr;
    std::string url_;
};

inline std::string backendBinary() {
    return std::string(HOG_BUILD_DIR) + "/hog-backend";
}

}  // namespace hogtest
