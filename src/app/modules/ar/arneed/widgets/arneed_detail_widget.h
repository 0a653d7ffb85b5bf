#pragma once

#include "data/business/ar_need_bill_dto.h"

#include <QPropertyNotifier>
#include <QString>
#include <QWidget>

#include <memory>

class ArNeedListController;
class QScrollArea;
class QVBoxLayout;

// The money figures of one bill as the detail lists them.
struct ArAmountRow {
    QString label;
    QString value;
    // Subtotal and total stand out.
    bool large = false;
    bool operator==(const ArAmountRow &) const = default;
};

// One payment activity as the detail lists it.
struct ArActivityTexts {
    QString name;
    QString amount;
    QString specialCharge;
    QString surcharge;
    bool operator==(const ArActivityTexts &) const = default;
};

namespace ArNeedDetailRules {
// -1 for a credit note made by refund ("0220"), whose amounts are stored
// negative; +1 for any other bill.
int amountSign(const ArNeedBillDTO &bill);
// The account's name for the special charge, "Special Charge" without one.
QString specialChargeName();
QList<ArAmountRow> amountTable(const ArNeedBillDTO &bill, const QString &specialChargeName);
// A weighed line to three places; others as a quantity.
QString quantityText(const ArNeedBillItemDTO &line, int sign);
// A change activity is paid back: turned round and in brackets.
ArActivityTexts activity(const ArPayActivityBrief &activity, int sign, const QString &specialChargeName);
QString kindLabel(const ArNeedBillDTO &bill);
// Offered with CCTV on in the account, the five settings filled and a
// camera id on the bill.
bool showsCctv(const ArNeedBillDTO &bill);
} // namespace ArNeedDetailRules

// The opened bill: customer and due day, amount, lines with serials, the
// amount table, payment activities and notes; empty before a bill is chosen.
class ArNeedDetailWidget : public QWidget {
    Q_OBJECT
public:
    explicit ArNeedDetailWidget(std::shared_ptr<ArNeedListController> controller, QWidget *parent = nullptr);

    QScrollArea *scroller() const { return m_scroller; }

private:
    void rebuild();
    QWidget *buildDetail(const ArNeedBillDTO &bill);
    QWidget *buildLine(const ArNeedBillItemDTO &line, int sign, QWidget *parent);
    QWidget *buildActivities(int sign, QWidget *parent);

    std::shared_ptr<ArNeedListController> m_controller;
    QScrollArea *m_scroller = nullptr;
};
