/*
 * Draws the selected order as one scrollable column: heading, customer, lines, totals, invoices,
 * payments and notes. Nothing is updated in place: a change in a watched state property schedules
 * a rebuild on the next turn of the event loop, and rebuild() then makes a fresh content widget
 * that replaces the old one in the scroll area. Figures come partly from the order and partly from
 * the controller's state, and are multiplied by a sign before display. Presses go back to the
 * controller or, for invoices, to the Navigator.
 */
#include "order_detail_widget.h"

#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "data/enums/app_enums.h"
#include "modules/sale/salesorder/widgets/styled_label.h"
#include "global_widgets/buttons/app_button.h"
#include "modules/sale/salesorder/sales_order_controller.h"
#include "modules/sale/salesorder/widgets/order_figures.h"
#include "routes/app_routes.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"
#include "utils/time/time_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString money(double value)
{
    return NumberDisplay::toMoneyString(value);
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppColorStyle::line().name()));
    return line;
}

// The border rule selects by object name because QLabel is itself a QFrame: a bare QFrame selector
// would also put a border around each label inside the box. The box takes ownership of the layout
// and its widgets.
QWidget *framed(QLayout *inner, const char *name)
{
    auto *box = new QFrame;
    box->setObjectName(QString::fromLatin1(name));
    box->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 8px; }")
                           .arg(QString::fromLatin1(name), AppColorStyle::line().name()));
    box->setLayout(inner);
    return box;
}

// A label with its amount on the right.
QWidget *totalRow(const QString &title, const QString &amount, const char *name, const TextStyle &style)
{
    auto *row = new QWidget;
    row->setObjectName(QString::fromLatin1(name));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(styledLabel(title, style), 1);
    // The value label has the same object name in each row, so a particular amount is found
    // through the name of its row.
    QLabel *value = styledLabel(amount, style, "amount");
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(value);
    return row;
}

// Text without a zone is read as local time here, unlike the order's makeTime, which is read as
// UTC. At UTC+2, a zoneless 14:30 stays 14:30 on a bill but becomes 16:30 on the order. Text that
// does not parse gives an empty string.
QString billTime(const std::optional<QString> &text)
{
    const std::optional<QDateTime> time = TimeText::tryParse(text.value_or(QString()), TimeText::Zoneless::Local);
    return time ? BrannixDateTime::formatString(time->toLocalTime(), QStringLiteral("d/M/yyyy HH:mm")) : QString();
}

// The fallback covers three cases: no account settings, no name in them, and an empty name.
QString specialChargeName()
{
    const std::optional<AccInformationSetting> &account = configXService().accSettings;
    const QString name = account ? account->paymentSpecialChargeName.value_or(QString()) : QString();
    return name.isEmpty() ? QStringLiteral("Special Charge") : name;
}

} // namespace

OrderDetailWidget::OrderDetailWidget(std::shared_ptr<SalesOrderController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("orderDetail"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_scroll);
    SalesOrderState &state = m_controller->state;
    // Generic because the watched properties differ in type. A value that rebuild() reads but that
    // is not watched here reaches the screen with the next rebuild some watched property causes.
    const auto watch = [this](auto &property) {
        m_notifiers.push_back(property.addNotifier([this] { scheduleRebuild(); }));
    };
    watch(state.selectedOrder);
    watch(state.selectedCustomer);
    watch(state.needBills);
    watch(state.paymentCount);
    watch(state.totalAmount);
    watch(state.paidAmount);
    watch(state.refundAllowed);
    // Called directly, since addNotifier() reports only later changes and the panel needs content
    // from the start.
    rebuild();
}

