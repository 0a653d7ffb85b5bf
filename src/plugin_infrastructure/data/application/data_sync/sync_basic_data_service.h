#pragma once

#include "data/application/service/base_pull_service.h"
#include "data/common/sync_data_define.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

// The pulls of the terminal's master data from the cloud.
class SyncBasicDataService : public BasePullService {
public:
    explicit SyncBasicDataService(DbDataProvider &db);

    // The pull list, built anew on each call; each entry is bound to this
    // instance, which must outlive the runs that use it.
    QList<SyncDataDefine> listSyncDataDefines();
    // Rules changed since the version row's watermark.
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncBillsData(DbVersion version);
    // The counters of the current periods, merged so that none is ever lowered.
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncBillNumberData(DbVersion version);

    // The product list, in pull order: categories, products, their sales
    // channels, price lists and the three kinds of promotion.
    QList<SyncDataDefine> listSyncProductDataDefines();
    // Empties each table of the product list that has a version row and
    // leaves its watermark empty, so that the next product pull loads it whole.
    [[nodiscard]] QCoro::Task<> clearProductDB();

    [[nodiscard]] QCoro::Task<ApiResponse<int>> syncMaterialSortData(DbVersion version);
    // Products by pages of 1000, each page with its variants, units, unit
    // prices, auxiliary categories and dimensions.
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncMaterialInfoData(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncProductSalesChannelData(DbVersion version);
    // Headers, then each header's dependent rows replaced.
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncSellPricingData(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncFamilyPromotionData(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncProductPromotionData(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncSellPromotionData(DbVersion version);

    // Customers page by page; each written page starts the pull of its
    // customers' staff relations, which runs on beside the later pages.
    [[nodiscard]] QCoro::Task<ApiResponse<int>> syncCustomerData(DbVersion version);

    // Documents of the kept days changed since the watermark, by pages of
    // 300; local rows waiting for upload are never replaced. Answer the
    // rows written.
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncArNeedListData(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncSalesOrder(DbVersion version);
    // Attendance rows changed in the cloud; a local row waiting for upload
    // wins. Always answers "1000" with the rows written, so that it never
    // stops a run; a failure is kept as the version row's reason.
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncAttendanceData(DbVersion version);
    // Cash declarations changed in the cloud; the count is of those received.
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncCashDeclarationData(DbVersion version);
    // Payment-terminal activities by pages of 300 within the kept days; the
    // count is of those written.
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncPaymentActivityData(DbVersion version);

    // Waits for the staff-relation pulls still running.
    [[nodiscard]] QCoro::Task<> waitForDetachedPulls();

private:
    // The basic tables in list order, up to the barcode relations, and from
    // the text templates on.
    QList<SyncDataDefine> basicHeadDefines();
    QList<SyncDataDefine> basicTailDefines();
    // The documents of the kept days and the payment-terminal activities,
    // each with the page size its pull asks by.
    QList<SyncDataDefine> documentDefines();
    SyncDataDefine paymentActivityDefine();
    void startCusPersonRelationPull(QStringList cusCodes);

    // The staff-relation pulls are owned here: once this service is gone, a
    // pull still waiting for its reply writes nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::vector<QCoro::Task<>> m_detached;
};
