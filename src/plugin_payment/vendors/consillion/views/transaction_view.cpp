/*
 * Shows a running cash operation and the machine's condition in one window. Two polls feed it: one
 * brings snapshots of the operation, the other reads content, alerts and device status. Their
 * results are stored in members, and render() rebuilds the variable parts from those, mostly when
 * something has changed. Flags for running, finished, closed and completed decide which late
 * answers and clicks still count and keep the completion callback from running twice. Open the
 * view through open(), which hands it its dialog entry before the polls start.
 */
#include "vendors/consillion/views/transaction_view.h"

#include "utils/logger.h"
#include "vendors/consillion/enums/consillion_codes.h"
#include "vendors/consillion/services/consillion_apis.h"
#include "vendors/consillion/utils/consillion_ui.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>

#include <cstdlib>

namespace payment::consillion {

namespace {
namespace transaction_view {

// Below this width the main band stacks its two halves.
constexpr int s_narrowWidth = 700;
// The status lines get a fixed band and scroll inside it, so a long list doesn't push the rest of
// the window down.
constexpr int s_linesBandHeight = 110;
constexpr int s_buttonHeight = 48;

QFrame *rule(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #d0d0d0;"));
    return line;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: #555;"));
    return label;
}

QLabel *bodyText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The squares take their colours from the same StockStatusEnum::getColor that the tiles use, so
// the key and the grid stay in step.
QWidget *legend(QWidget *parent)
{
    static const QList<std::pair<QString, QString>> entries{
        {StockStatusEnum::empty, QStringLiteral("EMPTY")},
        {StockStatusEnum::nearEmpty, QStringLiteral("LOW")},
        {StockStatusEnum::ok, QStringLiteral("OK")},
        {StockStatusEnum::nearFull, QStringLiteral("HIGH")},
        {StockStatusEnum::full, QStringLiteral("FULL")},
        {QStringLiteral("other"), QStringLiteral("OTHER")}};
    auto *box = new QWidget(parent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        auto *cell = new QWidget(box);
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto *square = new QLabel(cell);
        square->setFixedSize(16, 16);
        square->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #999;")
                                  .arg(StockStatusEnum::getColor(entries.at(i).first).name()));
        row->addWidget(square);
        row->addWidget(new QLabel(entries.at(i).second, cell), 1);
        // Six entries make two rows of three: HIGH, index 3, opens the second row.
        grid->addWidget(cell, int(i / 3), int(i % 3));
    }
    return box;
}

} // namespace transaction_view
} // namespace

using namespace transaction_view;

// Builds the fixed frame once: title, scroll areas and buttons. The lines and the body are left as
// empty containers for render() to fill.
TransactionView::TransactionView(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("consillionTransactionView"));
    // A QWidget subclass paints a style sheet background only with this attribute. The selector
    // below names the object, so child widgets don't inherit the white.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#consillionTransactionView { background: white; }"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("Transaction"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    root->addWidget(title);
    root->addWidget(rule(this));

    auto *linesScroll = new QScrollArea(this);
    linesScroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the viewport's width, which lets the word-wrapped lines break
    // instead of scrolling sideways.
    linesScroll->setWidgetResizable(true);
    linesScroll->setFixedHeight(s_linesBandHeight);
    m_linesBox = new QWidget(linesScroll);
    m_linesLayout = new QVBoxLayout(m_linesBox);
    m_linesLayout->setContentsMargins(0, 0, 0, 0);
    m_linesLayout->setSpacing(4);
    linesScroll->setWidget(m_linesBox);
    root->addWidget(linesScroll);
    root->addWidget(rule(this));

    auto *bodyScroll = new QScrollArea(this);
    bodyScroll->setObjectName(QStringLiteral("consillionBody"));
    bodyScroll->setFrameShape(QFrame::NoFrame);
    bodyScroll->setWidgetResizable(true);
    bodyScroll->setStyleSheet(QStringLiteral("QScrollArea#consillionBody { background: white; }"));
    m_body = new QWidget(bodyScroll);
    // The layout installs itself on m_body and is owned by it; render() fetches it back through
    // m_body->layout().
    new QVBoxLayout(m_body);
    bodyScroll->setWidget(m_body);
    root->addWidget(bodyScroll, 1);
    root->addWidget(rule(this));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    for (QPushButton *button : {m_cancel.data(), m_exit.data()}) {
        button->setMinimumSize(140, s_buttonHeight);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    root->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] { pressCancel(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { pressExit(); });
    // Drawn once with no data, so the window has its headings and the right buttons before the
    // first answer comes.
    render();
}

