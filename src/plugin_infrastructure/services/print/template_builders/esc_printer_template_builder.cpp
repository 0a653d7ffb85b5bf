/*
 * Builds one ticket's printer bytes by giving a template and its data to an EscTemplateHelper.
 */
#include "esc_printer_template_builder.h"

// The base is initialised before the member, so its copy of data is taken before the member moves
// it away.
ESCPrinterTemplateBuilder::ESCPrinterTemplateBuilder(Json data, Json templateDocument)
    : BasePrinterTemplateBuilder(data)
    , _templateBuilder(std::move(templateDocument), std::move(data), QStringLiteral("$"),
                       PrintCommands::defaultDelayMs, 6)
{
}

QCoro::Task<PrintCommands> ESCPrinterTemplateBuilder::buildCommands()
{
    auto generator = std::make_shared<EscPosGenerator>(6);
    // The reset's bytes are not part of the ticket.
    (void)generator->reset();
    co_return co_await _templateBuilder.buildCommands(std::move(generator));
}
