/*
 * Shows the list controller's current bill as a scrolling pane. Each currentNeedReloaded signal
 * leads to rebuild, which discards the old content and has buildDetail make a new widget tree, so
 * no label is updated in place. buildDetail lays out header, amounts and remark, and calls
 * buildLine for each item and buildActivities for the payments. The figures and wording come from
 * ArNeedDetailRules, functions that work on the data without any widget. The sign from amountSign
 * is passed through all of them, so a bill of the negative kind is turned in one consistent way.
 */
#include "arneed_detail_widget.h"

#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "core/responsive.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "modules/ar/arneed/arneed_list_controller.h"
#include "modules/ar/arneed/widgets/due_date_display.h"
#include "modules/framework/login/login_icons.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/date_time.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

namespace {
namespace arneed_detail {

// A missing number counts as 0, so the sums and zero tests below need no checks for absent fields.
double valueOf(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

QString label(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

// The optional name becomes the object name, by which the label can be found in the widget tree;
// without it the label stays unnamed.
QLabel *text(const QString &content, const TextStyle &style, QWidget *parent, const char *name = nullptr)
{
    auto *shown = new QLabel(content, parent);
    style.applyTo(shown);
    if (name)
        shown->setObjectName(QString::fromLatin1(name));
    return shown;
}

QWidget *rule(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColour(AppColorStyle::line())));
    return line;
}

// A small dot before each serial number.
class SerialDot : public QWidget {
public:
    explicit SerialDot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColorStyle::accentWarning());
        // The inset of 1 on each side leaves a circle 6 wide inside the 8 x 8 widget, so its
        // smoothed edge is not clipped.
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }
};

} // namespace arneed_detail
} // namespace

using namespace arneed_detail;