TransactionView::~TransactionView()
{
    *m_alive = false;
    // No further tick may call a handler that captures this view. A coroutine already waiting for
    // an answer learns of the end because its weak pointer to m_alive expires along with the
    // members.
    m_operationPoll.stop();
    m_machinePoll.stop();
}

// Returns null when there is no host; no view is made then, and the pointer behind view is left as
// it was.
std::shared_ptr<PaymentUiEntry> TransactionView::open(QPointer<QWidget> context, Inputs inputs,
                                                      QPointer<TransactionView> *view)
{
    PaymentUiHost *host = paymentUiHost();
    if (!host)
        return nullptr;
    auto *content = new TransactionView(std::move(inputs));
    // Full window: the view asks for the whole window; the host may hold it
    // inside its own frame.
    content->setProperty(PaymentUiHost::fullWindowProperty, true);
    // Sized before it is shown, because the bands choose their narrow or wide form from width().
    if (QWidget *parent = host->overlayParent(context))
        content->resize(parent->window()->size());
    // From here the host may own and delete the content, so it is reached through a guarded
    // pointer and tested before each use.
    const QPointer<TransactionView> made = content;
    std::shared_ptr<PaymentUiEntry> entry = host->openModal(context, content);
    if (made)
        made->setEntry(entry);
    if (view)
        *view = made;
    // Started last: the first snapshot may already say "completed", and closeView() needs the
    // entry to close the dialog.
    if (made)
        made->start();
    return entry;
}

void TransactionView::start()
{
    PollLoop<OperationSnapshot>::Options operation;
    operation.intervalMs = operationIntervalMs;
    // The first query goes out at once; the interval counts only for the ones after it.
    operation.firstDelayMs = 0;
    m_operationPoll.start(
        operation, [this](PollTick) { return m_inputs.statusQuery(); },
        [this](OperationSnapshot snapshot, PollTick) { checkTrxStatus(snapshot); });
    PollLoop<bool>::Options machine;
    machine.intervalMs = machineIntervalMs;
    machine.firstDelayMs = 0;
    // The result is ignored because checkGlobalStatus() applies what it reads itself; the bool
    // only tells how the round went.
    m_machinePoll.start(
        machine, [this](PollTick) { return checkGlobalStatus(); }, [](bool, PollTick) {});
}

// May be called again without harm: the polls are stopped each time, the entry is closed once.
// Closing can take this view with it, so callers copy whatever they still need beforehand.
void TransactionView::closeView()
{
    m_operationPoll.stop();
    m_machinePoll.stop();
    if (m_closed)
        return;
    // Set before close(), so that a call coming back in through the closing dialog returns early.
    m_closed = true;
    // The entry is held weakly, so it may be gone already; then there is nothing left to close.
    if (const std::shared_ptr<PaymentUiEntry> entry = m_entry.lock(); entry && entry->isOpen())
        entry->close();
}

// Ends the operation's poll but leaves the window open and the machine poll running; what follows
// is up to onCancel.
void TransactionView::pressCancel()
{
    if (!cancelShown() || m_closed)
        return;
    // No poll may complete what the cancel is ending.
    m_operationPoll.stop();
    m_running = false;
    // Updates the buttons before the handler runs, as that may take a while or close the view.
    render();
    if (m_inputs.onCancel)
        m_inputs.onCancel();
}

