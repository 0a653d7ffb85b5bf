#pragma once

#include "core/load_generation.h"
#include "data/business/cash_float_req.h"
#include "dataservices/model/gy/cash_float_query.h"
#include "modules/sale/cashfloat/cashfloat_state.h"
#include "services/print/model/ticket_printer.h"
#include "utils/decimal.h"

#include <QDate>
#include <QObject>
#include <QProperty>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class SalesDialogs;

// The controller of one open cash in and out form: its entry, saved once
// under one request id, the print question, the drawer and the day list.
class CashfloatController : public QObject {
    Q_OBJECT
public:
    explicit CashfloatController(std::shared_ptr<SalesDialogs> dialogs = nullptr, QObject *parent = nullptr);
    ~CashfloatController() override;

    CashfloatState state;
    // Set once this form has stored its entry: the inputs lock, and "ok"
    // only asks the print question again.
    QProperty<bool> stored{false};

    // Empty until the first save, then kept for every save and print.
    const QString &requestID() const { return m_requestID; }

    // "ok". Nothing happens for an amount that is no positive money amount
    // or while an earlier tap still runs. True when the form should close.
    QCoro::Task<bool> submit(QString amountText, bool cashOut, QString remark);
    // Stores the entry under the request id, then asks about the print.
    // True when the form should close.
    QCoro::Task<bool> save(CashFloatReq record);
    // The listed day's entries of the department; a failure keeps the rows.
    QCoro::Task<> fetchCashFloatList();

    // The typed amount at two places; none unless it is above zero.
    static std::optional<Decimal> amountOf(const QString &text);
    // [day start, next day start) through the service's exclusive bounds.
    static CashFloatQuery dayQuery(const QDate &day, const QString &deptCode);
    // Prints the ticket of a stored entry on printer. It owns its process and
    // outlives the form that started it; a refused print is a toast.
    static QCoro::Task<> printCashFloat(TicketPrinter printer, QString requestID,
                                        std::shared_ptr<SalesDialogs> dialogs);

    // The dialogs the form and its drawer button answer through.
    const std::shared_ptr<SalesDialogs> &sharedDialogs() const { return m_dialogs; }

private:
    QCoro::Task<bool> askToPrint();

    std::shared_ptr<SalesDialogs> m_dialogs;
    QString m_requestID;
    // Shared with the running tap, which may end after the form has closed.
    std::shared_ptr<bool> m_saving = std::make_shared<bool>(false);
    LoadGeneration m_loads;
};
