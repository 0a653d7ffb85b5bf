#pragma once

#include "common/api_response.h"
#include "core/paged_list.h"
#include "dataservices/model/pager_record.h"

#include <QList>
#include <QProperty>

#include <qcoro/qcorotask.h>

#include <functional>

class PullToRefresh;
class QTableView;
class QWidget;

// The look and paging the product lists share.
namespace ProductTable {

// Read-only rows 48 high, long texts wrapped then cut with dots, under a
// bottom-aligned header in the highlight colour; dragged by touch and mouse.
void style(QTableView *table, int headerHeight);

// The end of the list runs loadMore, a pull down past the top runs refresh.
PullToRefresh *pageBy(QTableView *table, QWidget *owner, std::function<QCoro::Task<>()> loadMore,
                      std::function<QCoro::Task<>()> refresh);

// A footer for under the list: the fixed text beside a small turning arc,
// shown while loading holds.
QWidget *loadingFooter(const QString &text, QProperty<bool> &loading, QWidget *parent);

// Appends a page that came with its record list and moves the page count
// on; false when it did not come, and the same page is asked next time.
template<typename Row>
bool takePage(PagedList &pages, const PagedList::Request &request, const ApiResponse<PagerRecord<Row>> &answer,
              QProperty<QList<Row>> &rows, QProperty<int> &pageIndex)
{
    if (!answer.hasSuccessData() || !answer.data->recordList) {
        pages.fail(request);
        return false;
    }
    const QList<Row> &page = *answer.data->recordList;
    rows = rows.value() + page;
    pages.finish(request, page.size());
    pageIndex = pages.pageIndex();
    return true;
}

} // namespace ProductTable
