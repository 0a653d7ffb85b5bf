#include "route_result.h"

RouteResult::~RouteResult()
{
    // An awaiter must never be left waiting on a result that is gone.
    finish({});
}

void RouteResult::finish(std::any result)
{
    if (m_finished)
        return;
    m_finished = true;
    m_result = std::move(result);
    emit finished(m_result);
}
