#pragma once

#include "common/api_response.h"
#include "data/basic/print_parameters.h"
#include "data/business/ar_need_bill_dto.h"
#include "data/model/print/email_model.h"
#include "data/model/print/sales_order_print_model.h"
#include "services/print/model/print_commands.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

class EscPosGenerator;

// Everything printed or sent for one receivable bill (tax invoice, refund,
// credit note, deposit receipt): its print model, the A4 document, receipt
// and gift tickets in command, graphic and plain form, the payment
// terminal's receipts and the e-mail. One processor per print request; the
// model is built once and reused, except by the e-mail, which rebuilds it.
// A bill that cannot become a model (no billCode, referBillCode or
// department) fails the build with a PosError for the caller to report.
class InvoiceProcessor {
public:
    InvoiceProcessor(std::optional<qint64> needBillID, std::optional<QString> clientNeedBillID,
                     bool isFromCloud = false);

    std::optional<qint64> needBillID;
    std::optional<QString> clientNeedBillID;
    bool isFromCloud = false;
    std::optional<SalesOrderPrintModel> mainData;

    // Loads the bill and builds a new model into mainData; nothing (and
    // mainData as it was) when the bill cannot be loaded.
    [[nodiscard]] QCoro::Task<std::optional<SalesOrderPrintModel>> _buildPrintDataModel();
    // The A4 document as HTML ("app-receipt", or "app-refund" for "0220").
    [[nodiscard]] QCoro::Task<ApiResponse<QString>> buildTemplateContent();
    // Counts one more print of the bill's receipt; later models say printed.
    [[nodiscard]] QCoro::Task<> markInvoiceAsPrinted();

    // The custom name, else the name slot; then "(model)", then "(colour)"
    // when the slot has a name.
    static QString buildMaterialDescription(const ArNeedBillItemDTO &line, const std::optional<QString> &name);
    // "length*width*height", or "length*width" without a height; empty
    // without a record or without a length or width.
    static std::optional<QString> buildMaterialDimensionStr(const std::optional<Json> &dimension);
    // The SVG text of a QR code of the text, 200 x 200.
    static QString buildQrCode(const QString &text);

    // Receipt tickets. Command mode: the "pos-invoice-ticket" template, or
    // the plain ticket as the only chunk without one; no chunks without a model.
    [[nodiscard]] QCoro::Task<PrintCommands> buildTemplateTicketContent();
    // Graphic mode: "invoice-ticket" rendered to a picture at the paper's width.
    [[nodiscard]] QCoro::Task<QByteArray> buildTicketContentImg();
    // The plain ticket laid out in code.
    [[nodiscard]] QCoro::Task<QByteArray> buildTicketContent();

    // Gift tickets: the same three forms without prices ("pos-gift-ticket",
    // "gift-ticket").
    [[nodiscard]] QCoro::Task<PrintCommands> buildGiftTicketTemplateContent();
    [[nodiscard]] QCoro::Task<QByteArray> buildGiftTicketContentImg();
    [[nodiscard]] QCoro::Task<QByteArray> buildGiftTicketContent();

    // The payment terminal's receipt switches of this terminal's department;
    // nothing without account settings or department.
    [[nodiscard]] QCoro::Task<std::optional<PrintParameters>> eftDeptIsPrint();
    // The customer receipts of one terminal payment as centred ticket lines.
    [[nodiscard]] QCoro::Task<QByteArray> _buildEftPosReceiptContent(const EscPosGenerator &generator,
                                                                     QString buzTrxID, QString machineID);
    // (reprint text, receipt text) for the JSON receipt template: the last
    // customer receipt of the payment.
    [[nodiscard]] QCoro::Task<std::pair<QString, QString>> _buildEftPosReceiptHtmlContent(QString buzTrxID,
                                                                                         QString machineID);

    // The e-mail of the A4 document with its PDF; nothing after a dialog
    // when the model or the document cannot be made.
    [[nodiscard]] QCoro::Task<std::optional<EmailModel>> buildShareContent();

private:
    [[nodiscard]] QCoro::Task<std::optional<ArNeedBillDTO>> loadBill();
    [[nodiscard]] QCoro::Task<bool> ensureModel();
    [[nodiscard]] QCoro::Task<QByteArray> renderGraphic(QString templateCode, bool duplicateHeader);
};