void TransactionView::pressExit()
{
    // Leaving by this button is possible only after a completed or faulted snapshot has set
    // m_finished.
    if (!m_finished || m_closed)
        return;
    // Copied because closeView() may destroy this view and m_inputs with it.
    const std::function<void()> exit = m_inputs.onExit;
    closeView();
    if (exit)
        exit();
}

// Takes one snapshot of the operation. "completed" closes the view and reports it, "faulted" keeps
// it open and may show what is owed, and other statuses only update the lines.
void TransactionView::checkTrxStatus(const OperationSnapshot &snapshot)
{
    // An answer already on its way when the poll was stopped can still arrive; it must not reopen
    // a finished operation.
    if (m_finished || m_closed)
        return;
    // Compared before the old lines are overwritten, or no change would ever be seen.
    const bool changed = m_lines != snapshot.lines;
    m_lines = snapshot.lines;
    if (snapshot.status == QLatin1String("completed")) {
        m_operationPoll.stop();
        m_machinePoll.stop();
        m_running = false;
        m_finished = true;
        render();
        // The flag is shared with the owed-amount dialog below, so onComplete runs once whichever
        // path gets there first.
        if (!m_completed) {
            m_completed = true;
            const std::function<void()> complete = m_inputs.onComplete;
            closeView();
            if (complete)
                complete();
        }
        return;
    }
    // Only the operation's poll stops here. The machine's state goes on refreshing while staff
    // deal with the fault.
    if (snapshot.status == QLatin1String("faulted")) {
        m_operationPoll.stop();
        m_running = false;
        m_finished = true;
        // An amount is worked out only when the payment had reached "depositDone". Other faults
        // just redraw, and the view then waits for pressExit().
        if (snapshot.payment && snapshot.payment->paymentStatus == QLatin1String("depositDone")) {
            const PaymentAmounts amounts = snapshot.payment->getAmounts();
            // What went in, less what came back, less the price: with 20 deposited, 2 dispensed
            // and an amount of 15, 3 is still owed.
            m_owed = amounts.deposited - amounts.dispensed - m_inputs.amount;
            auto *content = new QWidget;
            auto *layout = new QVBoxLayout(content);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *owed = new QLabel(QStringLiteral("$") + twoDecimals(*m_owed), content);
            owed->setObjectName(QStringLiteral("consillionOwedAmount"));
            owed->setAlignment(Qt::AlignCenter);
            owed->setStyleSheet(QStringLiteral("font-size: 36px; font-weight: bold;"));
            layout->addWidget(owed);
            for (const QString &text : {owedText, manualText}) {
                auto *line = new QLabel(text, content);
                line->setAlignment(Qt::AlignCenter);
                layout->addWidget(line);
            }
            // The dialog can outlive this view, so its callback tests this pointer before touching
            // any member.
            const std::weak_ptr<bool> alive = m_alive;
            m_owedMessage = showMessage(parentWidget(), content, [this, alive] {
                if (alive.expired() || m_completed)
                    return;
                m_completed = true;
                // Copied for the same reason as above: closeView() may end this object before the
                // call.
                const std::function<void()> complete = m_inputs.onComplete;
                closeView();
                if (complete)
                    complete();
            });
        }
        render();
        return;
    }
    // Most ticks bring the same lines, and a redraw would delete and rebuild every label for
    // nothing.
    if (changed)
        render();
}

// Reads content, alerts and status one after another. The view may be destroyed during any of the
// waits, so each co_await is followed by an expiry check before a member is used.
QCoro::Task<bool> TransactionView::checkGlobalStatus()
{
    const std::weak_ptr<bool> alive = m_alive;
    try {
        const DeviceContentResponse content = co_await ContentApi::retrieve();
        if (alive.expired())
            co_return false;
        // Applied at once, so new counts appear even if one of the next two calls fails.
        applyContent(content);
        const QList<ContentAlert> alerts = co_await ContentApi::alerts();
        if (alive.expired())
            co_return false;
        const DeviceStatusResponse status = co_await StatusApi::retrieve();
        if (alive.expired())
            co_return false;
        // Alerts and status are applied together, and only when both have arrived; otherwise the
        // earlier pair stays on screen.
        applyMachine(alerts, status);
    } catch (const std::exception &error) {
        // Logged by the client; what was applied stays, the next tick tries again.
        Q_UNUSED(error);
        co_return false;
    }
    co_return true;
}

