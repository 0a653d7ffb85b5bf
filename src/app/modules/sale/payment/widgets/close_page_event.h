#pragma once

#include "event_bus/event_base.h"

#include <QString>

// Asks the page of the given name to close itself.
class ClosePageEvent : public EventBase {
public:
    explicit ClosePageEvent(QString pageName)
        : pageName(std::move(pageName))
    {
    }

    QString pageName;
};
