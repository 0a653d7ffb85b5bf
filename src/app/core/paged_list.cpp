/*
 * Hands out page requests through start(), one at a time, while restart() replaces whatever is
 * pending. finish() and fail() act just on the request whose ticket is still current, so a late
 * answer changes nothing.
 */
#include "paged_list.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

std::optional<PagedList::Request> PagedList::start()
{
    if (m_loading || m_ended)
        return std::nullopt;
    m_loading = true;
    return Request{m_loads.next(), m_page};
}

PagedList::Request PagedList::restart()
{
    m_page = 1;
    m_ended = false;
    m_lastRows.reset();
    m_loading = true;
    return Request{m_loads.next(), m_page};
}

bool PagedList::isCurrent(const Request &request) const
{
    return m_loads.isCurrent(request.ticket);
}

void PagedList::finish(const Request &request, qsizetype rows)
{
    if (!isCurrent(request))
        return;
    m_loading = false;
    m_page = request.page + 1;
    // After pages of 20 and 20 rows a page of 12 ends the list; a first page of 12 does not, as
    // there is no earlier count to compare it with.
    if (rows == 0 || (m_lastRows && rows < *m_lastRows))
        m_ended = true;
    m_lastRows = rows;
}

void PagedList::fail(const Request &request)
{
    if (isCurrent(request))
        m_loading = false;
}

void PagedList::onScrollEnd(QAbstractScrollArea *area, QObject *context, std::function<void()> loadMore)
{
    QScrollBar *bar = area->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, context, [bar, loadMore](int value) {
        if (value >= bar->maximum() && bar->maximum() > 0)
            loadMore();
    });
}