// Sorts the stocks into banknotes and coins and sums each group for its TOTAL tile.
void TransactionView::applyContent(const DeviceContentResponse &content)
{
    // The machine repeats itself every two seconds: the screen is redrawn
    // only when something changed.
    const QByteArray shown = PosJson::dumpUtf8(content.toJson());
    if (shown == m_shownContent)
        return;
    m_shownContent = shown;
    // The lists and totals are built up by appending, so they must start from nothing on each new
    // answer.
    m_banknotes.clear();
    m_coins.clear();
    m_banknoteTotal = 0;
    m_coinTotal = 0;
    for (const DeviceContent &stock : content.deviceContent) {
        // The kind of a stock is its first entry's; an empty stock has none.
        if (stock.content.isEmpty())
            continue;
        const QString &kind = stock.content.first().denomination.cashType;
        double sum = 0;
        // Each stock adds quantity times value: 10 coins of 2 and 4 of 5 add 40 to the coin total.
        for (const CashDetail &detail : stock.content)
            sum += double(detail.quantity) * detail.denomination.value;
        // A stock of any other kind is left out of both the grids and the totals.
        if (kind == CashTypeExt::code(CashType::banknote)) {
            m_banknotes.append(stock);
            m_banknoteTotal += sum;
        } else if (kind == CashTypeExt::code(CashType::coin)) {
            m_coins.append(stock);
            m_coinTotal += sum;
        }
    }
    render();
}

void TransactionView::applyMachine(const QList<ContentAlert> &alerts,
                                   const DeviceStatusResponse &status)
{
    Json shownAlerts = Json::array();
    for (const ContentAlert &alert : alerts)
        shownAlerts.push_back(alert.toJson());
    // Both answers go into one text to compare, so a change in either leads to a single redraw.
    const QByteArray shown = PosJson::dumpUtf8(Json{{"alerts", shownAlerts}, {"status", status.toJson()}});
    if (shown == m_shownMachine)
        return;
    m_shownMachine = shown;
    // The alerts serve twice: as the band at the top of the body and for the fill levels of the
    // tiles.
    m_alerts = alerts;
    m_stockStates = status.deviceStatus.stocksStatus;
    m_machineText = globalStatus().getDesc(status.deviceStatus.globalStatus);
    m_banknoteText = globalStatus().getDesc(status.deviceStatus.banknotesModuleStatus.status);
    m_coinText = globalStatus().getDesc(status.deviceStatus.coinsModuleStatus.status);
    render();
}

// Puts given data through the same steps the polls use, without any request.
void TransactionView::showState(const OperationSnapshot &operation,
                                const DeviceContentResponse &content,
                                const QList<ContentAlert> &alerts,
                                const DeviceStatusResponse &status)
{
    applyContent(content);
    applyMachine(alerts, status);
    // Comes last because a "completed" snapshot closes the view and may destroy it; nothing may
    // touch a member after that.
    checkTrxStatus(operation);
}

QWidget *TransactionView::alertsBand()
{
    auto *band = new QWidget(m_body);
    auto *layout = new QVBoxLayout(band);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(heading(QStringLiteral("Content Alerts"), band));
    auto *entries = new QGridLayout;
    entries->setHorizontalSpacing(16);
    // The columns depend on the width at the time of drawing: the sixth alert, index 5, sits in
    // row 1, column 1 of the wide form and in row 2, column 1 of the narrow one.
    const int perRow = width() < s_narrowWidth ? 2 : 4;
    for (qsizetype i = 0; i < m_alerts.size(); ++i) {
        const ContentAlert &alert = m_alerts.at(i);
        // Below 1 means low. The arrow carries the sign and the number is shown without it, so -2
        // for a value of 20 reads as a down arrow with "2 x $20".
        const bool low = alert.quantity < 1;
        const QColor colour =
            StockStatusEnum::getColor(low ? StockStatusEnum::nearEmpty : StockStatusEnum::nearFull);
        auto *entry = new QLabel(QStringLiteral("%1 %2 x $%3")
                                     .arg(low ? QStringLiteral("↓") : QStringLiteral("↑"))
                                     .arg(std::abs(alert.quantity))
                                     .arg(plainNumber(alert.denomination.value)),
                                 band);
        entry->setObjectName(QStringLiteral("consillionAlert"));
        entry->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour.name()));
        entries->addWidget(entry, int(i / perRow), int(i % perRow));
    }
    layout->addLayout(entries);
    return band;
}

