#pragma once
// The operator's dashboard: the page at /dashboard (its assets under /dashboard/assets/, Chart.js
// from Debian's libjs-chart.js, level thumbnails under /dashboard/thumbs/) over the JSON of
// /dashboard/api/... (dashboard_api.h), read from the collector's store.
#include <httplib.h>

#include <filesystem>
#include <functional>

#include "tools/backend/event_store.h"

namespace backend {

struct DashboardOptions {
    std::filesystem::path pageDir;        // index.html, dashboard.js, dashboard.css
    std::filesystem::path thumbnailsDir;  // level<n>.png and level<n>.objects.json
    std::filesystem::path chartJs;
    // Whether a request may see the dashboard (the operator's); every request when empty.
    std::function<bool(const httplib::Request&, httplib::Response&)> allowed;
};

// `store` must outlive the server's handling of requests.
void mountDashboard(httplib::Server& server, EventStore& store, DashboardOptions options);

}  // namespace backend
