#pragma once
// The routes of hog-backend (docs/backend.md). Every route is set up here, so another module
// adds its own by a call next to the others in mountRoutes().
#include <httplib.h>

#include "backend_options.h"
#include "message_board.h"

namespace hogbackend {

void mountRoutes(httplib::Server& server, const BackendOptions& options, MessageBoard& board);

}  // namespace hogbackend
