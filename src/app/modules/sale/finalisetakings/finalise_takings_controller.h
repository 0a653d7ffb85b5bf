#pragma once

#include "core/screen_controller_base.h"
#include "data/basic/settlement_brief.h"
#include "data/business/ar_need_bill_dto.h"
#include "data/business/sales_payment_bill_local.h"
#include "modules/sale/finalisetakings/finalise_takings_state.h"
#include "utils/decimal.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QMap>
#include <QProperty>

#include <memory>
#include <optional>

class SalesDialogs;

// The takings of this terminal since it last finalised them: recorded per
// payment method, counted by the cashier, saved as one record.
class FinaliseTakingsController : public ScreenControllerBase {
    Q_OBJECT
public:
    enum class SaveOutcome {
        // Not confirmed, refused or failed: the screen stays as it is.
        notSaved,
        // Saved; the history is to show it, then the next period is gathered.
        showHistory,
        // Saved and told so; the screen closes with true.
        close,
    };

    FinaliseTakingsState state;
    // The counted amount's text of each listed line, by its ssCode.
    QProperty<QMap<QString, QString>> countedAmountTexts;

    void onReady() override;
    void onClose() override;

    // Reads the payment methods, the terminal's last record, the period's
    // bills and its payment rows, and publishes the record once. A failed read publishes the empty
    // record of today with the read's message.
    QCoro::Task<> fetchTakingItems();

    // The record of a period from the methods and bills read: lines folded
    // per method, the cash method first, and the bill totals. `otherPayments`
    // are taken in the period on bills outside it (a receivable's payment):
    // they fold into the lines as payments of a sale, in no bill total.
    // Throws PosError for a change payment without a cash method.
    static FinaliseTakingBillBrief
    foldTakings(const QList<SettlementBrief> &methods, const QList<ArNeedBillDTO> &bills,
                const QList<ArPayActivityBrief> &otherPayments = {});
    // The activities of the payment rows whose bill is not among `bills`.
    static QList<ArPayActivityBrief> paymentsBeyond(const QList<ArNeedBillDTO> &bills,
                                                    const QList<SalesPaymentLocal> &rows);
    // The record a failed gathering shows: today from 00:00 to now, zeros.
    FinaliseTakingBillBrief emptyRecord() const;

    // The line's count and its money text. The total
    // is recomputed by recalculate().
    void setCounted(const QString &ssCode, Decimal amount);
    // totalCountedAmount again, and the views told.
    void recalculate();

    // Confirms, stamps and stores the record; says what the screen does next.
    QCoro::Task<SaveOutcome> saveTakingRecord();
    bool saving() const { return m_saving; }

    // The right that shows the history and opens it after a save.
    static constexpr const char *historyRight = "POS_TakingsHistory";

    // The dialogs of the cash screens; tests give their own.
    void setDialogs(std::shared_ptr<SalesDialogs> dialogs) { m_dialogs = std::move(dialogs); }
    std::shared_ptr<SalesDialogs> dialogs() const;

private:
    void publish(FinaliseTakingBillBrief bill);

    bool m_saving = false;
    std::shared_ptr<SalesDialogs> m_dialogs;
};
