#pragma once

#include "data/products/material_info_brief.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/material_attach.h"
#include "dataservices/model/material_barcode_query.h"
#include "dataservices/model/material_choose_info_dto.h"
#include "dataservices/model/material_info_filter.h"
#include "provider/sql_statement_builder.h"

#include <functional>

class SqliteConnection;

// The data service of the products, with the lookups every sale runs through.
class MaterialInfoDataService : public GenericDataProvider<MaterialInfoBrief> {
public:
    // One page of the product search; the filter's empty page size becomes 100.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<MaterialInfoBrief>>>
    queryMaterialInfos(MaterialInfoFilter filter);
    // Success without data when the code is blank or nothing matches.
    [[nodiscard]] QCoro::Task<ApiResponse<MaterialInfoBrief>> queryUniqueMaterialInfo(QString code);
    // Runs here on a local terminal, on the server node for its clients.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<MaterialChooseInfoDTO>>>
    queryMaterialChooseByBarCode(MaterialBarcodeQuery query);

    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>>
    _serverNodeQueryMaterialChooseByBarCode(MaterialBarcodeQuery query);

    // The scan's lookup as queryMaterialChooseByBarCode answers it, and when
    // it answers one row that row's whole product as getByIdAsync answers
    // it and, when the product is there, its attachment as getMaterialAttach
    // answers it for the department of the query, read in the same job on a
    // local terminal; a node client gets the rows alone.
    struct ScanMatch {
        ApiResponse<QList<MaterialChooseInfoDTO>> rows;
        std::optional<ApiResponse<MaterialInfoBrief>> product;
        std::optional<ApiResponse<MaterialAttach>> attach;
    };
    // More reads for a single row whose product was found, made in the same
    // job and snapshot after the attachment; it catches its own failures.
    using AlsoRead = std::function<void(SqliteConnection &, const ScanMatch &)>;
    [[nodiscard]] QCoro::Task<ScanMatch> lookUpForScan(MaterialBarcodeQuery query,
                                                       AlsoRead also = {});

    // The statements, text and values in placeholder order. The filter's
    // empty page size is set to 100.
    static SqlStatement buildMaterialInfosStatement(MaterialInfoFilter &filter);
    // The range part of the search; nothing when the filter has no range.
    static std::optional<SqlStatement> buildAmongCondition(const MaterialInfoFilter &filter);
    // `code` is the lookup's code without blanks.
    static SqlStatement buildBarCodeStatement(const QString &code,
                                              const MaterialBarcodeQuery &query);

protected:
    QList<CustomActionHandler> registerServerNodeActionHandlers() override;

private:
    [[nodiscard]] QCoro::Task<ApiResponse<QList<MaterialChooseInfoDTO>>>
    lookUpBarCode(QString code, MaterialBarcodeQuery query);
};
