/*
 * Runs one token renewal at a time and gives its result to callers that arrive meanwhile. A call
 * first joins a pending renewal, then repeats a recent failure while its wait lasts, and only
 * otherwise runs the function it was given.
 */
#include "cloud_token_renewal.h"

#include "common/clock.h"
#include "common/logging/log_util.h"

#include <QPromise>

#include <qcoro/qcorofuture.h>

CloudTokenRenewal &CloudTokenRenewal::instance()
{
    static CloudTokenRenewal renewal;
    return renewal;
}

void CloudTokenRenewal::forgetFailure()
{
    m_lastFailure.reset();
    m_retryAtMs = 0;
}

void CloudTokenRenewal::resetForTests()
{
    instance().m_pending.reset();
    instance().forgetFailure();
}

QCoro::Task<ApiResponse<bool>> CloudTokenRenewal::renew(Renew renew)
{
    if (m_pending) {
        // A copy: the member is emptied when the renewal ends.
        const QFuture<ApiResponse<bool>> shared = *m_pending;
        co_return co_await shared;
    }
    if (m_lastFailure && Clock::instance().nowMsecsSinceEpoch() < m_retryAtMs)
        co_return *m_lastFailure;

    QPromise<ApiResponse<bool>> promise;
    promise.start();
    // Published before the first co_await below, so that a request served during the renewal finds
    // it and joins.
    m_pending = promise.future();
    std::optional<ApiResponse<bool>> result;
    try {
        auto task = renew();
        result = co_await task;
    } catch (const std::exception &e) {
        result = ApiResponse<bool>::failure(e);
    }
    m_pending.reset();
    if (result->isSuccess()) {
        forgetFailure();
    } else {
        m_lastFailure = result;
        // A failure at 100000 ms blocks new attempts until 160000 ms, counted from the end of the
        // failed call.
        m_retryAtMs = Clock::instance().nowMsecsSinceEpoch() + retryAfterFailureMs;
        logI(QStringLiteral("The cloud token could not be renewed; next try in %1 s")
                 .arg(retryAfterFailureMs / 1000),
             result->message);
    }
    promise.addResult(*result);
    promise.finish();
    co_return *result;
}
