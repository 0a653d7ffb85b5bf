#pragma once

#include "modules/sale/home/sales_dialogs.h"

class QWidget;

// The sales screen's dialogs on the cashier window's overlay layer, each
// awaited without a nested loop. The customer panels are not drawn yet and
// answer as a cancel.
class SalesDialogsOverlay : public SalesDialogs {
public:
    QCoro::Task<bool> confirm(SalesText message, SalesText title = {}) override;
    QCoro::Task<> message(SalesText message, SalesText title = {}) override;
    void toast(SalesText message) override;
    void showLoading(SalesText status = {}) override;
    void dismissLoading() override;
    QCoro::Task<std::optional<int>> select(SalesText title, QList<SalesChoice> choices) override;
    QCoro::Task<std::optional<QString>> textInput(SalesText title, QString initial) override;
    QCoro::Task<std::optional<QString>> weightInput() override;
    QCoro::Task<std::optional<MaterialUnitBrief>> selectUnit(MaterialAttach attach,
                                                             QString description) override;
    QCoro::Task<std::optional<UnitConversionAnswer>> convertUnit(QList<MaterialUnitBrief> units,
                                                                 MaterialUnitBrief rightUnit, double quantity,
                                                                 bool roundingUp) override;
    QCoro::Task<std::optional<MaterialBrief>> selectVariant(MaterialAttach attach,
                                                            QString description) override;
    QCoro::Task<std::optional<MaterialChooseInfoDTO>> selectItem(QList<MaterialChooseInfoDTO> rows,
                                                                 int descriptionIndex) override;
    QCoro::Task<std::optional<QList<SalesSerialSubDTO>>>
    serialEntry(qint64 trackingType, QList<SalesSerialSubDTO> entries) override;
    QCoro::Task<std::optional<CustomerItem>> customerSearch() override;
    QCoro::Task<std::optional<bool>> customerDetail(CustomerItem item, std::optional<MemberDetailDTO> memberInfo,
                                                    bool orderSelected) override;
    QCoro::Task<ScaleAlertChoice> scaleAlert() override;
    QCoro::Task<double> priceInput(SalesOrderItemDTO line) override;
    QCoro::Task<LineNumberAnswer> lineNumberInput(SalesText title, int decimals, bool handPriceFooter) override;
    QCoro::Task<> productPicker(HomeController &controller) override;

    // The number pads of the weight and price dialogs: "ok" closes with the
    // typed text, "exit" with none.
    // extendFooter, taken over, goes under the pad in place of the footer text.
    static QWidget *numberPad(const QString &title, int decimals, const QString &footer = {},
                              QWidget *extendFooter = nullptr);
};