namespace ArNeedDetailRules {

// The factor for the amounts shown: -1 for code 0220, otherwise 1, also when the code is missing.
// It looks at billCode, while the title's colour and the refund wording depend on needType, so the
// two are decided separately.
int amountSign(const ArNeedBillDTO &bill)
{
    return bill.billCode.value_or(QString()) == u"0220" ? -1 : 1;
}

// The label for special charges in both the amount table and the payments. Without account
// settings, or with an empty name, it falls back to a fixed English text.
QString specialChargeName()
{
    const std::optional<AccInformationSetting> &settings = configXService().accSettings;
    const QString name = settings ? settings->paymentSpecialChargeName.value_or(QString()) : QString();
    return name.isEmpty() ? QStringLiteral("Special Charge") : name;
}

// Example with sign 1: billAmount 100, totalDeductAmount 10, orderDiscount 5, surcharge 2 and
// ePayAmount 95, the rest 0. Subtotal is 100, amount 100 + 10 = 110, discount 10 + 5 = 15, total
// 100 + 2 - 5 = 97, paid 95 + 2 = 97 and balance 100 - 95 - 5 = 0. With code 0220 the same figures
// come out negated.
QList<ArAmountRow> amountTable(const ArNeedBillDTO &bill, const QString &specialChargeName)
{
    const double s = amountSign(bill);
    const double billAmount = valueOf(bill.billAmount);
    const double deduct = valueOf(bill.totalDeductAmount);
    const double discount = valueOf(bill.orderDiscount);
    const double surcharge = valueOf(bill.eSurcharge);
    const double special = valueOf(bill.eSpecialCharge);
    const double rounding = valueOf(bill.eRoundingAmount);
    const double paid = valueOf(bill.ePayAmount);
    // Sums go through decimals: 50.05 - 0.05 + 1.00 must read 51.00.
    const auto sum = [s](std::initializer_list<double> parts) {
        // The parts are added as the bill states them, and the sign is applied once to the
        // finished sum. A caller that passed parts already turned would turn them back.
        Decimal total;
        for (const double part : parts)
            total = total + Decimal::fromDouble(part);
        return NumberDisplay::toMoneyString((total * Decimal::fromDouble(s)).toDouble());
    };
    QList<ArAmountRow> rows;
    rows.append({label("subtotal"), sum({billAmount}), true});
    // Tests the sum that the discount row would show, so both rows are left out when the two
    // deductions cancel out, not just when each is zero.
    if (!consideredAsZero((Decimal::fromDouble(deduct) + Decimal::fromDouble(discount)).toDouble())) {
        rows.append({label("amount"), sum({billAmount, deduct}), false});
        rows.append({label("discount"), sum({deduct, discount}), false});
    }
    // Only the order discount is taken off here. billAmount is treated as already reduced by
    // totalDeductAmount, which is why the amount row adds that figure back.
    rows.append({label("total"), sum({billAmount, surcharge, special, -discount}), true});
    rows.append({label("total_includes_gst"), sum({valueOf(bill.totalGSTAmount)}), false});
    if (!consideredAsZero(special))
        rows.append({specialChargeName, sum({special}), false});
    if (!consideredAsZero(surcharge))
        rows.append({label("surcharge"), sum({surcharge}), false});
    if (!consideredAsZero(rounding))
        rows.append({label("rounding"), sum({rounding}), false});
    // ePayAmount is treated as not containing the surcharges, so they are added here to match the
    // total; the balance leaves them out on both sides.
    rows.append({label("paid"), sum({paid, -rounding, surcharge, special}), false});
    rows.append({label("balance"), sum({billAmount, -paid, -discount}), false});
    return rows;
}

// Scalable lines show three decimals, other lines the usual quantity format. The sign is applied
// before formatting, so both forms carry it.
QString quantityText(const ArNeedBillItemDTO &line, int sign)
{
    const double quantity = (Decimal::fromDouble(valueOf(line.quantity)) * Decimal::fromDouble(sign)).toDouble();
    if (line.scalable)
        return NumberDisplay::toDecimal(quantity, 3);
    return NumberDisplay::toQuantityString(quantity);
}

// Prepares the texts of one payment. With sign 1, a payAmount of 20 and a cashOut of 10 show as
// 30. A payAmount of -5 with paymentFlag 1 is multiplied by -1 and shows as 5 in brackets.
ArActivityTexts activity(const ArPayActivityBrief &activity, int sign, const QString &specialChargeName)
{
    // The flag arrives as a JSON number, so it is compared with 1 by tolerance. A missing flag
    // reads as 0 and gives an ordinary payment.
    const bool change = consideredAsZero(valueOf(activity.paymentFlag) - 1.0);
    const double t = change ? -sign : sign;
    const auto times = [t](double value) { return NumberDisplay::toMoneyString((Decimal::fromDouble(value) * Decimal::fromDouble(t)).toDouble()); };
    ArActivityTexts texts;
    // A missing or empty name falls back to the code, and that in turn to an empty string.
    texts.name = activity.ssName && !activity.ssName->isEmpty() ? *activity.ssName : activity.ssCode.value_or(QString());
    const QString amount =
        NumberDisplay::toMoneyString(((Decimal::fromDouble(valueOf(activity.payAmount)) + Decimal::fromDouble(valueOf(activity.cashOut)))
               * Decimal::fromDouble(t))
                  .toDouble());
    texts.amount = change ? QLatin1Char('(') + amount + QLatin1Char(')') : amount;
    // specialCharge and surcharge stay empty when their amount is zero; buildActivities takes an
    // empty string to mean that no label is needed.
    if (!consideredAsZero(valueOf(activity.specialCharge)))
        texts.specialCharge = specialChargeName + QStringLiteral(": ") + times(valueOf(activity.specialCharge));
    if (!consideredAsZero(valueOf(activity.surcharge)))
        texts.surcharge = label("surcharge") + QStringLiteral(": ") + times(valueOf(activity.surcharge));
    return texts;
}

// needType 3 covers both credit notes and refunds, and creditNotes decides between them. A bill
// without a needType is labelled as an invoice.
QString kindLabel(const ArNeedBillDTO &bill)
{
    if (bill.needType.value_or(0) != 3)
        return label("invoice");
    return label(bill.creditNotes ? "credit_note" : "refund");
}

// All conditions must hold: account settings with CCTV switched on, a completed CCTV setup in the
// configuration, and a cctvID on this bill. An unset switch or id hides the button.
bool showsCctv(const ArNeedBillDTO &bill)
{
    const ConfigXService &config = configXService();
    return config.accSettings && config.accSettings->cctvEnabled.value_or(false) && config.cctvAlreadySet()
           && !bill.cctvID.value_or(QString()).isEmpty();
}

} // namespace ArNeedDetailRules

