/*
 * Gives the product tables one look and one way of paging. style() sets up a table, pageBy() ties
 * its scroll end and a pull at the top to the caller's coroutines, and loadingFooter() makes a
 * widget that follows the caller's loading property. The rows, the flag and the page count stay
 * with the caller.
 */
#include "product_table.h"

#include "core/guarded_zone.h"
#include "core/paged_list.h"
#include "core/theme/app_styles.h"
#include "global_widgets/pull_to_refresh/pull_to_refresh.h"
#include "global_widgets/pull_to_refresh/spinning_arc.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPropertyNotifier>
#include <QScroller>
#include <QTableView>

namespace {
namespace product_table {

// Follows the loading property for as long as the widget exists, showing itself and turning the
// arc while the property is true. It keeps no copy of the flag.
class LoadingFooter : public QWidget {
public:
    LoadingFooter(const QString &text, QProperty<bool> &loading, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("loadingFooter"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(8);
        row->addStretch();
        m_arc = new SpinningArc(1, 16, false, this);
        row->addWidget(m_arc);
        auto *label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("loadingText"));
        QFont font = label->font();
        font.setPixelSize(16);
        label->setFont(font);
        row->addWidget(label);
        row->addStretch();
        const auto follow = [this, &loading] { showLoading(loading.value()); };
        // A notifier runs on later changes only, so the present value is applied once by hand.
        follow();
        // The notifier object is the subscription: if dropped, it would end at once. As a member
        // it goes with the widget, so the captured this is not called afterwards.
        m_loading = loading.addNotifier(follow);
    }

private:
    void showLoading(bool on)
    {
        setVisible(on);
        // The arc is stopped along with hiding, so it does not go on turning unseen.
        if (on)
            m_arc->start();
        else
            m_arc->stop();
    }

    SpinningArc *m_arc = nullptr;
    QPropertyNotifier m_loading;
};

} // namespace product_table
} // namespace

void ProductTable::style(QTableView *table, int headerHeight)
{
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(48);
    // Rows take no selection, focus or editing, which leaves a drag across them free to scroll the
    // list.
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scrolling by item would make a drag move in jumps of whole rows.
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setTextElideMode(Qt::ElideRight);
    table->setWordWrap(true);
    table->horizontalHeader()->setMinimumHeight(headerHeight);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // %3, the background, is used for the table, the header and its sections alike; %1 colours the
    // header text and %2 the line below it.
    table->setStyleSheet(QStringLiteral("QTableView { background: %3; border: none; }"
                                        "QHeaderView { background: %3; }"
                                        "QHeaderView::section { color: %1; font-weight: 600; background: %3;"
                                        " border: none; border-bottom: 1px solid %2; padding-bottom: 6px; }")
                             .arg(AppColorStyle::highlight().name(), AppColorStyle::line().name(),
                                  AppColorStyle::backgroundNormal().name()));
    // The gesture is grabbed on the viewport, since that is the widget which receives the presses
    // over the rows.
    QScroller::grabGesture(table->viewport(), QScroller::LeftMouseButtonGesture);
}

PullToRefresh *ProductTable::pageBy(QTableView *table, QWidget *owner, std::function<QCoro::Task<>()> loadMore,
                                    std::function<QCoro::Task<>()> refresh)
{
    // A scroll handler cannot await the task, so GuardedZone starts it.
    PagedList::onScrollEnd(table, owner, [loadMore = std::move(loadMore)] { GuardedZone::start(loadMore()); });
    auto *pull = new PullToRefresh(table, std::move(refresh));
    // The owner deletes the pull widget; the pointer returned is not the caller's to delete.
    pull->setParent(owner);
    return pull;
}

QWidget *ProductTable::loadingFooter(const QString &text, QProperty<bool> &loading, QWidget *parent)
{
    return new product_table::LoadingFooter(text, loading, parent);
}
