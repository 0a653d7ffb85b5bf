#pragma once

#include "data/business/finalise_taking_bill_brief.h"

#include <QObject>
#include <QProperty>
#include <QString>

// The takings record being finalised. gatherFailure is set, with the empty
// record, when the period could not be read; such a record is not saved.
class FinaliseTakingsState : public QObject {
    Q_OBJECT
public:
    QProperty<FinaliseTakingBillBrief> takingBill;
    QProperty<QString> gatherFailure;
};