// Merges a burst of changes into one rebuild: if selectedOrder, needBills and totalAmount are set
// in one go, the first starts the timer and the other two return at once. The delay also matters
// for the buttons in the content, because a rebuild deletes them, and a press that changes the
// state must not destroy its own button while the click is still being handled.
void OrderDetailWidget::scheduleRebuild()
{
    if (m_pending)
        return;
    m_pending = true;
    // With this widget as context, Qt drops the call if the widget is destroyed before the timer
    // fires.
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

// Reads the selected order at the moment of the press and does nothing if there is none. The
// invoice list is opened for that order's code.
void OrderDetailWidget::viewInvoice()
{
    const std::optional<SalesOrderMainDTO> order = m_controller->state.selectedOrder.value();
    MainWindow *main = qobject_cast<MainWindow *>(window());
    if (!main)
        main = MainWindow::primary();
    if (!order || !main)
        return;
    ArNeedListArgs args;
    args.showType = AppEnums::ArNeedListShowType::FromSales;
    args.referMainCode = order->orderCode.value_or(QString());
    // Navigator and arguments are parameters, so they are kept in the coroutine frame and do not
    // depend on this widget or on the lambda living on.
    GuardedZone::start([](QPointer<Navigator> navigator, ArNeedListArgs arguments) -> QCoro::Task<> {
        if (navigator)
            co_await navigator->push(AppRoutes::arneed, std::move(arguments));
    }(QPointer<Navigator>(main->navigator()), std::move(args)));
}

// Builds the whole content anew, so pointers to widgets inside it must not be kept from one
// rebuild to the next.
void OrderDetailWidget::rebuild()
{
    // Cleared before the state is read, so that a change arriving from here on schedules another
    // rebuild instead of being swallowed.
    m_pending = false;
    const bool mobile = ScreenUnits::instance()->isMobile();
    SalesOrderController *c = m_controller.get();
    const SalesOrderState &state = c->state;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("orderDetailContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);
    // A copy, so the reference taken from it below stays valid to the end of the function even if
    // the state changes.
    const std::optional<SalesOrderMainDTO> selected = state.selectedOrder.value();
    // With no order selected, an empty widget still replaces the content, so the previous order
    // does not stay on screen.
    if (!selected) {
        column->addStretch(1);
        m_scroll->setWidget(content);
        m_content = content;
        return;
    }
    const SalesOrderMainDTO &order = *selected;
    // Applied to the quantities and amounts of the lines and to the totals. With a sign of -1, a
    // stored amount of -20 shows as 20. Unit prices and returned quantities are shown without it.
    const int sign = OrderFigures::panelSign(order);
    const TextStyle normal = AppTextStyle::normalRegular();
    const TextStyle hint = AppTextStyle::smallRegular().withColor(AppColorStyle::hint());

    // Order number and "view_invoice".
    auto *head = new QHBoxLayout;
    head->addWidget(styledLabel(QStringLiteral("#") + order.orderCode.value_or(QString()), AppTextStyle::h2(), "orderCode"), 1);
    // A missing count is taken as 0 and hides the button.
    if (order.eAccountedCount.value_or(0) != 0) {
        AppButtonSettings invoice;
        invoice.text = Texts::lookup(QStringLiteral("view_invoice"));
        invoice.height = 36;
        invoice.radius = 8;
        invoice.onPressed = [this] { viewInvoice(); };
        auto *button = new AppButton(Buttons::secondary, invoice);
        button->setObjectName(QStringLiteral("viewInvoice"));
        head->addWidget(button);
    }
    column->addLayout(head);
    column->addWidget(divider());

    // Date, cashier, machine: labels written as they are in every language.
    auto *header = new QHBoxLayout;
    const auto headerColumn = [&](const QString &title, const QString &value, const char *name) {
        auto *box = new QVBoxLayout;
        box->addWidget(styledLabel(title, hint));
        box->addWidget(styledLabel(value, normal, name));
        header->addLayout(box, 1);
    };
    // The stored time is UTC unless it names a zone, and is converted to local time for display.
    // If it does not parse, the column keeps its title over an empty value.
    const std::optional<QDateTime> made =
        TimeText::tryParse(order.makeTime.value_or(QString()), TimeText::Zoneless::Utc);
    headerColumn(QStringLiteral("Date"), made ? BrannixDateTime::getDetailString(made->toLocalTime()) : QString(),
                 "makeTime");
    headerColumn(QStringLiteral("Cashier"), order.makerName.value_or(QString()), "makerName");
    headerColumn(QStringLiteral("Machine"), order.machineID.value_or(QString()), "machineID");
    column->addLayout(header);

    // The customer.
    auto *customerBox = new QVBoxLayout;
    customerBox->setContentsMargins(12, 8, 12, 8);
    auto *nameRow = new QHBoxLayout;
    // The name comes from the order and shows even when no customer record is loaded. The star and
    // the contact details need the record.
    const std::optional<CustomerBrief> customer = state.selectedCustomer.value();
    QLabel *name = styledLabel(order.cusName.value_or(QString()), AppTextStyle::normalMedium(), "customerName");
    nameRow->addWidget(name, 1);
    if (customer && !customer->memberCode.value_or(QString()).isEmpty())
        nameRow->addWidget(styledLabel(QStringLiteral("★"), AppTextStyle::smallMedium().withColor(AppColorStyle::accentWarning()),
                                 "memberMark"));
    const std::optional<AccInformationSetting> &account = configXService().accSettings;
    // The button needs all of these: CCTV enabled in the account, CCTV set up in the
    // configuration, and an id on this order.
    if (account && account->cctvEnabled.value_or(false) && configXService().cctvAlreadySet()
        && !order.cctvID.value_or(QString()).isEmpty()) {
        AppButtonSettings cctv;
        cctv.text = QStringLiteral("CCTV");
        cctv.height = 32;
        cctv.radius = 16;
        // The order is captured by value because it refers to a local of rebuild(), which is gone
        // by the time the button is pressed.
        cctv.onPressed = [c, order] { c->callCCTVVideo(order); };
        auto *button = new AppButton(Buttons::action, cctv);
        button->setObjectName(QStringLiteral("cctv"));
        nameRow->addWidget(button);
    }
    customerBox->addLayout(nameRow);
    if (customer) {
        // The cast gives both branches one type, as the conditional operator cannot find a common
        // base of two sibling classes by itself.
        QBoxLayout *contacts = mobile ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
        // Text that is not empty proves that the optional holds a value, so dereferencing it in
        // the next statement is valid. The email works the same way.
        if (!customer->cellTel.value_or(QString()).isEmpty())
            contacts->addWidget(styledLabel(QStringLiteral("☎ ") + *customer->cellTel, hint, "cellTel"));
        if (!customer->email.value_or(QString()).isEmpty())
            contacts->addWidget(styledLabel(QStringLiteral("✉ ") + *customer->email, hint, "email"));
        customerBox->addLayout(contacts);
    }
    column->addWidget(framed(customerBox, "customerBox"));

    // The phone layout never gets this button, whatever refundOffered() says.
    if (!mobile && c->refundOffered()) {
        AppButtonSettings refund;
        refund.text = Texts::lookup(QStringLiteral("refund_or_exchange"));
        refund.height = 40;
        refund.radius = 8;
        refund.onPressed = [c] { GuardedZone::start(c->pressRefund()); };
        auto *button = new AppButton(Buttons::primary, refund);
        button->setObjectName(QStringLiteral("refundOrExchange"));
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(button);
        column->addLayout(row);
    }

    // Lines, totals, invoices, payments, notes.
    auto *detail = new QVBoxLayout;
    detail->setContentsMargins(12, 8, 12, 8);
    detail->setSpacing(6);
    for (const SalesOrderItemDTO &line : order.items.value_or(QList<SalesOrderItemDTO>())) {
        // Voided lines are left out of the list only. The totals below are not summed from the
        // rows, so skipping a line does not change them.
        if (line.voidFlag)
            continue;
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("line"));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto *left = new QVBoxLayout;
        QLabel *lineName = styledLabel(line.getDisplayMaterialName(), normal, "lineName");
        lineName->setWordWrap(true);
        left->addWidget(lineName);
        // The two-argument arg() fills both places in one pass, so a percent sign and digit within
        // a serial number are not taken for a placeholder.
        for (const SalesSerialSubDTO &serial : line.serialItems.value_or(QList<SalesSerialSubDTO>()))
            left->addWidget(styledLabel(QStringLiteral("• %1 (%2)")
                                      .arg(serial.serialNumber.value_or(QString()),
                                           NumberDisplay::toQuantityString(JsonNumbers::toDouble(serial.serialNumberQuantity))),
                                  AppTextStyle::smallRegular().withColor(AppColorStyle::accentWarning()), "serial"));
        // The sign goes on the quantity and on the amount, not on the price, so the row still adds
        // up: with a sign of -1, a stored -2 at 5 and amount -10 shows 2, 5 and 10. A missing
        // quantity counts as 0.
        const double quantity = sign * JsonNumbers::orZero(line.quantity);
        const QString quantityText =
            line.scalable ? NumberDisplay::toDecimal(quantity, 3) : NumberDisplay::toQuantityString(quantity);
        left->addWidget(styledLabel(QStringLiteral("%1 X %2").arg(quantityText, NumberDisplay::toRealPricePrecisionString(
                                                                                 JsonNumbers::toDouble(line.getRealPrice()))),
                              hint, "lineQuantity"));
        if (JsonNumbers::orZero(line.eReturnStockQuantity) > 0)
            left->addWidget(styledLabel(QStringLiteral("• %1 %2").arg(
                                      NumberDisplay::toQuantityString(JsonNumbers::toDouble(line.eReturnStockQuantity)),
                                      Texts::lookup(QStringLiteral("refunded"))),
                                  AppTextStyle::smallRegular().withColor(AppColorStyle::accentWarning()), "refunded"));
        rowLayout->addLayout(left, 1);
        QLabel *amount = styledLabel(money(sign * JsonNumbers::orZero(line.fAmount)), normal, "lineAmount");
        amount->setAlignment(Qt::AlignRight | Qt::AlignTop);
        rowLayout->addWidget(amount);
        detail->addWidget(row);
    }
    detail->addWidget(divider());

    const QList<ArNeedBillDTO> bills = state.needBills.value();
    // Created even without bills, because both layouts below add it. Off the phone it then keeps
    // its third of the width empty, and the totals stay on the right.
    auto *invoices = new QVBoxLayout;
    if (!bills.isEmpty()) {
        invoices->addWidget(styledLabel(QStringLiteral("Invoice:"), AppTextStyle::smallMedium(), "invoiceTitle"));
        for (const ArNeedBillDTO &bill : bills) {
            const QString code = QStringLiteral("• ") + bill.needBillCode.value_or(QString());
            if (mobile) {
                invoices->addWidget(styledLabel(code + QStringLiteral("  ") + billTime(bill.localBillTime), hint, "invoice"));
            } else {
                invoices->addWidget(styledLabel(code, AppTextStyle::smallRegular(), "invoice"));
                invoices->addWidget(styledLabel(billTime(bill.localBillTime), hint));
            }
        }
        // Keeps the invoices at the top when the totals beside them are taller.
        invoices->addStretch(1);
    }
    auto *totals = new QVBoxLayout;
    totals->setSpacing(2);
    totals->addWidget(totalRow(Texts::lookup(QStringLiteral("subtotal")),
                               money(sign * JsonNumbers::orZero(order.totalBillAmount)), "subtotal",
                               AppTextStyle::normalSemibold()));
    const double discounts = OrderFigures::discountSum(order);
    // Sums of doubles seldom come out as exactly 0 (0.1 + 0.2 - 0.3 leaves about 5.6e-17), so
    // optional rows are decided by consideredAsZero() and not by a comparison with 0. The amount
    // row repeats the subtotal's figure and appears only together with the discount.
    if (!consideredAsZero(discounts)) {
        totals->addWidget(totalRow(Texts::lookup(QStringLiteral("amount")),
                                   money(sign * JsonNumbers::orZero(order.totalBillAmount)), "amount", normal));
        totals->addWidget(totalRow(Texts::lookup(QStringLiteral("discount")) + QStringLiteral(" ⓘ"),
                                   money(sign * discounts), "discount", normal));
    }
    // Total, paid, charges and rounding come from the state, while subtotal and GST come from the
    // order itself.
    totals->addWidget(totalRow(Texts::lookup(QStringLiteral("total")), money(sign * state.totalAmount.value()), "total",
                               normal));
    totals->addWidget(totalRow(Texts::lookup(QStringLiteral("total_includes_gst")),
                               money(sign * JsonNumbers::orZero(order.totalGSTAmount)), "gst", hint));
    if (!consideredAsZero(state.specialChargeAmount.value()))
        totals->addWidget(totalRow(specialChargeName(), money(sign * state.specialChargeAmount.value()), "specialCharge",
                                   normal));
    if (!consideredAsZero(state.surchargeAmount.value()))
        totals->addWidget(totalRow(Texts::lookup(QStringLiteral("surcharge")), money(sign * state.surchargeAmount.value()),
                                   "surcharge", normal));
    if (!consideredAsZero(state.roundingAmount.value()))
        totals->addWidget(totalRow(Texts::lookup(QStringLiteral("rounding")), money(sign * state.roundingAmount.value()),
                                   "rounding", normal));
    totals->addWidget(totalRow(Texts::lookup(QStringLiteral("paid")), money(sign * state.paidAmount.value()), "paid",
                               normal));
    totals->addWidget(divider());
    // The sign is applied after the subtraction: a total of -50 with -30 paid leaves -20, shown as
    // 20 under a sign of -1. The row stays when the balance is 0. Surcharge, special charge and
    // rounding are not added here.
    totals->addWidget(totalRow(Texts::lookup(QStringLiteral("balance")),
                               money(sign * (state.totalAmount.value() - state.paidAmount.value())), "balance",
                               AppTextStyle::normalSemibold()));
    // On the phone the invoices follow the totals. Otherwise they stand to the left, with widths
    // of one to two.
    if (mobile) {
        detail->addLayout(totals);
        detail->addLayout(invoices);
    } else {
        auto *split = new QHBoxLayout;
        split->addLayout(invoices, 1);
        split->addLayout(totals, 2);
        detail->addLayout(split);
    }

    // The rows come from payActivities, which is not watched; paymentCount is the property that
    // brings a rebuild when payments change. The list therefore has to be filled by the time the
    // deferred rebuild runs.
    if (state.paymentCount.value() != 0) {
        detail->addWidget(divider());
        detail->addWidget(styledLabel(Texts::lookup(QStringLiteral("payment_methods")) + QStringLiteral(":"),
                                AppTextStyle::smallMedium(), "paymentTitle"));
        for (const ArPayActivityBrief &payment : c->payActivities) {
            // Each payment has its own sign relative to the order, used for its charges in place
            // of the panel's sign.
            const int s = OrderFigures::paymentSign(payment, order);
            // The code stands in only for a missing name; a name that is present but empty is
            // shown as it is.
            detail->addWidget(totalRow(payment.ssName.value_or(payment.ssCode.value_or(QString())),
                                       OrderFigures::paymentText(payment, order), "payment", normal));
            if (!consideredAsZero(JsonNumbers::orZero(payment.specialCharge)))
                detail->addWidget(totalRow(specialChargeName() + QStringLiteral(":"),
                                           money(s * JsonNumbers::orZero(payment.specialCharge)), "paymentSpecial", hint));
            if (!consideredAsZero(JsonNumbers::orZero(payment.surcharge)))
                detail->addWidget(totalRow(Texts::lookup(QStringLiteral("surcharge")) + QStringLiteral(":"),
                                           money(s * JsonNumbers::orZero(payment.surcharge)), "paymentSurcharge", hint));
        }
    }
    if (!order.remark.value_or(QString()).isEmpty()) {
        detail->addWidget(styledLabel(Texts::lookup(QStringLiteral("notes")) + QStringLiteral(":"), AppTextStyle::smallMedium()));
        QLabel *remark = styledLabel(*order.remark, hint, "remark");
        remark->setWordWrap(true);
        detail->addWidget(remark);
    }
    column->addWidget(framed(detail, "detailBox"));
    column->addStretch(1);
    // Set once the content is complete. The scroll area takes ownership and deletes the previous
    // content, so m_content has to move to the new widget along with it.
    m_scroll->setWidget(content);
    m_content = content;
}
