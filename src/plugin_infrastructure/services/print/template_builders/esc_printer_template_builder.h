#pragma once

#include "services/print/template_builders/base_printer_template_builder.h"
#include "services/print/template_helper/esc_template_helper.h"

#include <memory>

// A parsed JSON print template and its data document, built for 80 mm paper
// with "$" and 20 ms between chunks unless the template says otherwise.
class ESCPrinterTemplateBuilder : public BasePrinterTemplateBuilder {
public:
    ESCPrinterTemplateBuilder(Json data, Json templateDocument);

    void setImageLoader(std::shared_ptr<PrintImageLoader> loader) { _templateBuilder.setImageLoader(std::move(loader)); }

    // Fails with a PosError carrying the engine's text.
    [[nodiscard]] QCoro::Task<PrintCommands> buildCommands();

private:
    EscTemplateHelper _templateBuilder;
};
