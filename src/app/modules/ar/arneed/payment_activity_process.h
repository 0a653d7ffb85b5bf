#pragma once

#include "common/api_response.h"
#include "data/model/print/email_model.h"
#include "data/model/print/payment_activity_print_model.h"
#include "services/print/model/print_commands.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The payment receipt of a customer's payment against receivables (an AR
// close bill, read from the cloud by its request id): A4 HTML, raster and
// template tickets, and the e-mail with the PDF. One per document; the model
// is kept, except by the e-mail, which fetches again.
class PaymentActivityProcess {
public:
    explicit PaymentActivityProcess(QString requestID);

    std::optional<PaymentActivityPrintModel> mainData;
    QString requestID;

    [[nodiscard]] QCoro::Task<ApiResponse<QString>> buildTemplateContent();
    [[nodiscard]] QCoro::Task<QByteArray> buildTicketContentImg();
    [[nodiscard]] QCoro::Task<PrintCommands> buildTemplateTicketContent();
    [[nodiscard]] QCoro::Task<std::optional<EmailModel>> buildShareContent();
    [[nodiscard]] QCoro::Task<std::optional<PaymentActivityPrintModel>> _buildPrintDataModel();

private:
    [[nodiscard]] QCoro::Task<bool> ensureModel();
};
