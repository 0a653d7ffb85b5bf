#pragma once

#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>

// What the closing screen shows of one customer's open items: which are
// ticked, in the order ticked, and the sums they make.
class ArCloseState : public QObject {
    Q_OBJECT
public:
    QProperty<int> itemCount{0};
    QList<int> selectedIndexes;
    QProperty<QString> cusCode;
    QProperty<QString> cusName;
    QProperty<QString> clientCusID;
    QProperty<bool> isSelectAll{false};
    QProperty<double> totalPayAmount{0};
    QProperty<double> totalDueAmount{0};
    QProperty<double> deductionAmount{0};
    // The open payment notes' sum; shown, never deducted.
    QProperty<double> paymentNoteAmount{0};
    QProperty<bool> refundCredit{false};

signals:
    // After every load: the list resets its rows.
    void itemsReloaded();
    // Ticks or pay amounts of these rows changed.
    void rowsChanged(int first, int last);
};
