#pragma once

#include "data/business/ar_need_bill_dto.h"
#include "data/enums/app_enums.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>

// What the receivables list shows: the bills of the last search, the bill
// opened in the detail, the search's dates and the page's arguments.
class ArNeedListState : public QObject {
    Q_OBJECT
public:
    static constexpr int noSelection = 9999;

    explicit ArNeedListState(const QDateTime &now)
        : dateStart(now)
        , dateEnd(now)
    {
    }

    QProperty<QList<ArNeedBillDTO>> needList;
    QProperty<int> needCount{0};
    QProperty<ArNeedBillDTO> currentNeed;
    QProperty<int> selectedIndex{noSelection};
    QProperty<QString> currentAmountText;
    QProperty<QDateTime> dateStart;
    QProperty<QDateTime> dateEnd;
    QProperty<QString> cusCode;
    QProperty<QString> cusName;
    QProperty<QString> clientCusID;
    QProperty<int> payActivityCount{0};
    QProperty<ArNeedListShowType> showType{ArNeedListShowType::All};
    QProperty<bool> isFromCloud{false};
    QProperty<QString> settlementCode;
    QProperty<QString> referMainCode;
    QProperty<bool> canRefund{false};
    QProperty<bool> showMobileDetail{false};

signals:
    // After every search, also one that returned as many bills as before:
    // the list resets its rows.
    void needListReloaded();
    // After every load of the opened bill, also of the same bill again.
    void currentNeedReloaded();
};
