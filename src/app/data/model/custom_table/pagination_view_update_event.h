#pragma once

#include "event_bus/event_base.h"

#include <QString>

// Tells the page strips of one tag which page is current; each strip
// follows only events of its own tag ("home", "editor").
class PaginationViewUpdateEvent : public EventBase {
public:
    PaginationViewUpdateEvent(int curPage, int totalPages, int maxShowPages, QString tag)
        : curPage(curPage)
        , totalPages(totalPages)
        , maxShowPages(maxShowPages)
        , tag(std::move(tag))
    {
    }

    // From 1.
    int curPage = 1;
    int totalPages = 0;
    // How many page buttons show at once.
    int maxShowPages = 0;
    QString tag;
};
