/*
 * Loads SKU pages into the state, one request at a time. Both loadMore and refresh take a request
 * from m_pages and hand it to one shared fetch, which checks after its wait that the request still
 * counts.
 */
#include "productsku_controller.h"

#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "dataservices/application/product_app_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/product/product_table.h"

#include <QPointer>

void ProductSkuController::onReady()
{
    GuardedZone::start(loadMore());
}

// Restarting outdates the request on its way, so its answer is dropped by the isCurrent check in
// fetchProductSkuList.
void ProductSkuController::onClose()
{
    (void)m_pages.restart();
}

QCoro::Task<> ProductSkuController::loadMore()
{
    const std::optional<PagedList::Request> request = m_pages.start();
    if (request)
        co_await fetchProductSkuList(*request);
}

QCoro::Task<> ProductSkuController::refresh()
{
    const PagedList::Request request = m_pages.restart();
    state.skuInfoList = QList<MaterialSkuInfoDTO>();
    state.pageIndex = 1;
    co_await fetchProductSkuList(request);
}

QCoro::Task<> ProductSkuController::fetchProductSkuList(PagedList::Request request)
{
    QPointer<ProductSkuController> self(this);
    MaterialInfoQuery query;
    query.deptCode = configXService().deptCode;
    query.sortBy = 1;
    query.pageIndex = request.page;
    ProductAppService products;
    const ApiResponse<PagerRecord<MaterialSkuInfoDTO>> answer = co_await products.cloudListMaterialSkuInfos(query);
    // The controller may be gone after the wait, so self is tested before the member m_pages is
    // touched.
    if (!self || !m_pages.isCurrent(request))
        co_return;
    if (!ProductTable::takePage(m_pages, request, answer, state.skuInfoList, state.pageIndex))
        co_await AppDialog::showMessageDialog(answer.message);
}
