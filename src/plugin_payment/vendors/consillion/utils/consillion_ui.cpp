/*
 * Draws stock tiles and message dialogs for the cash machine. Stock records, states and alerts are
 * first reduced to a plain StockTile holding texts and colours, and only then turned into widgets,
 * so the choice of level and colour needs no widget at all. The dialog helper works on the current
 * PaymentUiHost and takes ownership of the content it is given.
 */
#include "vendors/consillion/utils/consillion_ui.h"

#include "vendors/consillion/enums/consillion_codes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace payment::consillion {

namespace {
namespace consillion_ui {

constexpr int s_tilesPerRow = 3;
constexpr int s_buttonHeight = 48;

// Gives "#rrggbb" for use in a style sheet; an alpha value is dropped.
QString colourText(const QColor &colour)
{
    return colour.name(QColor::HexRgb);
}

QWidget *tileWidget(const StockTile &tile, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("consillionTile"));
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *label = new QLabel(tile.label, widget);
    label->setObjectName(QStringLiteral("consillionTileLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(44);
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid "
                                        "#999; border-radius: 4px; padding: 4px 6px; "
                                        "font-weight: bold; }")
                             .arg(colourText(tile.box), colourText(tile.text)));
    auto *value = new QLabel(tile.value, widget);
    value->setObjectName(QStringLiteral("consillionTileValue"));
    row->addWidget(label);
    row->addWidget(value, 1);
    return widget;
}

} // namespace consillion_ui
} // namespace

StockTile stockTileOf(const DeviceContent &stock, const QList<StockStatus> &states,
                      const QList<ContentAlert> &alerts)
{
    // Both sums run over all entries: 3 notes of 20 and 2 of 50 give a count of 5 and an amount of
    // 160. A cassette shows the amount, other stocks the count.
    qint64 count = 0;
    double amount = 0;
    for (const CashDetail &detail : stock.content) {
        count += detail.quantity;
        amount += double(detail.quantity) * detail.denomination.value;
    }
    // The tile's denomination is its last entry's.
    const Denomination face = stock.content.isEmpty() ? Denomination() : stock.content.last().denomination;
    // The state starts as empty, so a stock without a matching record is drawn as empty unless an
    // alert sets its level below.
    StockStatus state;
    state.status = StockStatusEnum::empty;
    for (const StockStatus &candidate : states) {
        if (candidate.id == stock.stockIndex) {
            state = candidate;
            break;
        }
    }
    StockTile tile;
    // A cassette leaves early: it gets neither a level nor an alert, and its fillLevel stays
    // unset.
    if (state.stockType == QLatin1String("cassette")) {
        tile.label = QStringLiteral("CST");
        tile.value = QStringLiteral("$") + plainNumber(amount);
        tile.box = Qt::white;
        tile.text = Qt::black;
        return tile;
    }
    // A count of zero overrides whatever level the state record reports.
    QString level = count != 0 ? state.status : StockStatusEnum::empty;
    qint64 alertQuantity = 0;
    for (const ContentAlert &alert : alerts) {
        // Currency and value must both match, and the first such alert wins.
        if (alert.denomination.currency == face.currency && alert.denomination.value == face.value) {
            alertQuantity = alert.quantity;
            break;
        }
    }
    // The alert's sign picks the level. With a count of 12, an alert of -2 gives nearEmpty and "12
    // (-2)", while 3 gives nearFull and "12 (3)". With a count of 0 the level stays empty, though
    // the alert is still appended to the value.
    if (alertQuantity != 0 && count != 0)
        level = alertQuantity < 1 ? StockStatusEnum::nearEmpty : StockStatusEnum::nearFull;
    tile.label = QStringLiteral("$") + plainNumber(face.value);
    tile.value = QString::number(count);
    if (alertQuantity != 0)
        tile.value += QStringLiteral(" (%1)").arg(alertQuantity);
    tile.box = StockStatusEnum::getColor(level);
    tile.text = StockStatusEnum::getFontColor(level);
    tile.fillLevel = level;
    return tile;
}

StockTile totalTileOf(double total)
{
    StockTile tile;
    tile.label = QStringLiteral("TOTAL");
    tile.value = QStringLiteral("$") + plainNumber(total);
    tile.box = Qt::white;
    tile.text = Qt::black;
    return tile;
}

// The total is taken as given and not summed from the stocks. Without stocks the grid holds just
// the TOTAL tile.
QWidget *renderDenominationGrid(const QList<DeviceContent> &stocks, double total,
                                const QList<StockStatus> &states,
                                const QList<ContentAlert> &alerts, QWidget *parent)
{
    auto *grid = new QWidget(parent);
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(6);
    QList<StockTile> tiles;
    for (const DeviceContent &stock : stocks)
        tiles.append(stockTileOf(stock, states, alerts));
    tiles.append(totalTileOf(total));
    // Filled row by row: with three tiles a row, index 4 lands in row 1, column 1.
    for (qsizetype i = 0; i < tiles.size(); ++i)
        layout->addWidget(consillion_ui::tileWidget(tiles.at(i), grid),
                          int(i / consillion_ui::s_tilesPerRow),
                          int(i % consillion_ui::s_tilesPerRow));
    // Equal stretch keeps the columns alike in width even when the last row is short.
    for (int column = 0; column < consillion_ui::s_tilesPerRow; ++column)
        layout->setColumnStretch(column, 1);
    return grid;
}

std::shared_ptr<PaymentUiEntry> showMessage(QPointer<QWidget> context, QWidget *content,
                                            std::function<void()> callback)
{
    PaymentUiHost *host = paymentUiHost();
    // The content belongs to this function from the call on, so it is deleted when there is no
    // host to show it; the caller must not touch it afterwards.
    if (!host) {
        delete content;
        return nullptr;
    }
    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("consillionMessage"));
    frame->setMinimumWidth(280);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    content->setParent(frame);
    layout->addWidget(content);
    auto *ok = new QPushButton(QStringLiteral("OK"), frame);
    ok->setMinimumHeight(consillion_ui::s_buttonHeight);
    layout->addWidget(ok);
    std::shared_ptr<PaymentUiEntry> entry = host->openModal(context, frame);
    // Held weakly: a strong pointer in the button's slot would keep the entry alive as long as the
    // button.
    const std::weak_ptr<PaymentUiEntry> weak = entry;
    QObject::connect(ok, &QPushButton::clicked, ok, [weak, callback] {
        const std::shared_ptr<PaymentUiEntry> shown = weak.lock();
        // A click that arrives once the entry is closed or gone must not run the callback.
        if (!shown || !shown->isOpen())
            return;
        // Copied first: the callback may take the dialog and this slot with it.
        const std::function<void()> then = callback;
        shown->close();
        if (then)
            then();
    });
    return entry;
}

std::shared_ptr<PaymentUiEntry> showMessage(QPointer<QWidget> context, const QString &text,
                                            std::function<void()> callback)
{
    // Made without a parent, because the other overload either adopts it or deletes it.
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return showMessage(context, label, std::move(callback));
}

} // namespace payment::consillion
