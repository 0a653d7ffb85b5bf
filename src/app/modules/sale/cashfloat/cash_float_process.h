#pragma once

#include "data/model/gy/cash_print_models.h"
#include "services/print/model/print_commands.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The ticket of one stored cash in or out: the "pos-cash-in-out" template
// (type 4) over the entry's print model, or the fixed 80 mm layout without
// one. The entry is read once per process; later builds only renew the
// print and entry dates.
class CashFloatProcess {
public:
    static constexpr const char *templateCode = "pos-cash-in-out";
    static constexpr int templateType = 4;

    // No chunks when the entry cannot be read.
    QCoro::Task<PrintCommands> buildTicketCommands(QString requestID);
    // The fixed layout; empty when the entry cannot be read.
    QCoro::Task<QByteArray> buildTicketContent(QString requestID);
    // Nothing when the entry cannot be read or is not stored.
    QCoro::Task<std::optional<CashFloatPrintModel>> buildPrintDataModel(QString requestID);

    const std::optional<CashFloatPrintModel> &printModel() const { return m_model; }

    // d/m/yyyy HH:mm:ss of a stored local time; empty when it is none.
    static QString entryDate(const std::optional<QString> &opDate);
    // The fixed layout of a filled model, printed at printDate.
    static QByteArray fixedLayout(const CashFloatPrintModel &model, const QString &printDate);

private:
    QCoro::Task<bool> ensureModel(QString requestID);
    void renewDates();

    std::optional<CashFloatPrintModel> m_model;
};
