/*
 * Lets the user choose lines of the selected order, type the quantity to give back and pick a
 * reason. Taps and keys call the controller and change no row directly; its property notifiers and
 * refundLinesChanged then schedule a rebuild of the whole row list. That rebuild is queued, which
 * joins several changes into one and keeps a row alive until its own tap handler has returned.
 * Rows are addressed by their position in refundLinePositions(), not by their index in the order's
 * items.
 */
#include "refund_widget.h"

#include "core/guarded_zone.h"
#include "data/model/sales/order_view_model.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "modules/sale/salesorder/widgets/styled_label.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "modules/sale/salesorder/sales_order_controller.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A row that takes taps.
class RefundRow : public QFrame {
public:
    std::function<void()> onTap;

protected:
    // A release counts only inside the row, so a press can be called off by dragging away.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (onTap && rect().contains(event->position().toPoint()))
            onTap();
    }
};

// The reason icon and text; a tap opens the reason sheet.
class ReasonButton : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onTap;

protected:
    // The event is not passed to the base class and stays accepted, so a tap on the reason does
    // not also reach the row beneath and select it.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (onTap && rect().contains(event->position().toPoint()))
            onTap();
    }
};

} // namespace

RefundWidget::RefundWidget(std::shared_ptr<SalesOrderController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("refundWidget"));
    SalesOrderController *c = m_controller.get();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    QLabel *tips = styledLabel(Texts::lookup(QStringLiteral("select_item_to_refund_tips")),
                         AppTextStyle::normalMedium().withColor(AppColorStyle::accentWarning()), "refundTips");
    tips->setWordWrap(true);
    column->addWidget(tips);

    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("refundBox"));
    box->setStyleSheet(QStringLiteral("QFrame#refundBox { border: 1px solid %1; border-radius: 8px; }")
                           .arg(AppColorStyle::line().name()));
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    boxColumn->addWidget(m_scroll, 1);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 8);
    AppButtonSettings refund;
    refund.text = Texts::lookup(QStringLiteral("refund"));
    refund.height = 48;
    refund.width = 110;
    refund.radius = 8;
    refund.operateDisabled = !c->state.refundAllowed.value();
    refund.onPressed = [c] {
        // The owner is passed as a parameter and not captured: parameters are copied into the
        // coroutine's frame, while captures would die with the temporary lambda at the first
        // suspension.
        GuardedZone::start([](QPointer<SalesOrderController> owner) -> QCoro::Task<> {
            if (!owner)
                co_return;
            const std::shared_ptr<OrderViewModel> model = co_await owner->buildRefundModel();
            Q_UNUSED(model);
        }(QPointer<SalesOrderController>(c)));
    };
    m_refund = new AppButton(Buttons::primary, refund);
    m_refund->setObjectName(QStringLiteral("refundButton"));
    bar->addWidget(m_refund, 0, Qt::AlignTop);

    // Never shown; it is the text buffer the digit keyboard writes to.
    m_input = new QLineEdit(this);
    m_input->hide();
    DigitKeyboardSettings keys;
    keys.editingController = m_input;
    keys.showInputFile = false;
    keys.firstPressClear = true;
    keys.navigateEnabled = false;
    keys.nullValueListening = true;
    keys.extend2 = Texts::lookup(QStringLiteral("ok"));
    keys.extend2Style = Buttons::primary;
    QPointer<QLineEdit> input(m_input);
    keys.onExtendClick = [c, input](const QString &, const QString &text) {
        // Parsed before the input is cleared, as the text is only a reference. Unreadable text
        // gives no value and is passed on as nullopt, so the controller decides what that means.
        const std::optional<Decimal> value = StrictNumber::readTyped(text, true);
        if (input)
            input->clear();
        GuardedZone::start(c->confirmRefundQuantity(value ? std::optional<double>(value->toDouble()) : std::nullopt));
    };
    const qreal keyHeight = 40;
    const qreal keyWidth = 52;
    m_keyboard = new DigitKeyboard(AppTextStyle::normalMedium(), keyHeight, keyWidth, keys);
    m_keyboard->setObjectName(QStringLiteral("refundKeyboard"));
    bar->addStretch(1);
    bar->addWidget(m_keyboard);
    boxColumn->addLayout(bar);
    column->addWidget(box, 1);

    SalesOrderState &state = c->state;
    // A new order, another chosen line and edited refund lines all lead to the same rebuild.
    // Whether refunding is allowed touches just the button, so that notifier updates it in place.
    m_notifiers.push_back(state.selectedOrder.addNotifier([this] { scheduleRebuild(); }));
    m_notifiers.push_back(state.refundItemIndex.addNotifier([this] { scheduleRebuild(); }));
    m_notifiers.push_back(state.refundAllowed.addNotifier([this, c] {
        m_refund->setOperateDisabled(!c->state.refundAllowed.value());
    }));
    connect(&state, &SalesOrderState::refundLinesChanged, this, &RefundWidget::scheduleRebuild);
    // The first build runs directly, as the notifiers report later changes only.
    rebuildRows();
}

