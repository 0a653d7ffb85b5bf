#pragma once

#include "common/json.h"
#include "data/basic/supplier_brief.h"
#include "services/print/escpos/esc_pos_generator.h"
#include "services/print/model/print_commands.h"
#include "utils/string_util.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What the cash tickets share: the shop's own supplier record, the print
// date, and a stored type-4 template with the fixed layout behind it.
namespace CashTicket {

// The supplier record linked to the terminal's department; none when there is none.
QCoro::Task<std::optional<SupplierBrief>> shopSupplier();

// The shop's heading fields of a cash ticket's print model.
template<typename Model> void fillSupplier(Model &model, const SupplierBrief &shop)
{
    model.supplierName = shop.supplierName;
    model.supplierAbn = shop.abn;
    model.supplierAddress = StringUtil::noneWhenEmpty(shop.getDetailAddress());
    model.supplierTelephone = shop.telephone;
    model.supplierFax = shop.fax;
}

// Now, local, as d/m/yyyy HH:mm:ss.
QString printDateNow();

EscTextStyle style(EscAlign align, bool bold = false, bool large = false);

// The stored template of templateCode rendered over data; the fixed bytes
// when the terminal holds none or its text is no JSON object.
QCoro::Task<PrintCommands> templateOrFixed(QString templateCode, int templateType, Json data, QByteArray fixed);

} // namespace CashTicket
