#pragma once

#include "data/basic/customer_brief.h"
#include "data/basic/dept_brief_dto.h"
#include "event_bus/event_base.h"

#include <QString>

// What the master-data pulls tell the application, with the rows they carry.

// The department pull received the terminal's own department.
class CurrentDeptSyncEvent : public EventBase {
public:
    explicit CurrentDeptSyncEvent(DeptBriefDTO dept)
        : dept(std::move(dept))
    {
    }

    DeptBriefDTO dept;
};

// The customer pull received the walk-in customer; `code` is its identity code.
class DefaultCustomerSyncEvent : public EventBase {
public:
    DefaultCustomerSyncEvent(QString code, CustomerBrief customer)
        : code(std::move(code))
        , customer(std::move(customer))
    {
    }

    QString code;
    CustomerBrief customer;
};
