#pragma once

#include "core/paged_list.h"
#include "core/screen_controller_base.h"
#include "modules/product/productsku/productsku_state.h"

#include <qcoro/qcorotask.h>

// "/productsku": the department's SKUs from the cloud, page by page.
class ProductSkuController : public ScreenControllerBase {
    Q_OBJECT
public:
    ProductSkuState state;

    void onReady() override;
    void onClose() override;

    // The next page; nothing while one is on its way or after the last.
    QCoro::Task<> loadMore();
    // Empties the list and loads page 1 again.
    QCoro::Task<> refresh();

    const PagedList &pages() const { return m_pages; }

private:
    QCoro::Task<> fetchProductSkuList(PagedList::Request request);

    PagedList m_pages;
};
