#pragma once
// The operator's paths, for a scraper, a load balancer and systemd: GET /metrics (the counts
// in the Prometheus text format), /healthz (the process serves: always 200 while it answers
// at all) and /readyz (200 while the store answers within its bound, else 503 saying why).
// They are served on the admin address (--admin-listen), and on the public port only when the
// operator asks for it (--admin-on-public-port).
#include <functional>
#include <string>

#include "server/metrics/TServerMetrics.h"
#include "server/request/TWebAnswer.h"

struct TAdminSite {
    std::function<std::string()> Metrics;  // the text of a scrape
    std::function<std::string()> NotReady; // "" while the store answers in time, else why
};

bool IsAdminPath(const std::string& path);
// Every request of the admin address comes here: GET or HEAD of the three paths, 404 for any
// other path, 405 for another method.
TWebAnswer AnswerAdmin(const TWebRequest& request, const TAdminSite& admin);
// Who answers a path, as the metrics count requests (the admin address's are all "admin").
TRoute RouteOf(const std::string& path);
