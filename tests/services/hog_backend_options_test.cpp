// hog-backend's command line: --help, and the refusals that keep a wrong start from serving.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/backend_process.h"

namespace hogtest {
namespace {

// Runs the hog-backend binary once for each command line in a table and checks its exit code and a
// piece of its output. runBackend returns only when the process has ended, so each row must be a
// start that exits by itself: help with 0, a refused start with 2.
struct ProcessRun {
    int exitCode = -1;
    std::string output;  // standard output and error
};

ProcessRun runBackend(const std::string& args) {
    ProcessRun run;
    std::FILE* pipe = ::popen((backendBinary() + " " + args + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Reading to the end of the output before pclose lets the child write however much it prints
    // without blocking on a full pipe.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // A child ended by a signal gives -1, which matches no row, so a crash can't pass for a
    // refusal.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(HogBackendOptions, HelpListsEveryOptionAndBadStartsAreRefused) {
    // Rows about another option pass an existing store, so that a missing one isn't what gets
    // refused.
    const struct {
        std::string args;
        int exitCode;
        std::string says;
    } cases[] = {
        {"--help", 0, "--fault MODE"},
        {"", 2, "--store DIR is required"},
        {"--store /nonexistent-store", 2, "does not exist"},
        {"--store . --fault sometimes", 2, "unknown --fault 'sometimes'"},
        {"--store . --port 70000", 2, "--port needs 0 to 65535"},
        {"--store . --delay -1", 2, "--delay needs"},
        {"--store . --port", 2, "--port needs a value"},
        {"--store . --verbose yes", 2, "unknown option '--verbose'"},
        {"--store . --db ./sub/collector.sqlite", 2, "must not be inside the store folder"},
        {"--store . --host 0.0.0.0", 2, "is not loopback: the operator's routes need"},
        {"--store . --admin-token-file /nonexistent-token", 2, "cannot be read"},
        {"--store . --admin-token-file /dev/null", 2, "must hold one token of 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProcessRun run = runBackend(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace hogtest
