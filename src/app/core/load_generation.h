#pragma once

#include <cstdint>

// Numbers the loads of one view so that only the newest one's answer is
// applied: a search typed over a slower one, a tab changed while the first
// tab still loads.
//
//     const auto ticket = m_loads.next();
//     auto rows = co_await fetch();
//     if (!m_loads.isCurrent(ticket))
//         co_return;
class LoadGeneration {
public:
    using Ticket = std::uint64_t;

    // Starts a load; every earlier ticket stops being current.
    Ticket next() { return ++m_current; }
    bool isCurrent(Ticket ticket) const { return ticket == m_current; }
    // Makes every running load stale without starting one (a view closing).
    void invalidate() { ++m_current; }

private:
    Ticket m_current = 0;
};
