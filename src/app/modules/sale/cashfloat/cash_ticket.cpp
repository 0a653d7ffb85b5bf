/*
 * Supplies the shop's record, the print date, text styles and the choice between a stored template
 * and fixed bytes. The two coroutines wait for a service and turn its failure into a plain result,
 * none or the fixed ticket, instead of an error.
 */
#include "cash_ticket.h"

#include "common/clock.h"
#include "config/config_x_service.h"
#include "dataservices/model/supplier_unique_query.h"
#include "dataservices/supplier_data_service.h"
#include "services/print/template_builders/esc_printer_template_builder.h"
#include "services/template/text_template_builder.h"
#include "utils/time/brannix_date_time.h"

namespace CashTicket {

QCoro::Task<std::optional<SupplierBrief>> shopSupplier()
{
    SupplierUniqueQuery query;
    query.linkAsDeptCode = configXService().deptCode;
    SupplierDataService suppliers;
    const ApiResponse<SupplierBrief> supplier = co_await suppliers.queryUniqueSupplier(query);
    if (!supplier.isSuccess() || !supplier.data)
        co_return std::nullopt;
    co_return *supplier.data;
}

QString printDateNow()
{
    return BrannixDateTime::getSecondDetailString(Clock::instance().nowLocal());
}

EscTextStyle style(EscAlign align, bool bold, bool large)
{
    EscTextStyle result;
    result.align = align;
    result.bold = bold;
    // Large doubles both height and width; otherwise the style keeps its default size.
    if (large) {
        result.height = 2;
        result.width = 2;
    }
    return result;
}

QCoro::Task<PrintCommands> templateOrFixed(QString templateCode, int templateType, Json data, QByteArray fixed)
{
    const ApiResponse<QString> text = co_await TextTemplateBuilder::getJsonTemplateText(templateCode, templateType);
    // A failed read, a missing text and a text of blanks alone all lead to the fixed ticket.
    if (!text.isSuccess() || !text.data || text.data->trimmed().isEmpty())
        co_return PrintCommands::oneCommand(std::move(fixed));
    const std::optional<Json> document = PosJson::tryParse(text.data->toUtf8());
    // Valid JSON is not enough: "[]" parses, yet as an array it also falls back.
    if (!document || !document->is_object())
        co_return PrintCommands::oneCommand(std::move(fixed));
    ESCPrinterTemplateBuilder builder(std::move(data), *document);
    // Awaited here because the builder is a local of this coroutine and must live until its
    // commands are ready.
    co_return co_await builder.buildCommands();
}

} // namespace CashTicket
