#pragma once

#include "data/business/ar_need_bill_dto.h"
#include "data/model/print/job_list_print_model.h"
#include "data/model/print/printer_device_dto.h"
#include "services/print/model/print_full_content.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The job lists of one receivable bill: which preparation point makes each
// line (a product's point before its category's), which printers serve it,
// and one job list per printer laid out with that point's template. One per
// print process; the model is built on first use and kept.
class JobListProcess {
public:
    JobListProcess(std::optional<qint64> needBillID, std::optional<QString> clientNeedBillID,
                   bool isFromCloud = false);

    std::optional<qint64> needBillID;
    std::optional<QString> clientNeedBillID;
    bool isFromCloud = false;
    std::optional<JobListPrintModel> model;
    // The model's printers with their lines, in the order first met.
    QList<PrinterDeviceGroupProductModel> deviceGroups;

    // One content per printer, in the order printers were first met; empty
    // when there is nothing to print. A bill without billCode, referBillCode
    // or department, account settings without the name switches, or a
    // template that is not JSON fail with a PosError.
    [[nodiscard]] QCoro::Task<QList<PrintFullContent>> buildFullTemplateTicketContent();
    // Counts one more print of the bill's job list (read again).
    [[nodiscard]] QCoro::Task<> markJobListAsPrinted();
    // The custom name, else the name; then "(model)".
    static QString buildMaterialDescription(const ArNeedBillItemDTO &line, const std::optional<QString> &name);
    [[nodiscard]] QCoro::Task<std::optional<JobListPrintModel>> _buildPrintDataModel();

private:
    [[nodiscard]] QCoro::Task<std::optional<ArNeedBillDTO>> loadBill();
};
