#pragma once

#include "data/model/report/daily_summary.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>

// The report's filter and the summary shown. The two counts say how many
// rows each list shows; they drop to 0 before their list is replaced.
class ReportState : public QObject {
    Q_OBJECT
public:
    static constexpr const char *productCategory = "product_category";
    static constexpr const char *primaryCategory = "primary_category";

    ReportState();

    QProperty<DailySummaryDTO> dailySummary;
    QProperty<int> categoryCount{0};
    QProperty<int> paymentCount{0};
    QProperty<QString> machineID;
    QProperty<QDateTime> startDate;
    QProperty<QDateTime> endDate;
    QProperty<QString> operatorCode;
    QProperty<QString> categoryMode{QString::fromLatin1(productCategory)};
    QProperty<QList<MaterialSorts>> categories;
};

// What a filter box offers: the label shown and the value it writes.
struct ReportChoice {
    QString label;
    QString value;
    bool operator==(const ReportChoice &) const = default;
};
