#pragma once
namespace app {
// The whole of `hog`: parses the command line and runs the chosen mode. Returns the exit code.
int runApp(int argc, const char* const* argv);
}  // namespace app
