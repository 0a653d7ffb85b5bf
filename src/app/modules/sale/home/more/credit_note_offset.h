#pragma once

#include "common/api_response.h"
#include "data/business/ar_need_bill_dto.h"
#include "data/business/payment_bill_req.h"
#include "dataservices/model/ar/ar_close_item_dto.h"

#include <QList>
#include <QProperty>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Navigator;

// A payment request of this terminal and its signed-in user, dated now,
// for upload (sync status 1).
PaymentBillReq terminalPaymentBill(std::optional<QString> requestID, std::optional<QString> cusCode, qint64 buzType);

// What the offset dialog shows and toggles, whoever feeds it: the open
// invoices, the ticked rows in ticking order, and the credited total.
class ArRefundAfterCreditSource {
public:
    virtual ~ArRefundAfterCreditSource() = default;
    virtual QList<ArCloseItemDTO> debitRows() const = 0;
    virtual QList<int> tickedRows() const = 0;
    // Negative: the credit spent so far.
    virtual double creditedTotal() const = 0;
    virtual void toggle(int row) = 0;
    // Loads the lists again.
    virtual QCoro::Task<> reload() = 0;
    // The question was answered yes: books the ticked rows. Empty on
    // success, else the failure's text.
    virtual QCoro::Task<QString> offset() = 0;
    virtual bool hasTickedRows() const { return !tickedRows().isEmpty(); }
    // Whether "close" asks first (while credit and open invoices remain);
    // by default the dialog closes at once.
    virtual bool asksBeforeClose() const { return false; }
};

// Spends a credit note on the customer's open invoices: the rows, their
// ticks, and the bookings of one offset (pairs of payments, one on the
// invoice and one on the credit note).
class CreditNoteOffset {
public:
    // The sale the credit note came from, as far as the lists need it.
    struct Sale {
        QString cusCode;
        // The sold order a refund refers to; empty for none.
        QString referMainCode;
        QString referBillCode;
    };

    QProperty<QList<ArCloseItemDTO>> debitItems;
    QProperty<QList<int>> selectedDebitIndexes;
    QProperty<int> debitItemCount{0};
    // Starts at the credit note's ePayAmount and takes each ticked row.
    QProperty<double> creditAmountLeft{0.0};

    // The credit note was read again from the store: its balance now holds
    // what earlier offsets applied.
    void noteReloaded() { m_applied = 0; }

    // The sold order's unpaid invoices first, ticked, then the customer's
    // other open invoices, unticked. A failed read leaves what it could not
    // read out and is logged.
    QCoro::Task<> fetchDebitsData(ArNeedBillDTO creditNote, Sale sale);
    void onItemToggle(int index, const ArNeedBillDTO &creditNote);
    // Books the ticked rows while credit is free, in ticking order. Locally
    // the whole walk is one booking; the walk keeps its id until it
    // completes, so a walk sent again after a failure books only what is
    // missing. The failure's text, or success.
    QCoro::Task<ApiResponse<bool>> autoWriteOff(ArNeedBillDTO creditNote, QList<ArCloseItemDTO> rows,
                                                QList<int> ticked);
    // "ok" after its question: the walk, then the credit note's paid amount
    // and the lists again (not awaited). Empty on success, else the text.
    QCoro::Task<QString> offset(ArNeedBillDTO &creditNote, Sale sale);
    // The customer's receivable closing screen, awaited until it closes;
    // nothing without a customer code. The failure's text, or empty.
    static QCoro::Task<QString> toNeedClosePage(Navigator *navigator, ArNeedBillDTO creditNote);

    // What earlier offsets of this dialog applied (positive).
    double appliedBefore() const { return m_applied; }
    const std::optional<QString> &walkId() const { return m_walkId; }

private:
    // The credit that neither the store's balance nor the ticks hold yet.
    double freeCredit(const ArNeedBillDTO &creditNote) const;

    double m_applied = 0;
    // The credit note's ePayAmount when the lists were loaded.
    double m_paidAtLoad = 0;
    std::optional<QString> m_walkId;
};

// The offset dialog's source on the sales screen: the offset's lists for one
// credit note of the current sale.
class CreditNoteOffsetSource : public ArRefundAfterCreditSource {
public:
    CreditNoteOffsetSource(CreditNoteOffset &offset, ArNeedBillDTO &creditNote, CreditNoteOffset::Sale sale,
                           bool askBeforeClose = false)
        : m_offset(offset)
        , m_creditNote(creditNote)
        , m_sale(std::move(sale))
        , m_askBeforeClose(askBeforeClose)
    {
    }
    QList<ArCloseItemDTO> debitRows() const override { return m_offset.debitItems.value(); }
    QList<int> tickedRows() const override { return m_offset.selectedDebitIndexes.value(); }
    double creditedTotal() const override { return m_offset.creditAmountLeft.value(); }
    void toggle(int row) override { m_offset.onItemToggle(row, m_creditNote); }
    QCoro::Task<> reload() override { return m_offset.fetchDebitsData(m_creditNote, m_sale); }
    QCoro::Task<QString> offset() override { return m_offset.offset(m_creditNote, m_sale); }
    bool asksBeforeClose() const override
    {
        return m_askBeforeClose && !m_creditNote.isPaid() && !m_offset.debitItems.value().isEmpty();
    }

private:
    CreditNoteOffset &m_offset;
    ArNeedBillDTO &m_creditNote;
    CreditNoteOffset::Sale m_sale;
    bool m_askBeforeClose = false;
};
