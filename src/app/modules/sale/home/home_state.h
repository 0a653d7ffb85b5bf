/*
 * Holds what the sales screen shows as one QObject with public properties and no methods beyond
 * its constructor. Writing a value that differs from the current one re-evaluates the bindings
 * that read it; writing an equal value notifies nobody.
 */
#pragma once

#include "data/model/custom_table/desktop_model.h"
#include "data/services/net_work_utils.h"
#include "dataservices/model/ar/ar_close_item_dto.h"
#include "event_bus/event_bus_util.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>

#include <memory>
#include <optional>

// The sales screen's state. Views bind to the properties; warehouseChecked
// and scanSubscription are plain, nothing redraws for them.
class HomeState : public QObject {
    Q_OBJECT
public:
    explicit HomeState(QObject *parent = nullptr);

    QProperty<QString> searchText;
    QProperty<QString> warehouseCode;
    QProperty<QString> warehouseName;
    QProperty<NetWorkUtils::ConnectionKind> connectivity{NetWorkUtils::ConnectionKind::none};
    QProperty<int> heldOrderCount{0};
    bool warehouseChecked = false;
    QProperty<int> productDescIndex{1};
    QProperty<bool> allowConsolidate{false};
    QProperty<bool> orderMarginEnabled{false};
    QProperty<bool> orderUnitConversionEnabled{false};
    QProperty<bool> customKeyboardEnabled{false};
    // Empty until a subscription is stored, and destroyed with the state at the latest.
    std::optional<EventSubscription> scanSubscription;
    QProperty<QList<ArCloseItemDTO>> debitItems;
    QProperty<QList<int>> selectedDebitIndexes;
    QProperty<int> debitItemCount{0};
    // Starts as a present 0.0, which is a different value from an empty optional, so readers have
    // to handle both.
    QProperty<std::optional<double>> creditAmountLeft{0.0};
    QProperty<QString> appName;
    QProperty<bool> summaryDrawerOpen{false};
    QProperty<bool> showCustomMenu{false};
    QProperty<bool> customMenuEnabled{false};
    // Shared, so that a new desktop is a new value to the bindings.
    QProperty<std::shared_ptr<const DesktopModel>> desktopModel;
    QProperty<int> desktopPageIndex{0};
    QProperty<double> productFontSize{0.0};
    QProperty<int> productFontWeight{500};
    // Has no default here because the constructor supplies it from the theme.
    QProperty<QColor> productBackground;
};
