#pragma once

#include "data/model/gy/cash_print_models.h"
#include "services/print/model/print_commands.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The ticket of an opening or closing cash declaration: the stored
// "pos-cash-declaration" template (type 4) over the declaration's print
// model, or the fixed 80 mm layout without one. The model is read once per
// process; every later print only renews its print date.
class CashDeclarationProcess {
public:
    static constexpr const char *templateCode = "pos-cash-declaration";
    static constexpr int templateType = 4;

    // No chunks when the declaration cannot be read.
    QCoro::Task<PrintCommands> buildTemplateTicketContent(QString requestID);
    // The fixed layout; empty when the declaration cannot be read.
    QCoro::Task<QByteArray> buildTicketContent(QString requestID);
    // Nothing when the declaration cannot be read.
    QCoro::Task<std::optional<CashDeclarationPrintModel>> buildPrintDataModel(QString requestID);

    const std::optional<CashDeclarationPrintModel> &printModel() const { return m_model; }

    // The fixed layout of a filled model, printed at printDate.
    static QByteArray fixedLayout(const CashDeclarationPrintModel &model, const QString &printDate);

private:
    QCoro::Task<bool> ensureModel(QString requestID);

    std::optional<CashDeclarationPrintModel> m_model;
};
