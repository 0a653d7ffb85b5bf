#pragma once

#include "data/products/material_brief.h"
#include "data/products/material_dimensions_brief.h"
#include "data/products/material_unit_brief.h"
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

private:
    // The three reads of an attachment as their calls answer them.
    struct AttachReads {
        ApiResponse<QList<MaterialBrief>> variants = ApiResponse<QList<MaterialBrief>>::success();
        ApiResponse<QList<MaterialUnitBrief>> units = ApiResponse<QList<MaterialUnitBrief>>::success();
        ApiResponse<QList<MaterialDimensionsBrief>> dimensions;
    };
    // The three in one job of the local provider.
    [[nodiscard]] static QCoro::Task<AttachReads> readAttachLocally(QString materialCode);
    static ApiResponse<ActionData> attachAnswer(const MaterialAttachQuery &query,
                                                const AttachReads &reads);
};
