#pragma once

#include "common/api_response.h"

#include <QFuture>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The one renewal of the cloud token (a refresh, or a re-verification of a
// PIN log-in) the process runs at a time. Requests that find the token
// wanting while a renewal is under way wait for that one and share its
// result, so a burst of requests asks the cloud once. After a failed renewal
// the cloud is asked again only once retryAfterFailureMs have passed on the
// process clock: offline, every request would otherwise first wait out a
// failing call. Requests in between go ahead with the token held.
class CloudTokenRenewal {
public:
    static constexpr qint64 retryAfterFailureMs = 60 * 1000;

    using Renew = std::function<QCoro::Task<ApiResponse<bool>>()>;

    static CloudTokenRenewal &instance();

    // Runs renew, or joins the renewal under way. While the wait after a
    // failure runs, answers that failure again without running anything.
    [[nodiscard]] QCoro::Task<ApiResponse<bool>> renew(Renew renew);
    bool isPending() const { return m_pending.has_value(); }
    // Ends the wait after a failure: a new log-in may renew at once.
    void forgetFailure();

    static void resetForTests();

private:
    CloudTokenRenewal() = default;

    std::optional<QFuture<ApiResponse<bool>>> m_pending;
    std::optional<ApiResponse<bool>> m_lastFailure;
    qint64 m_retryAtMs = 0;
};