QList<QWidget *> RefundWidget::rows() const
{
    QList<QWidget *> found;
    if (!m_rows)
        return found;
    // Looks at direct children by name. Rows are added in order of position, so the result runs
    // from top to bottom and its index matches the position used by the controller.
    for (QWidget *child : m_rows->findChildren<QWidget *>(QStringLiteral("refundRow"), Qt::FindDirectChildrenOnly))
        found.append(child);
    return found;
}

// Calls that arrive before the queued build has run are dropped: an order change that also moves
// the chosen line builds once. The timer has this widget as its context, so it does not fire after
// the widget is gone.
void RefundWidget::scheduleRebuild()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] { rebuildRows(); });
}

// position is the place in the refund list and lineIndex the place in the order's items. With
// positions 0, 2, 5 the second row shows item 2 but reports position 1. An order with items must
// be selected and lineIndex must lie within them, since neither is checked here.
QWidget *RefundWidget::buildRow(int position, int lineIndex)
{
    SalesOrderController *c = m_controller.get();
    const SalesOrderItemDTO line = c->state.selectedOrder.value()->items->at(lineIndex);
    auto *row = new RefundRow;
    row->setObjectName(QStringLiteral("refundRow"));
    const bool selected = position == c->state.refundItemIndex.value();
    row->setStyleSheet(QStringLiteral("QFrame#refundRow { border-bottom: 1px solid %1; background: %2; }")
                           .arg(AppColorStyle::line().name(),
                                selected ? AppColorStyle::backgroundHighlight().name() : QStringLiteral("transparent")));
    row->onTap = [c, position] { c->selectRefundLine(position); };
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    QLabel *name = styledLabel(line.getDisplayMaterialName(), AppTextStyle::normalMedium(), "lineName");
    name->setWordWrap(true);
    // A wrapped name may take two lines; with a line spacing of 18 the label stops at 40 pixels
    // and the rest is cut off.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 4);
    column->addWidget(name);
    const QString unit = line.unitName.value_or(QString());
    const auto amountRow = [&](const QString &left, const QString &right, const TextStyle &style, const char *nameOf) {
        auto *layout = new QHBoxLayout;
        layout->addWidget(styledLabel(left, style, nameOf), 1);
        QLabel *amount = styledLabel(right, style, "amount");
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(amount);
        column->addLayout(layout);
    };
    const double refundQuantity = line.refundQuantity.value_or(0);
    // The refund line appears once a quantity has been entered. It is stored positive and shown
    // negated, so 2 pieces read as -2 above the sold line.
    if (refundQuantity > 0) {
        amountRow(QStringLiteral("%1/%2 * %3")
                      .arg(NumberDisplay::toMoneyString(line.refundablePrice), unit,
                           NumberDisplay::toQuantityString(-refundQuantity)),
                  NumberDisplay::toMoneyString(line.refundableAmount), AppTextStyle::normalSemibold(), "refundLine");
        // Without any reason texts there would be nothing to choose from, so the button is left
        // out.
        if (!c->returnReasonTexts.isEmpty()) {
            auto *reason = new ReasonButton(QStringLiteral("✎ ") + line.returnReason.value_or(QString()));
            reason->setObjectName(QStringLiteral("reason"));
            AppTextStyle::smallRegular().withColor(AppColorStyle::primary()).applyTo(reason);
            const QString chosen = line.rReasonCode.value_or(QString());
            reason->onTap = [c, position, chosen] {
                // The sheet can stay open while the rows are rebuilt, so the coroutine gets copies
                // of position, reasons and code and touches no row widget. The controller is
                // checked again after the wait, and a sheet closed without a choice changes
                // nothing.
                GuardedZone::start([](QPointer<SalesOrderController> owner, int at, QMap<QString, QString> reasons,
                                      QString current) -> QCoro::Task<> {
                    const std::optional<QString> code = co_await RefundWidget::refundReasonSelect(reasons, current);
                    if (owner && code)
                        owner->chooseReason(at, *code);
                }(QPointer<SalesOrderController>(c), position, c->returnReasonTexts, chosen));
            };
            column->addWidget(reason);
        }
    }
    amountRow(QStringLiteral("%1/%2 * %3")
                  .arg(NumberDisplay::toMoneyString(JsonNumbers::toDouble(line.price)), unit,
                       NumberDisplay::toQuantityString(JsonNumbers::toDouble(line.quantity))),
              NumberDisplay::toMoneyString(JsonNumbers::toDouble(line.fAmount)),
              AppTextStyle::smallRegular().withColor(AppColorStyle::hint()), "soldLine");
    // Shown when part of the line has been returned before, apart from the quantity being entered
    // now.
    if (JsonNumbers::orZero(line.eReturnStockQuantity) > 0)
        column->addWidget(styledLabel(QStringLiteral("• %1 %2").arg(NumberDisplay::toQuantityString(
                                                                  JsonNumbers::toDouble(line.eReturnStockQuantity)),
                                                              Texts::lookup(QStringLiteral("refunded"))),
                                AppTextStyle::smallRegular().withColor(AppColorStyle::accentWarning()), "refunded"));
    return row;
}

