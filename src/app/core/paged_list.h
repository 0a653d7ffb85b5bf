#pragma once

#include "core/load_generation.h"

#include <QObject>

#include <functional>
#include <optional>

class QAbstractScrollArea;

// The page count of a list loaded page by page. One page is asked at a
// time; a page shorter than the one before it, or an empty one, ends the
// list; a refresh starts again at page 1 and drops the answer of a page
// still on its way.
//
//     const std::optional<PagedList::Request> request = m_pages.start();
//     if (!request)
//         co_return;
//     auto answer = co_await fetch(request->page);
//     if (!m_pages.isCurrent(*request))
//         co_return;
//     append(rows);
//     m_pages.finish(*request, rows.size());   // or fail(*request)
class PagedList {
public:
    struct Request {
        LoadGeneration::Ticket ticket = 0;
        int page = 1;
    };

    // The next page, unless one is on its way or the list has ended.
    std::optional<Request> start();
    // Page 1 again, whatever is on its way; the caller clears its rows.
    Request restart();
    bool isCurrent(const Request &request) const;
    // The page arrived with that many rows.
    void finish(const Request &request, qsizetype rows);
    // The page did not come: the same page is asked next time.
    void fail(const Request &request);

    int pageIndex() const { return m_page; }
    bool loading() const { return m_loading; }
    bool ended() const { return m_ended; }

    // Runs loadMore whenever the area's vertical scroll bar is at or beyond
    // its maximum, while context lives.
    static void onScrollEnd(QAbstractScrollArea *area, QObject *context, std::function<void()> loadMore);

private:
    LoadGeneration m_loads;
    int m_page = 1;
    bool m_loading = false;
    bool m_ended = false;
    std::optional<qsizetype> m_lastRows;
};