QWidget *TransactionView::mainBand()
{
    auto *band = new QWidget(m_body);
    const bool narrow = width() < s_narrowWidth;
    // The two layout classes share only a base, so both branches are cast to QBoxLayout to give
    // the conditional one type.
    QBoxLayout *split = narrow ? static_cast<QBoxLayout *>(new QVBoxLayout(band))
                               : static_cast<QBoxLayout *>(new QHBoxLayout(band));
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(16);

    auto *left = new QWidget(band);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(4);
    for (const auto &[label, text] :
         {std::pair{QStringLiteral("Message"), m_machineText},
          std::pair{QStringLiteral("Banknote Module"), m_banknoteText},
          std::pair{QStringLiteral("Coin Module"), m_coinText}}) {
        leftLayout->addWidget(heading(label, left));
        auto *value = bodyText(text, left);
        value->setObjectName(QStringLiteral("consillionStateText"));
        leftLayout->addWidget(value);
        leftLayout->addSpacing(6);
    }
    leftLayout->addStretch(1);

    auto *right = new QWidget(band);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(6);
    rightLayout->addWidget(heading(QStringLiteral("Banknote"), right));
    // Each grid gets the full lists of states and alerts; stockTileOf() picks the matching ones by
    // stock index and by denomination.
    rightLayout->addWidget(
        renderDenominationGrid(m_banknotes, m_banknoteTotal, m_stockStates, m_alerts, right));
    rightLayout->addWidget(heading(QStringLiteral("Coin"), right));
    rightLayout->addWidget(
        renderDenominationGrid(m_coins, m_coinTotal, m_stockStates, m_alerts, right));
    rightLayout->addWidget(heading(QStringLiteral("Indicator"), right));
    rightLayout->addWidget(legend(right));
    rightLayout->addStretch(1);

    split->addWidget(left, 1);
    // Side by side, the stocks get two thirds of the spare width and the texts one third.
    split->addWidget(right, 2);
    return band;
}

// Rebuilds the lines and the body from the members. The buttons are only shown or hidden, never
// recreated, so this may run inside a button's own click handler.
void TransactionView::render()
{
    if (m_linesLayout) {
        // Deleting a layout item doesn't delete its widget, so both are deleted. For the trailing
        // stretch widget() is null, and deleting null does nothing.
        while (QLayoutItem *item = m_linesLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const QString &line : std::as_const(m_lines)) {
            auto *label = new QLabel(line, m_linesBox);
            label->setObjectName(QStringLiteral("consillionStatusLine"));
            label->setAlignment(Qt::AlignCenter);
            label->setWordWrap(true);
            label->setStyleSheet(QStringLiteral("font-weight: bold;"));
            m_linesLayout->addWidget(label);
        }
        // The stretch gathers the lines at the top of the band; it is an item too and is removed
        // by the loop above at the next redraw.
        m_linesLayout->addStretch(1);
    }
    if (m_body) {
        QLayout *layout = m_body->layout();
        while (QLayoutItem *item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // Without alerts, the band is dropped together with its heading and its rule.
        if (!m_alerts.isEmpty()) {
            layout->addWidget(alertsBand());
            layout->addWidget(rule(m_body));
        }
        layout->addWidget(mainBand());
    }
    if (m_cancel)
        m_cancel->setVisible(cancelShown());
    if (m_exit)
        m_exit->setVisible(exitShown());
}

} // namespace payment::consillion
