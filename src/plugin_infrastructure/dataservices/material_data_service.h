#pragma once

#include "data/products/material_brief.h"
#include "data/products/material_dimensions_brief.h"
#include "data/products/material_unit_brief.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/local_reads.h"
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

private:
    // The three reads of an attachment as their calls answer them.
    struct AttachReads {
        ApiResponse<QList<MaterialBrief>> variants = ApiResponse<QList<MaterialBrief>>::success();
        ApiResponse<QList<MaterialUnitBrief>> units = ApiResponse<QList<MaterialUnitBrief>>::success();
        ApiResponse<QList<MaterialDimensionsBrief>> dimensions;
    };

public:
    // The attachment as getMaterialAttach answers it on a local terminal, as
    // a step of a job that reads more on the database thread: the readers and
    // definitions are taken where this is made, the reads run in the job.
    class LocalAttachRead {
    public:
        LocalAttachRead();
        [[nodiscard]] ApiResponse<MaterialAttach> read(SqliteConnection &connection,
                                                       const MaterialAttachQuery &query) const;

    private:
        friend class MaterialDataService;
        AttachReads readsOn(SqliteConnection &connection, const QString &materialCode) const;

        // The first read's failure when its reader is missing, and so on.
        std::optional<AttachReads> m_failed;
        LocalReads::Table<MaterialBrief> m_variants;
        LocalReads::Table<MaterialUnitBrief> m_units;
        LocalReads::Table<MaterialDimensionsBrief> m_dimensions;
        bool m_dimensionsReadable = true;
    };

protected:
    QList<CustomActionHandler> registerServerNodeActionHandlers() override;

private:
    // The three in one job of the local provider.
    [[nodiscard]] static QCoro::Task<AttachReads> readAttachLocally(QString materialCode);
    static ApiResponse<MaterialAttach> attachOf(const MaterialAttachQuery &query, const AttachReads &reads);
    static ApiResponse<ActionData> attachAnswer(const MaterialAttachQuery &query,
                                                const AttachReads &reads);
};
