#pragma once

#include "dataservices/model/ar/ar_close_bill_dto.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>

// One entry of the operator or machine choice; the empty value is all.
struct ArHistoryChoice {
    QString value;
    QString label;
    bool operator==(const ArHistoryChoice &) const = default;
};

// The closings listed, their filters and the closing opened in the detail.
class ArCloseHistoryState : public QObject {
    Q_OBJECT
public:
    explicit ArCloseHistoryState(const QDateTime &today)
        : dateStart(today.addSecs(-7 * 24 * 3600))
        , dateEnd(today)
    {
    }

    QProperty<QDateTime> dateStart;
    QProperty<QDateTime> dateEnd;
    QProperty<QString> selectedPersonCode;
    QList<ArHistoryChoice> personItems;
    QProperty<QString> selectedMachineID;
    QList<ArHistoryChoice> machineItems;
    QList<ArCloseBillDTO> recordList;
    ArCloseBillDTO recordDetail;
    QProperty<qint64> selectedCloseBillID{0};

signals:
    // The list and the choices were loaded again.
    void recordListReloaded();
    void recordDetailReloaded();
};
