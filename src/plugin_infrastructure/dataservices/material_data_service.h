#pragma once

#include "data/products/material_brief.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/material_attach.h"

// The data service of the product variants.
class MaterialDataService : public GenericDataProvider<MaterialBrief> {
public:
    // Runs here on a local terminal, on the server node for its clients.
    [[nodiscard]] QCoro::Task<ApiResponse<MaterialAttach>>
    getMaterialAttach(MaterialAttachQuery query);
    // The variants whose product matches the text, best matches first.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<MaterialBrief>>>
    searchMaterialSKUList(QString text);

    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>>
    _serverNodeGetMaterialAttach(MaterialAttachQuery query);

protected:
    QList<CustomActionHandler> registerServerNodeActionHandlers() override;
};
