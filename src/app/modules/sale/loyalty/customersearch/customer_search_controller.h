#pragma once

#include "core/load_generation.h"
#include "core/screen_controller_base.h"
#include "data/model/loyalty/customer_item.h"
#include "dataservices/model/loyalty/member_detail_dto.h"
#include "modules/sale/loyalty/customersearch/customer_search_state.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// The customer search dialog's controller: the shop's customers and, when
// online, the loyalty members matching a text, merged into one list; a
// row's member detail panel; the choice the dialog closes with.
class CustomerSearchController : public ScreenControllerBase,
                                 public std::enable_shared_from_this<CustomerSearchController> {
    Q_OBJECT
public:
    using ShowMessage = std::function<QCoro::Task<>(QString)>;
    // The row's member-detail panel: true "select", false "remove_select".
    using ShowDetail =
        std::function<QCoro::Task<std::optional<bool>>(CustomerItem, std::optional<MemberDetailDTO>)>;
    enum class Filter { name, mobile, email };

    // The preference keys of the filters, kept without the app's prefix.
    static const QString byNameKey;
    static const QString byMobileKey;
    static const QString byEmailKey;
    // After an Enter, the scanner's own Enter of the same code is no scan.
    static constexpr qint64 submitGuardMs = 800;

    CustomerSearchState state;

    void onReady() override;
    void onClose() override;
    QCoro::Task<> restoreFilterFromStorage();
    QCoro::Task<> resetFilterToStorage();
    QString getSearchHint() const;
    void setSearchText(const QString &text);

    // One search; a newer one takes over from an older one still running.
    // A single row opens its detail, which the search then waits for.
    QCoro::Task<> searchCustomerAsync(QString text);
    // Enter in the field: searches, and holds scans off for a moment.
    QCoro::Task<> onSubmitted(QString text);
    // A scanned code: ignored just after an Enter or while a detail is open.
    bool acceptsScan(const QString &code) const;
    QCoro::Task<> onScanned(QString code);
    QCoro::Task<> toggleFilter(Filter filter);
    // A tap on a row: highlighted, its detail shown.
    QCoro::Task<> onRowTapped(int index);

    // The member detail of the row, then its panel; the chosen item, the
    // walk-in customer for "remove_select", nothing for "cancel".
    QCoro::Task<std::optional<CustomerItem>> showCustomerDetail(CustomerItem row);

    // Completes the choice of a row: a cloud member without a local record
    // is stored first (type "03") and takes that record's id; the member's
    // discount comes over as a percentage. Nothing when the store failed,
    // after its message was shown. Without showMessage the window's message
    // dialog shows it.
    static QCoro::Task<std::optional<CustomerItem>>
    onItemSelected(CustomerItem item, std::optional<MemberDetailDTO> memberDetail,
                   ShowMessage showMessage = {});

    // Stores a cloud member as a local customer (type "03") and answers the
    // item with the stored record's id; nothing when the store failed, after
    // its message was shown.
    static QCoro::Task<std::optional<CustomerItem>> storeMember(CustomerItem item, ShowMessage showMessage = {});

    // Closes the dialog with the chosen row; set by the view.
    std::function<void(CustomerItem)> closeWith;
    // The message dialog and the detail panel, unless a test sets others.
    ShowMessage showMessage;
    ShowDetail showDetail;
    // The terminal is online; the configuration's unless a test sets it.
    std::function<bool()> isOnline;

    bool detailOpen() const { return m_detailOpen; }

private:
    QCoro::Task<> showAndChoose(CustomerItem row);
    QCoro::Task<> message(QString text);

    LoadGeneration m_searches;
    std::optional<QDateTime> m_submittedAt;
    QString m_text;
    bool m_detailOpen = false;
};
