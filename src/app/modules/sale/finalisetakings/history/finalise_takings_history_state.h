#pragma once

#include "data/business/finalise_taking_bill_brief.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>

#include <optional>

// One entry of the operator or machine choice.
struct TakingsChoice {
    QString value;
    QString label;
    friend bool operator==(const TakingsChoice &, const TakingsChoice &) = default;
};

// The takings history: the filters, the listed records (oldest end first),
// the record shown in detail and the summary over the listed records.
class FinaliseTakingsHistoryState : public QObject {
    Q_OBJECT
public:
    FinaliseTakingsHistoryState();

    // First and last day of the range, each at 00:00; the last is included whole.
    QProperty<QDateTime> startDate;
    QProperty<QDateTime> endDate;
    // The creator's user code and the machine id shown; empty for all.
    QProperty<QString> operatorFilter;
    QProperty<QString> machineFilter;
    QProperty<QList<TakingsChoice>> operatorItems;
    QProperty<QList<TakingsChoice>> machineItems;
    QProperty<QList<FinaliseTakingBillBrief>> records;
    // A record without clientID: nothing selected.
    QProperty<FinaliseTakingBillBrief> selectedRecord;
    QProperty<std::optional<FinaliseTakingBillBrief>> locationSummary;
};