void RefundWidget::rebuildRows()
{
    // Cleared before the build, so a change arriving from here on can queue another one.
    m_pending = false;
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("refundRows"));
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QList<int> positions = m_controller->refundLinePositions();
    for (int position = 0; position < positions.size(); ++position)
        column->addWidget(buildRow(position, positions.at(position)));
    // Takes the spare height, so a few rows stay at the top instead of spreading out.
    column->addStretch(1);
    // The scroll area deletes its previous widget at once, with all old rows. This must therefore
    // not run inside a row's tap handler, and m_rows has to be pointed at the new page right
    // after.
    m_scroll->setWidget(rows);
    m_rows = rows;
    // The list shows its end once the new rows are laid out.
    QTimer::singleShot(0, this, [this] {
        if (m_scroll)
            m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
    });
}

// Both arguments are taken by value because they must outlive the wait for the sheet.
QCoro::Task<std::optional<QString>> RefundWidget::refundReasonSelect(QMap<QString, QString> reasons,
                                                                     QString chosenCode)
{
    DialogChoices choices;
    // QMap runs in key order, so the reasons are sorted by code. The tick is added to the text
    // alone: if the current code is A2, that entry reads as its text with the tick and still
    // returns A2.
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        choices.append({it.key(), it.key() == chosenCode ? it.value() + QStringLiteral("  ✓") : it.value()});
    const std::optional<QVariant> picked = co_await AppDialog::showBottomSheetDialog(choices, QString());
    // A closed sheet and an empty code both count as no choice, so the caller keeps the present
    // reason.
    if (!picked || picked->toString().isEmpty())
        co_return std::nullopt;
    co_return picked->toString();
}
