#pragma once

#include "common/payment_ui_host.h"
#include "vendors/consillion/models/consillion_records.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// The drawing of the cash machine's screens.
namespace payment::consillion {

// What one tile of a denomination grid shows.
struct StockTile {
    // "$20", "CST" or "TOTAL".
    QString label;
    // The count with its alert ("12 (-2)"), or "$" and an amount.
    QString value;
    QColor box;
    QColor text;
    // The fill level it shows; empty for a cassette and the total.
    QString fillLevel;
};

// One stock's tile: its fill level from its state record and the alert of
// its denomination, a cassette as "CST" with its amount.
StockTile stockTileOf(const DeviceContent &stock, const QList<StockStatus> &states,
                      const QList<ContentAlert> &alerts);
StockTile totalTileOf(double total);

// Three tiles a row, the stocks' and then the TOTAL tile.
QWidget *renderDenominationGrid(const QList<DeviceContent> &stocks, double total,
                                const QList<StockStatus> &states,
                                const QList<ContentAlert> &alerts, QWidget *parent = nullptr);

// A dialog that a tap outside does not close: the content, a gap of 10 and
// "OK", which closes it and then runs the callback. Null without a host.
std::shared_ptr<PaymentUiEntry> showMessage(QPointer<QWidget> context, QWidget *content,
                                            std::function<void()> callback = {});
// The same with a plain text.
std::shared_ptr<PaymentUiEntry> showMessage(QPointer<QWidget> context, const QString &text,
                                            std::function<void()> callback = {});

} // namespace payment::consillion
