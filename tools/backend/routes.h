#pragma once
// The routes of hog-backend (docs/backend.md). Every route is set up here, so another module
// adds its own by a call next to the others in mountRoutes().
#include <httplib.h>

#include <string>

#include "backend_options.h"
#include "message_board.h"

namespace hogbackend {

// With a non-empty `adminToken`, the operator's routes need it as a Bearer token.
void mountRoutes(httplib::Server& server, const BackendOptions& options,
                 const std::string& adminToken, MessageBoard& board);

}  // namespace hogbackend
