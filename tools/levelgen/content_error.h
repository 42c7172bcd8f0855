#pragma once
// Raised for content the generator refuses: a bad description, a missing picture, an unfair
// layout. main() prints the text and exits non-zero, so the build stops with the reason.
#include <stdexcept>

namespace levelgen {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace levelgen
