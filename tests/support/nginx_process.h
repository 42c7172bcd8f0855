#pragma once
// Debian's nginx, a web server we did not write, started by a test as the current user on a free
// loopback port with a generated configuration; every path it writes is in the test's folder.
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace hogtest {

namespace nginx_detail {
namespace fs = std::filesystem;
inline void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}
}  // namespace nginx_detail

inline constexpr const char* kNginx = "/usr/sbin/nginx";

inline int freeLoopbackPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

inline bool accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}

// nginx in the foreground, every path of it in `folder`, serving `store` under /storage/ and
// answering /health; `locations` adds location blocks of its own.
class NginxProcess {
public:
    NginxProcess(const std::filesystem::path& folder, const std::filesystem::path& store,
                 const std::string& locations = "")
        : port_(freeLoopbackPort()) {
        const std::filesystem::path conf = folder / "nginx.conf";
        const std::string f = folder.string();
        // As root nginx would hand its workers to "nobody", who cannot read the test's folder.
        const passwd* user = ::getpwuid(::geteuid());
        nginx_detail::writeText(
            conf, "user " + std::string(user ? user->pw_name : "nobody") +
                      ";\ndaemon off;\nworker_processes 1;\npid " + f + "/nginx.pid;\n" +
                      "error_log " + f + "/error.log;\nevents { worker_connections 64; }\n" +
                      "http {\n  access_log off;\n" + "  client_body_temp_path " + f + "/body;\n" +
                      "  proxy_temp_path " + f + "/proxy;\n" + "  fastcgi_temp_path " + f +
                      "/fastcgi;\n" + "  uwsgi_temp_path " + f + "/uwsgi;\n" + "  scgi_temp_path " +
                      f + "/scgi;\n" + "  server {\n    listen 127.0.0.1:" + std::to_string(port_) +
                      ";\n" + "    location /storage/ { alias " + store.string() + "/; }\n" +
                      "    location = /health { return 200 \"ok\\n\"; }\n" + locations +
                      "  }\n}\n");
        std::vector<std::string> args = {kNginx, "-p",         f, "-e", f + "/error.log",
                                         "-c",   conf.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, kNginx, nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
        for (int i = 0; i < 500 && pid_ > 0 && !accepts(port_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~NginxProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGQUIT);
        ::waitpid(pid_, nullptr, 0);
    }
    NginxProcess(const NginxProcess&) = delete;
    NginxProcess& operator=(const NginxProcess&) = delete;

    bool running() const { return pid_ > 0 && accepts(port_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int port_;
    pid_t pid_ = -1;
};

}  // namespace hogtest
