#pragma once

#include "api_server/http_router.h"
#include "common/json.h"

#include <functional>
#include <memory>
#include <vector>

// The cloud's own print-job queue: the terminal's three routes with the
// rules a terminal's store keeps (due between 1 s and 600 s of age, results
// 0 and 3, fewer than 60 failures), and an admin read of every job.
namespace SimPrintJobs {

struct Queue {
    std::vector<Json> jobs;
};

struct Context {
    std::shared_ptr<Queue> queue;
    std::function<qint64()> nowMs;
    std::function<QString()> newId;
};

void addRoutes(HttpRouter &api, HttpRouter &admin, Context context);

} // namespace SimPrintJobs
