/*
 * Fills the sales home screen with its data and keeps the connectivity state current. Categories
 * are fetched before products, and both go through productModel. The display settings come from
 * local storage and reach the state when they differ from it; a changed column count can also
 * bring a new layout and a fresh fetch, depending on the caller. The custom menu desktop is loaded
 * when the configuration enables it, and later network changes arrive through Qt signals.
 */
#include "home_controller.h"

#include "common/logging/log_util.h"
#include "config/config_x_service.h"
#include "data/model/custom_table/pagination_view_update_event.h"
#include "data/services/custom_menu_group_service.h"
#include "data/services/local_storage_service.h"
#include "dataservices/material_info_data_service.h"
#include "dataservices/material_sort_data_service.h"
#include "event_bus/event_bus_util.h"
#include "modules/sale/home/sales_dialogs.h"

#include <QNetworkInformation>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// "1" gives 14 and "2" gives 16; any other text, the empty one included, gives 0.
double productFontSizeOf(const QString &setting)
{
    if (setting == QStringLiteral("1"))
        return 14;
    if (setting == QStringLiteral("2"))
        return 16;
    return 0;
}

} // namespace

QCoro::Task<> HomeController::initProductArea()
{
    (void)co_await productNumberSetting();
    // Laid out after the settings are read, so the stored column count is already in productModel.
    initLayout(layoutWindow, layoutMobile);
}

// Passing true lets a changed column count lay out the grid and fetch the products again within
// the same call.
QCoro::Task<> HomeController::reloadOnOptionChanged()
{
    co_await fetchCustomMenuDesktopInfo();
    (void)co_await productNumberSetting(true);
    update();
}

// The result tells that the fetch has run its course: a failed category query shows its own
// message, and the products are fetched all the same.
QCoro::Task<bool> HomeController::refreshProducts(bool init)
{
    const bool loaded = co_await fetchProductAndCategoryList();
    // Up and back, so that every grid watching the count rebuilds.
    productModel->productCells = productModel->productCells.value() + 1;
    productModel->productCells = productModel->productCells.value() - 1;
    // Started without waiting, so the caller gets its result while the declaration may still be
    // open.
    if (init && !fromLock)
        startKeptAlive(openingCashDeclaration());
    co_return loaded;
}

QCoro::Task<bool> HomeController::fetchProductAndCategoryList()
{
    (void)co_await fetchCategoryList();
    co_await fetchProductList();
    co_return true;
}

// On a failed answer the message is shown and an empty list returned before productModel is
// touched, so the categories it already holds stay.
QCoro::Task<QList<MaterialSortBrief>> HomeController::fetchCategoryList()
{
    const ConfigXService &config = configXService();
    MaterialSortFilter filter;
    filter.deptCode = config.deptCode;
    filter.salesChannels = config.bindChannels;
    MaterialSortDataService categories;
    ApiResponse<QList<MaterialSortBrief>> answer =
        co_await categories.queryMaterialSorts(std::move(filter));
    if (!answer.isSuccess() || !answer.data) {
        co_await dialogs().message(SalesText(answer.message));
        co_return {};
    }
    // Each key lowered once, not at every comparison.
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(std::size_t(answer.data->size()));
    for (qsizetype i = 0; i < answer.data->size(); ++i)
        keys.emplace_back(answer.data->at(i).identityCode.value_or(QString()).toLower(), i);
    // Sorts by lowered code and keeps the server's order among equal ones. A missing code counts
    // as empty and comes first: "b", none, "A" becomes none, "A", "b". The comparison is by
    // character, so "10" stands before "2".
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // Each index occurs once in the keys, so every entry can be moved out of the answer;
    // answer.data must not be read after that.
    QList<MaterialSortBrief> sorted;
    sorted.reserve(answer.data->size());
    for (const auto &key : keys)
        sorted.append(std::move((*answer.data)[key.second]));
    productModel->initCategoryList(sorted);
    co_return sorted;
}

QCoro::Task<> HomeController::fetchProductList()
{
    co_await productModel->initProductList();
}

QCoro::Task<ApiResponse<QList<MaterialInfoBrief>>> HomeController::filterMaterialInfos(MaterialInfoFilter filter)
{
    MaterialInfoDataService products;
    ApiResponse<QList<MaterialInfoBrief>> answer = co_await products.queryMaterialInfos(std::move(filter));
    co_return answer;
}