ArNeedDetailWidget::ArNeedDetailWidget(std::shared_ptr<ArNeedListController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("arNeedDetail"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    m_scroller = new QScrollArea(this);
    m_scroller->setObjectName(QStringLiteral("detailScroller"));
    // Lets the content take the width of the pane. With the horizontal bar switched off, this is
    // what makes long names wrap instead of being cut off.
    m_scroller->setWidgetResizable(true);
    m_scroller->setFrameShape(QFrame::NoFrame);
    // Lines wrap to the pane's width instead of scrolling sideways.
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the cashier scroll by dragging with the left button; the gesture has to be grabbed on
    // the viewport, which receives the mouse events.
    QScroller::grabGesture(m_scroller->viewport(), QScroller::LeftMouseButtonGesture);
    column->addWidget(m_scroller);
    connect(&m_controller->state, &ArNeedListState::currentNeedReloaded, this, &ArNeedDetailWidget::rebuild);
    // The signal reports later reloads, so a bill that is already current has to be drawn here
    // once.
    rebuild();
}

void ArNeedDetailWidget::rebuild()
{
    // Works on a copy of the bill, so the content is built from one consistent state even if the
    // controller moves on.
    const ArNeedBillDTO bill = m_controller->state.currentNeed.value();
    if (!bill.needBillCode) {
        // QScrollArea deletes its previous widget when given a new one. Nothing may therefore keep
        // a plain pointer to a label or button of the pane across a rebuild. A bill without a code
        // gets an empty widget, which clears what was shown before.
        m_scroller->setWidget(new QWidget);
        return;
    }
    m_scroller->setWidget(buildDetail(bill));
}

QWidget *ArNeedDetailWidget::buildDetail(const ArNeedBillDTO &bill)
{
    const bool mobile = Responsive::isMobile(this);
    const int s = ArNeedDetailRules::amountSign(bill);
    // Created without a parent, because rebuild hands it to the scroll area, which takes
    // ownership. The widgets below have box as their parent and go with it.
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("detailBox"));
    // The #detailBox selector keeps the border on this frame; a rule without a selector would be
    // passed on to the child widgets as well.
    box->setStyleSheet(QStringLiteral("#detailBox { border: 1px solid %1; border-radius: 8px; background: %2; }")
                           .arg(cssColour(AppColorStyle::line()), cssColour(AppColorStyle::surface())));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->addWidget(new LoginIconButton(LoginIcon::person, 18, AppColorStyle::hint(), box));
    const QString customer = bill.cusName && !bill.cusName->isEmpty() ? *bill.cusName : bill.cusCode.value_or(QString());
    QLabel *customerName = text(customer, AppTextStyle::normalMedium(), box, "customer");
    customerName->setWordWrap(true);
    header->addWidget(customerName, 1);
    auto *due = new DueDateDisplay(bill.billDate, bill.dueDate, bill.isPaid(), AppTextStyle::normalRegular(), box);
    due->setWordWrap(true);
    header->addWidget(due);
    // A needBillID that is missing or 0 puts a small round badge in the header: 10 x 10 with
    // radius 5.
    if (bill.needBillID.value_or(0) == 0) {
        auto *notUploaded = new QWidget(box);
        notUploaded->setObjectName(QStringLiteral("notUploadedBadge"));
        notUploaded->setFixedSize(10, 10);
        notUploaded->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 5px;").arg(cssColour(AppColorStyle::accentWarning())));
        header->addWidget(notUploaded);
    }
    if (ArNeedDetailRules::showsCctv(bill)) {
        AppButtonSettings cctv;
        cctv.text = QStringLiteral("CCTV");
        cctv.height = 36;
        cctv.radius = 18;
        // The callback may be called when the pane is already gone, so it holds a QPointer and
        // does nothing in that case. When pressed, it reads the current bill from the controller
        // instead of the one the button was built for.
        QPointer<ArNeedDetailWidget> self(this);
        cctv.onPressed = [self] {
            if (self)
                self->m_controller->callCCTVVideo(self->m_controller->state.currentNeed.value());
        };
        auto *button = new AppButton(Buttons::secondary, cctv, box);
        button->setObjectName(QStringLiteral("cctv"));
        header->addWidget(button);
    }
    column->addLayout(header);

    // The amount text comes ready from the controller's state and is not calculated here, so it
    // has to be up to date before the reload signal is sent.
    auto *title = text(m_controller->state.currentAmountText.value(),
                       AppTextStyle::h1().withColor(bill.needType.value_or(0) == 3 ? AppColorStyle::error()
                                                                                  : AppColorStyle::onBackground()),
                       box, "amountTitle");
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    const TextStyle hintBold = AppTextStyle::smallSemibold().withColor(AppColorStyle::hint());
    const TextStyle hint = AppTextStyle::smallRegular().withColor(AppColorStyle::hint());
    const QString kind = ArNeedDetailRules::kindLabel(bill) + QStringLiteral(" : ");
    const QString dated = label("invoice_date") + QStringLiteral(" : ");
    const QString date = bill.billDate ? dateString(*bill.billDate) : QString();
    auto *kindRow = new QGridLayout;
    kindRow->setHorizontalSpacing(4);
    kindRow->addWidget(text(kind, hintBold, box), 0, 0);
    kindRow->addWidget(text(bill.needBillCode.value_or(QString()), hint, box, "billNumber"), 0, 1);
    // On a phone the date goes under the bill number, in row 1, columns 0 and 1; otherwise it
    // continues the same row in columns 2 and 3.
    kindRow->addWidget(text(dated, hintBold, box), mobile ? 1 : 0, mobile ? 0 : 2);
    kindRow->addWidget(text(date, hint, box, "billDate"), mobile ? 1 : 0, mobile ? 1 : 3);
    auto *kindBox = new QHBoxLayout;
    // With stretches on both sides the group is centred; on a phone just the right one is added,
    // which keeps it to the left.
    if (!mobile)
        kindBox->addStretch(1);
    kindBox->addLayout(kindRow);
    kindBox->addStretch(1);
    column->addLayout(kindBox);
    column->addWidget(rule(box));

    for (const ArNeedBillItemDTO &line : bill.items.value_or(QList<ArNeedBillItemDTO>()))
        column->addWidget(buildLine(line, s, box));

    // On a phone the references stand above the amounts; otherwise both share the width equally
    // through their stretch factor of 1.
    auto *figures = new QBoxLayout(mobile ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    auto *refs = new QVBoxLayout;
    if (!bill.coreMainCode.value_or(QString()).isEmpty())
        refs->addWidget(text(label("order_code") + QLatin1Char(':') + *bill.coreMainCode, hint, box, "orderCode"));
    refs->addWidget(text(dateTimeString(bill.localBillTime), hint, box, "localTime"));
    if (bill.needType.value_or(0) == 3)
        refs->addWidget(text(label("refund") + QLatin1Char(' ') + bill.referMainCode.value_or(QString()),
                             AppTextStyle::smallRegular().withColor(AppColorStyle::primary()), box, "refundOf"));
    // Keeps the references at the top when the amount table beside them is taller.
    refs->addStretch(1);
    figures->addLayout(refs, 1);
    auto *amounts = new QGridLayout;
    amounts->setObjectName(QStringLiteral("amountTable"));
    int row = 0;
    for (const ArAmountRow &shown : ArNeedDetailRules::amountTable(bill, ArNeedDetailRules::specialChargeName())) {
        const TextStyle style = shown.large ? AppTextStyle::largeSemibold().withColor(AppColorStyle::highlight())
                                            : AppTextStyle::normalRegular();
        amounts->addWidget(text(shown.label, style, box), row, 0);
        QLabel *value = text(shown.value, style, box);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amounts->addWidget(value, row, 1);
        ++row;
    }
    figures->addLayout(amounts, 1);
    column->addLayout(figures);
    // Added for every bill; without payments the section is an empty widget, so the layout needs
    // no special case.
    column->addWidget(buildActivities(s, box));
    if (!bill.remark.value_or(QString()).isEmpty()) {
        column->addWidget(text(label("notes") + QLatin1Char(':'), AppTextStyle::normalMedium(), box));
        QLabel *remark = text(*bill.remark, hint, box, "remark");
        remark->setWordWrap(true);
        column->addWidget(remark);
    }
    // The scroll area stretches a short bill to its own height; this takes up the spare room, so
    // the rows above are not pulled apart.
    column->addStretch(1);
    return box;
}

// Builds one item with a rule beneath it. The sign turns quantity and amount but not the unit
// price: 2 pieces at 5 on a 0220 bill read -2 X 5, with -10 on the right.
QWidget *ArNeedDetailWidget::buildLine(const ArNeedBillItemDTO &line, int sign, QWidget *parent)
{
    auto *shown = new QWidget(parent);
    shown->setObjectName(QStringLiteral("billLine"));
    auto *row = new QHBoxLayout(shown);
    row->setContentsMargins(0, 4, 0, 4);
    auto *left = new QVBoxLayout;
    QLabel *name = text(line.getDisplayMaterialName(), AppTextStyle::normalRegular(), shown, "lineName");
    name->setWordWrap(true);
    // On wide screens a fixed, scaled width makes the names of all lines wrap at the same place; a
    // phone lets them use the space there is.
    if (!Responsive::isMobile(this))
        name->setFixedWidth(qRound(ScreenUnits::w(260)));
    left->addWidget(name);
    const TextStyle hint = AppTextStyle::smallRegular().withColor(AppColorStyle::hint());
    for (const SalesSerialSubDTO &serial : line.serialItems.value_or(QList<SalesSerialSubDTO>())) {
        auto *serialRow = new QHBoxLayout;
        serialRow->setContentsMargins(8, 0, 0, 0);
        serialRow->addWidget(new SerialDot(shown));
        serialRow->addWidget(text(serial.serialNumber.value_or(QString()) + QStringLiteral(" (")
                                      + NumberDisplay::toQuantityString(valueOf(serial.serialNumberQuantity))
                                      + QLatin1Char(')'),
                                  hint, shown, "serial"),
                             1);
        left->addLayout(serialRow);
    }
    left->addWidget(text(ArNeedDetailRules::quantityText(line, sign) + QStringLiteral(" X ")
                             + NumberDisplay::toRealPricePrecisionString(JsonNumbers::toDouble(line.getRealPrice())),
                         hint, shown, "quantityPrice"));
    row->addLayout(left, 1);
    QLabel *amount = text(NumberDisplay::toMoneyString((Decimal::fromDouble(valueOf(line.fAmount)) * Decimal::fromDouble(sign)).toDouble()),
                          AppTextStyle::normalMedium(), shown, "lineAmount");
    amount->setAlignment(Qt::AlignRight | Qt::AlignTop);
    row->addWidget(amount);
    auto *holder = new QWidget(parent);
    auto *stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // Adding shown to this layout moves it from parent to holder, so deleting the returned holder
    // deletes the whole line.
    stack->addWidget(shown);
    stack->addWidget(rule(holder));
    return holder;
}

// Takes the payments from the controller, not from the bill. This widget listens to
// currentNeedReloaded alone, so payments must be loaded before that signal to be shown.
QWidget *ArNeedDetailWidget::buildActivities(int sign, QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("activities"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 8, 0, 0);
    const std::optional<QList<ArPayActivityBrief>> &activities = m_controller->payActivities;
    // Both the count and the list are checked: the count may be 0, or the list not there yet. The
    // early return also leaves out the heading.
    if (m_controller->state.payActivityCount.value() == 0 || !activities)
        return section;
    column->addWidget(text(label("payment_methods") + QLatin1Char(':'), AppTextStyle::normalMedium(), section));
    const QString special = ArNeedDetailRules::specialChargeName();
    const TextStyle hint = AppTextStyle::smallRegular().withColor(AppColorStyle::hint());
    for (const ArPayActivityBrief &paid : *activities) {
        const ArActivityTexts texts = ArNeedDetailRules::activity(paid, sign, special);
        column->addWidget(rule(section));
        auto *row = new QHBoxLayout;
        QLabel *name = text(texts.name, AppTextStyle::normalRegular(), section, "activityName");
        // The same width for each name makes the amounts start at one position in all rows.
        name->setFixedWidth(Responsive::isMobile(this) ? 110 : qRound(ScreenUnits::w(160)));
        row->addWidget(name);
        auto *figures = new QVBoxLayout;
        figures->addWidget(text(texts.amount, AppTextStyle::normalMedium(), section, "activityAmount"));
        if (!texts.specialCharge.isEmpty())
            figures->addWidget(text(texts.specialCharge, hint, section));
        if (!texts.surcharge.isEmpty())
            figures->addWidget(text(texts.surcharge, hint, section));
        row->addLayout(figures, 1);
        column->addLayout(row);
    }
    return section;
}
