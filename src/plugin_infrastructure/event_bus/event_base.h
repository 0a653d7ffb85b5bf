#pragma once

// The root of every event on the bus. Application events derive from it; the
// bus delivers by dynamic type, so it must stay polymorphic.
class EventBase {
public:
    EventBase() = default;
    EventBase(const EventBase &) = default;
    EventBase &operator=(const EventBase &) = default;
    EventBase(EventBase &&) = default;
    EventBase &operator=(EventBase &&) = default;
    virtual ~EventBase() = default;
};