QCoro::Task<bool> HomeController::productNumberSetting(bool inNotInit)
{
    setFontSize(productFontSizeOf(co_await LocalStorageService::getHomeProductFontSize()));
    const qint64 background = co_await LocalStorageService::getHomeProductBackground();
    // The stored number is compared as unsigned ARGB: opaque white is 4294967295, not -1.
    if (background != qint64(state.productBackground.value().rgba()))
        state.productBackground = QColor::fromRgba(QRgb(quint32(background)));
    // Text that is not a number gives 0 here.
    const int weight = (co_await LocalStorageService::getHomeProductFontWeight()).toInt();
    if (weight != state.productFontWeight.value())
        state.productFontWeight = weight;
    const int columns = int(co_await LocalStorageService::getHomeProductNumber());
    if (columns != productModel->productColumns.value()) {
        productModel->productColumns = columns;
        // Without the flag the new count is only stored, and layout and fetch are left to the
        // caller, as initProductArea does with its own initLayout.
        if (inNotInit) {
            initLayout(layoutWindow, layoutMobile);
            (void)co_await refreshProducts();
        }
    }
    co_return true;
}

void HomeController::setFontSize(double size)
{
    const double current = state.productFontSize.value();
    // NaN on either side counts as a change.
    if (std::isnan(size) || std::isnan(current) || size != current)
        state.productFontSize = size;
}

QCoro::Task<> HomeController::fetchCustomMenuDesktopInfo()
{
    const ConfigXService &config = configXService();
    state.customMenuEnabled = config.customMenuEnable;
    // With the menu disabled, the desktop, its page and the show flag keep their last values.
    if (!config.customMenuEnable)
        co_return;
    state.showCustomMenu = co_await LocalStorageService::getShowCustomMenuDefault();
    CustomMenuQuery query;
    query.deptCode = config.deptCode;
    query.clientGroupID = config.customMenuDesktopId;
    CustomMenuGroupService menus;
    const ApiResponse<CustomMenuGroupDTO> answer = co_await menus.queryOneCustomMenu(std::move(query));
    // No desktop: the page goes back to the first, and no pagination event is fired.
    if (!answer.data) {
        state.desktopPageIndex = 0;
        state.desktopModel = nullptr;
        co_return;
    }
    auto desktop = std::make_shared<const DesktopModel>(
        DesktopModel::fromMenuGroup(*answer.data, state.productDescIndex.value()));
    // Read before the new model is stored, since the comparison needs the old one. A reload of the
    // same clientGroupID keeps the cashier's page; another one starts at page 0.
    const std::shared_ptr<const DesktopModel> previous = state.desktopModel.value();
    const bool otherDesktop = !previous || previous->clientGroupID != desktop->clientGroupID;
    state.desktopModel = desktop;
    if (otherDesktop)
        state.desktopPageIndex = 0;
    const int pages = int(desktop->pageItems.size());
    // The index counts from 0 and the event from 1, with at most 6 as its last number: index 2 of
    // 8 pages fires 3, 8 and 6.
    EventBusUtil::fire(PaginationViewUpdateEvent(std::max(state.desktopPageIndex.value() + 1, 1), pages,
                                                 std::min(pages, 6), QStringLiteral("home")));
}

// The choice goes to the state, the configuration and local storage; the last is where
// fetchCustomMenuDesktopInfo reads it again.
void HomeController::switchMenuType()
{
    const bool show = !state.showCustomMenu.value();
    state.showCustomMenu = show;
    configXService().showCustomMenuDefault = show;
    LocalStorageService::setShowCustomMenuDefault(show);
}

void HomeController::onConnectivityChanged(const std::optional<QList<NetWorkUtils::ConnectionKind>> &kinds)
{
    // Repeated equal answers are no change.
    if (kinds == m_lastConnectivity)
        return;
    // An unknown or empty answer is remembered too, though it changes nothing else. A known kind
    // that returns after it therefore passes the check above again.
    m_lastConnectivity = kinds;
    if (!kinds || kinds->isEmpty())
        return;
    state.connectivity = kinds->last();
    configXService().isOnline = kinds->last() != NetWorkUtils::ConnectionKind::none;
}

void HomeController::watchConnectivity()
{
    // Sets the starting state without filling m_lastConnectivity, so the first signal is handled
    // in full even if it brings the same kinds.
    if (const auto kinds = NetWorkUtils::platformConnectionKinds(); kinds && !kinds->isEmpty())
        state.connectivity = kinds->last();
    QNetworkInformation *info = QNetworkInformation::instance();
    // Qt returns null here while no network backend is loaded; the starting state then stands.
    if (!info)
        return;
    const auto changed = [this] { onConnectivityChanged(NetWorkUtils::platformConnectionKinds()); };
    // One network change may raise both signals; onConnectivityChanged drops the second if the
    // kinds are equal.
    connect(info, &QNetworkInformation::reachabilityChanged, this, changed);
    connect(info, &QNetworkInformation::transportMediumChanged, this, changed);
}
