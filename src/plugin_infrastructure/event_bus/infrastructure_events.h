#pragma once

#include "event_bus/event_base.h"

#include <QString>

// Rows were written locally that wait for upload.
class PushDataChangedEvent : public EventBase {
public:
    explicit PushDataChangedEvent(int rows)
        : rows(rows)
    {
    }

    int rows = 0;
};

// The scanner keyboard ended a non-empty code with Enter.
class QivScanTextEvent : public EventBase {
public:
    explicit QivScanTextEvent(QString text)
        : text(std::move(text))
    {
    }

    QString text;
};

// Options that other services derive from have changed.
class InfraOptionRelateChangedEvent : public EventBase {};

// Fresh account settings were stored in the local table.
class AccInformationSyncEvent : public EventBase {};
