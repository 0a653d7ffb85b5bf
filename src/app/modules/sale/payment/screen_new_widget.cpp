/*
 * Draws the two-step payment page of a sale and keeps it in step with the payment view model. The
 * constructor subscribes to the model's values and calls build(), which makes the frame for a
 * phone or a wide window; refresh() then fills it with amounts, method cells, confirm buttons and
 * the tenders entered so far. User input goes to the controller or the view model, and the change
 * notice comes back through scheduleRefresh(), which refills the page on a later turn of the event
 * loop. The filled widgets are therefore short-lived, and callbacks into longer work hold guarded
 * or weak pointers.
 */
#include "screen_new_widget.h"

#include "config/config_x_service.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "core/responsive.h"
#include "modules/sale/payment/widgets/cash_keyboard_widget.h"
#include "modules/sale/payment/widgets/order_payment_summary_widget.h"
#include "core/guarded_zone.h"

#include "common/service_locator.h"

#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString snMoney(double value)
{
    return NumberDisplay::toMoneyString(value);
}

QString snTr(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

// With the default null parent the label has no owner until the caller adds it to a layout that is
// installed on a widget, so each label made here has to end up in one.
QLabel *snStyled(const QString &text, const TextStyle &style, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    style.applyTo(label);
    return label;
}

// The name serves twice: as the object name and as the id selector of the style sheet, which keeps
// the background colour to this one widget. It must therefore be usable as a selector, without
// spaces or punctuation.
QWidget *snLine(const QString &name)
{
    auto *rule = new QWidget;
    rule->setObjectName(name);
    rule->setFixedHeight(1);
    rule->setAttribute(Qt::WA_StyledBackground);
    rule->setStyleSheet(QStringLiteral("#%1 { background-color: %2; }").arg(name, cssColour(AppColorStyle::line())));
    return rule;
}

// Empties a layout but keeps the layout object, so the refill methods can use the same one again.
// Nested layouts are emptied first, because deleting a layout does not delete the widgets it
// manages.
void snClearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop because a refill can be reached from a handler of
            // the very widget being removed. Until then the widget is still a child of its host,
            // so it is hidden at once to keep it from showing behind its replacement.
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout *inner = item->layout())
            snClearLayout(inner);
        // For a nested layout the item is the layout itself, so this one delete covers widget
        // items, spacers and inner layouts alike. The widget of a widget item is not owned by the
        // item and was handed to deleteLater above.
        delete item;
    }
}

// One cell of the method grid: a bordered box with the method's name, its
// charges and total, and a hint.
class PaymentMethodCell final : public QWidget {
public:
    // The stretch added here and the one added by finish() centre the rows between them
    // vertically. Rows go into column after construction and before finish(); a row added after
    // finish() would land below the lower stretch.
    PaymentMethodCell(std::function<void()> onTap, int height)
        : m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("paymentMethodCell"));
        setFixedHeight(height);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_StyledBackground);
        column = new QVBoxLayout(this);
        column->setContentsMargins(4, 2, 4, 2);
        column->setSpacing(0);
        column->addStretch();
    }
    QVBoxLayout *column;
    void finish() { column->addStretch(); }

protected:
    // The box is inset by half a pixel on each side so that the one-pixel pen is centred on whole
    // pixels. A cell 100 wide is outlined from 0.5 to 99.5; without the inset half of the line
    // would fall outside the widget and be cut off.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(m_down ? AppColorStyle::backgroundHighlight() : AppColorStyle::backgroundNormal());
        painter.setPen(QPen(AppColorStyle::line(), 1));
        painter.drawRoundedRect(box, 6, 6);
    }
    // The base handler is not called, so the press stays accepted and this cell receives the
    // matching release even when the pointer has left it. The labels inside do not handle the
    // press themselves, so it reaches the cell from them too.
    void mousePressEvent(QMouseEvent *) override
    {
        m_down = true;
        update();
    }
    // A tap counts when the button is released inside the cell, so dragging out before letting go
    // cancels it. The pressed look is cleared first and the callback runs last, since the callback
    // may open a dialog or start a payment, and nothing of the cell is used after it.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_down = false;
        update();
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    bool m_down = false;
};

// Adds just the leading stretch. The caller appends its widgets and then a second stretch; without
// that one the contents would sit at the right edge instead of in the middle.
QHBoxLayout *snCentredRow()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addStretch();
    return row;
}

} // namespace

// Every followed value leads to the same scheduleRefresh(), so a new value that affects the page
// needs one more notifier here and no update code of its own. build() comes last because it reads
// the controller and ends in a full refresh.
ScreenNewWidget::ScreenNewWidget(std::shared_ptr<PaymentController> controller,
                                 OnPaymentConfirm onPaymentConfirm, OnAfterPayment onAfterPayment,
                                 QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_onPaymentConfirm(std::move(onPaymentConfirm))
    , m_onAfterPayment(std::move(onAfterPayment))
{
    setObjectName(QStringLiteral("screenNewWidget"));
    PaymentViewModel &payment = *m_controller->paymentViewModel;
    connect(&payment, &PaymentViewModel::balanceChanged, this, &ScreenNewWidget::scheduleRefresh);
    const auto follow = [this] { scheduleRefresh(); };
    m_notifiers.push_back(payment.paymentStepIndex.addNotifier(follow));
    m_notifiers.push_back(payment.paymentActivityCount.addNotifier(follow));
    m_notifiers.push_back(payment.paymentActivitySelectedIndex.addNotifier(follow));
    m_notifiers.push_back(payment.remainingDue.addNotifier(follow));
    m_notifiers.push_back(payment.cashOutInput.addNotifier(follow));
    m_notifiers.push_back(payment.minPayPercent.addNotifier(follow));
    m_notifiers.push_back(payment.shippingLater.addNotifier(follow));
    m_notifiers.push_back(payment.paymentNoteType.addNotifier(follow));
    m_notifiers.push_back(m_controller->state.creditNoteRemaining.addNotifier(follow));
    m_notifiers.push_back(m_controller->state.summaryExpanded.addNotifier(follow));
    m_notifiers.push_back(m_controller->lastChange.addNotifier(follow));
    m_notifiers.push_back(m_controller->paymentRunning.addNotifier(follow));
    build();
}

ScreenNewWidget::~ScreenNewWidget()
{
    *m_alive = false;
}

// The constructor may build before the widget has a parent, when the phone or wide answer can
// differ from that of its final window. Both events ask again, and m_builtMobile holds the answer
// the present layout was made for, so showing the page again in the same kind of window does not
// rebuild it.
bool ScreenNewWidget::event(QEvent *event)
{
    // The layout follows the window the body lands in.
    if ((event->type() == QEvent::ParentChange || event->type() == QEvent::Show) &&
        Responsive::isMobile(this) != m_builtMobile)
        build();
    return QWidget::event(event);
}

// Merges a burst of changes into one refresh: removing a tender can change the balance, the count
// and the step, yet the first notice queues the call and the others return early. With this as the
// context object, Qt drops the queued call if the widget is destroyed first.
void ScreenNewWidget::scheduleRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before refresh() runs, so a value that changes during the refresh can queue
        // another one. Cleared afterwards, that change would be swallowed and the page would stay
        // on old figures.
        m_refreshQueued = false;
        refresh();
    }, Qt::QueuedConnection);
}

// Makes the fixed frame and leaves the changing parts as empty hosts for the fill methods. It can
// run more than once, and each run replaces all the pointers to panels and columns, so nothing may
// keep such a pointer across a rebuild.
void ScreenNewWidget::build()
{
    if (QLayout *old = layout()) {
        snClearLayout(old);
        // A widget takes one layout at a time, and Qt refuses a second while the first is
        // installed. The old one must be gone before the new QVBoxLayout(this) or
        // QHBoxLayout(this) further down.
        delete old;
    }
    // The old key strip may still exist, waiting for deletion. Resetting the pointer keeps
    // refreshRight() from updating it when the new page has no cash method and therefore makes no
    // new strip.
    m_cashKeys = nullptr;
    const bool mobile = Responsive::isMobile(this);
    // Set before anything is filled, because the fill methods read this flag and do not ask
    // Responsive again. That way the contents match the frame they go into even if the window
    // changes between two refreshes.
    m_builtMobile = mobile;
    PaymentViewModel &payment = *m_controller->paymentViewModel;

    auto *right = new QWidget;
    right->setObjectName(QStringLiteral("paymentRightPanel"));
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);

    m_firstStep = new QWidget;
    m_firstStep->setObjectName(QStringLiteral("paymentFirstStep"));
    auto *first = new QVBoxLayout(m_firstStep);
    first->setContentsMargins(mobile ? 12 : 0, qRound(ScreenUnits::h(16)), mobile ? 12 : 0, 0);
    first->setSpacing(0);
    auto *top = new QWidget;
    m_topColumn = new QVBoxLayout(top);
    m_topColumn->setContentsMargins(0, 0, 0, 0);
    m_topColumn->setSpacing(0);
    first->addWidget(top);
    first->addSpacing(qRound(ScreenUnits::h(mobile ? 24 : 48)));

    // The cash keys appear when at least one settlement method is of the cash kind; with none,
    // m_cashKeys stays null and refreshRight() skips it. The settlement list is read here and not
    // on refresh, so the strip comes or goes with a rebuild.
    const bool hasCash = std::any_of(payment.settlementList.cbegin(), payment.settlementList.cend(),
                                     [](const SettlementBrief &m) { return m.kind == SettlementKind::cash; });
    m_cashArea = nullptr;
    if (hasCash) {
        QPointer<ScreenNewWidget> self(this);
        m_cashKeys = new CashKeyBoardWidget(
            [self](double amount) -> QCoro::Task<bool> {
                // If the page has gone, the callback still owes its caller a task, so it returns
                // one that completes at once with true. The outer lambda is not a coroutine
                // itself: it hands on the controller's task, so its capture is not needed once
                // that task is suspended.
                if (!self)
                    return []() -> QCoro::Task<bool> { co_return true; }();
                return self->m_controller->onCashConfirm(self.data(), amount, self->closePage);
            },
            payment.remainingDue.value());
        m_cashArea = m_cashKeys;
        first->addWidget(m_cashKeys);
        first->addSpacing(qRound(ScreenUnits::h(24)));
    }

    m_gridHost = new QWidget;
    m_gridHost->setObjectName(QStringLiteral("paymentMethodGrid"));
    m_grid = new QGridLayout(m_gridHost);
    m_grid->setContentsMargins(0, 0, mobile ? 0 : qRound(ScreenUnits::w(8)), 0);
    m_grid->setSpacing(mobile ? 8 : qRound(ScreenUnits::w(8)));
    // On a phone the whole page sits in one scroll area, so the grid is placed at its full height.
    // In a wide window the grid scrolls alone and takes the spare height, which keeps the amounts
    // above and the confirm button below in view.
    if (mobile) {
        first->addWidget(m_gridHost);
    } else {
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("paymentMethodScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(m_gridHost);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        first->addWidget(scroll, 1);
    }
    first->addSpacing(qRound(ScreenUnits::h(mobile ? 24 : 48)));
    // A host of its own lets refreshRight() clear and remake the confirm button without disturbing
    // the cash keys and the grid, which share the column around it.
    auto *confirmHost = new QWidget;
    m_confirmRow = new QVBoxLayout(confirmHost);
    m_confirmRow->setContentsMargins(0, 0, 0, 0);
    first->addWidget(confirmHost);
    first->addSpacing(qRound(ScreenUnits::h(32)));

    m_secondStep = new QWidget;
    m_secondStep->setObjectName(QStringLiteral("paymentSecondStep"));
    m_secondColumn = new QVBoxLayout(m_secondStep);
    m_secondColumn->setContentsMargins(mobile ? 12 : 0, qRound(ScreenUnits::h(80)), mobile ? 12 : 0,
                                       qRound(ScreenUnits::h(32)));

    // Both steps are stacked in the same column and refresh() shows one of them, so the visible
    // one gets the full height in a wide window. On a phone the factor is 0 and each step keeps
    // its natural height inside the scrolling page.
    rightColumn->addWidget(m_firstStep, mobile ? 0 : 1);
    rightColumn->addWidget(m_secondStep, mobile ? 0 : 1);

    // Must come before the refresh() at the end, which uses the summary, the activity title and
    // the activity column created in here.
    QWidget *left = buildLeftPanel(mobile);
    if (mobile) {
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("paymentMobileScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(left);
        column->addWidget(right);
        column->addSpacing(qRound(ScreenUnits::h(30)));
        column->addStretch();
        scroll->setWidget(page);
        outer->addWidget(scroll);
    } else {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        left->setFixedWidth(qRound(ScreenUnits::w(330)));
        row->addWidget(left);
        row->addSpacing(qRound(ScreenUnits::w(64)));
        row->addWidget(right, 1);
        row->addSpacing(qRound(ScreenUnits::w(64)));
    }
    refresh();
}

// Builds the order summary, the options and the list of entered tenders. With shrinkWrap the list
// has no scroll area and the options box is left out, because the phone page scrolls as a whole;
// otherwise the list scrolls within the panel.
QWidget *ScreenNewWidget::buildLeftPanel(bool shrinkWrap)
{
    const bool mobile = shrinkWrap;
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("paymentLeftPanel"));
    if (!mobile) {
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setStyleSheet(QStringLiteral("#paymentLeftPanel { border-right: 1px solid %1; }")
                                 .arg(cssColour(AppColorStyle::line())));
    }
    auto *column = new QVBoxLayout(panel);
    // The right margin of 1 in the wide layout leaves room for the panel's one-pixel border, which
    // the children would otherwise cover.
    column->setContentsMargins(0, qRound(ScreenUnits::h(12)), mobile ? 0 : 1, 0);
    column->setSpacing(0);
    PaymentController *controller = m_controller.get();
    // A tap on the summary folds it on a phone and does nothing in a wide window, where it is kept
    // expanded. The callback just flips the stored state; the notifier on summaryExpanded then
    // leads to refresh(), which applies it. The raw controller pointer relies on this widget's own
    // share of the controller.
    m_summary = new OrderPaymentSummaryWidget(
        controller->paymentViewModel.get(),
        [controller, mobile] {
            if (mobile)
                controller->state.summaryExpanded = !controller->state.summaryExpanded.value();
        },
        !mobile || controller->state.summaryExpanded.value());
    auto *summaryHost = new QWidget;
    auto *summaryBox = new QVBoxLayout(summaryHost);
    summaryBox->setContentsMargins(mobile ? 12 : 16, 0, mobile ? 12 : 16, 0);
    summaryBox->addWidget(m_summary);
    column->addWidget(summaryHost);
    column->addSpacing(12);
    if (!mobile) {
        if (QWidget *options = buildOptions())
            column->addWidget(options);
    }
    m_activityTitle = snStyled(QString(), TextStyleExtension::highlight(AppTextStyle::normalSemibold()));
    m_activityTitle->setObjectName(QStringLiteral("paymentActivitiesTitle"));
    m_activityTitle->setContentsMargins(mobile ? 12 : 10, 6, 0, 6);
    column->addWidget(m_activityTitle);
    column->addWidget(snLine(QStringLiteral("activityDivider")));
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("paymentActivities"));
    m_activityColumn = new QVBoxLayout(list);
    m_activityColumn->setContentsMargins(0, 0, 0, 0);
    m_activityColumn->setSpacing(0);
    if (mobile) {
        column->addWidget(list);
    } else {
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(list);
        column->addWidget(scroll, 1);
    }
    return panel;
}

// Returns null unless paymentType is 0, and the caller then adds nothing. Refreshes do not touch
// this box, so its controls take their starting state from the view model here and write user
// choices back through their signals.
QWidget *ScreenNewWidget::buildOptions()
{
    PaymentViewModel &payment = *m_controller->paymentViewModel;
    if (payment.paymentType != 0)
        return nullptr;
    const std::shared_ptr<ConfigXService> config = ServiceLocator::find<ConfigXService>();
    const std::optional<AccInformationSetting> settings =
        config ? config->accSettings : std::optional<AccInformationSetting>();
    const bool terms = settings && settings->paymentTermsEnabled.value_or(false);
    const bool later = settings && settings->shippingLaterEnabled.value_or(false);
    qreal height = 260;
    // The fixed height shrinks by the rows that are switched off. With settings present, both rows
    // on gives 260, only the terms 220, only the later shipping 180 and neither 140, each then
    // scaled by ScreenUnits::h. A new row needs its own share in this sum.
    if (settings && !terms)
        height -= 80;
    if (settings && !later)
        height -= 40;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("paymentOptions"));
    box->setFixedHeight(qRound(ScreenUnits::h(height)));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *title = snStyled(snTr("options"), TextStyleExtension::highlight(AppTextStyle::normalSemibold()));
    title->setContentsMargins(10, 4, 0, 4);
    column->addWidget(title);
    column->addWidget(snLine(QStringLiteral("optionsDivider")));
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(10, 4, 10, 4);
    PaymentController *controller = m_controller.get();
    if (terms) {
        auto *choice = new QComboBox;
        choice->setObjectName(QStringLiteral("paymentTerms"));
        // Set before the items are added: with a placeholder present the combo box does not select
        // its first item by itself. If no condition matches the current one in the loop below, the
        // placeholder stays visible and no condition looks chosen.
        choice->setPlaceholderText(snTr("payment_terms"));
        for (const PayConBrief &condition : payment.payConList)
            choice->addItem(condition.payConName.value_or(QString()));
        for (int i = 0; i < payment.payConList.size(); ++i)
            if (payment.payCon && payment.payConList[i].payConCode == payment.payCon->payConCode)
                choice->setCurrentIndex(i);
        QPointer<PaymentController> guard(controller);
        // The activated signal comes from the user's choice and not from setCurrentIndex(), so
        // preselecting an entry does not reset the payment condition. The index is checked against
        // the present list, which may differ from the one the combo box was filled from.
        connect(choice, &QComboBox::activated, this, [guard](int index) {
            if (guard && index >= 0 && index < guard->paymentViewModel->payConList.size())
                guard->paymentViewModel->resetPayCon(guard->paymentViewModel->payConList[index]);
        });
        inner->addWidget(choice);
        inner->addWidget(snStyled(snTr("min_payment") + u' ' + NumberDisplay::toPercentStringAlt(payment.minPayPercent.value()),
                                TextStyleExtension::hint(AppTextStyle::smallRegular())));
    }
    if (later) {
        auto *toggle = new QCheckBox(snTr("shipping_later"));
        toggle->setObjectName(QStringLiteral("shippingLater"));
        toggle->setChecked(payment.shippingLater.value());
        toggle->setMinimumHeight(qRound(ScreenUnits::h(36)));
        QPointer<PaymentController> guard(controller);
        // Uses clicked and not toggled, so that setting the box from code does not start the
        // change. The change is a coroutine and is started without waiting for it.
        connect(toggle, &QCheckBox::clicked, this, [guard](bool on) {
            if (guard)
                GuardedZone::start(guard->changeShippingLater(on));
        });
        inner->addWidget(toggle);
    }
    auto *group = new QButtonGroup(box);
    // The button ids are the note type values themselves: the handler below stores the clicked id
    // directly in paymentNoteType. A further invoice kind therefore needs its real value here and
    // not a running number. With any other stored value neither button starts checked.
    for (const auto &[value, key] : {std::pair{1, "regular_invoice"}, std::pair{3, "down_payment_invoice"}}) {
        auto *radio = new QRadioButton(snTr(key));
        radio->setObjectName(QStringLiteral("invoice_%1").arg(value));
        radio->setChecked(payment.paymentNoteType.value() == value);
        AppTextStyle::normalRegular().applyTo(radio);
        group->addButton(radio, value);
        inner->addWidget(radio);
    }
    QPointer<PaymentController> guard(controller);
    connect(group, &QButtonGroup::idClicked, this, [guard](int id) {
        if (guard)
            guard->paymentViewModel->paymentNoteType = id;
    });
    inner->addStretch();
    column->addLayout(inner);
    return box;
}

// Applies the whole state of the view model to the frame. Step index 1 shows the second step and
// any other value the first. Both steps are refilled each time, including the hidden one, so
// switching steps needs no extra work.
void ScreenNewWidget::refresh()
{
    if (!m_topColumn)
        return;
    PaymentViewModel &payment = *m_controller->paymentViewModel;
    const bool stepOne = payment.paymentStepIndex.value() == 1;
    m_firstStep->setVisible(!stepOne);
    m_secondStep->setVisible(stepOne);
    if (m_summary)
        m_summary->setExpanded(!m_builtMobile || m_controller->state.summaryExpanded.value());
    refreshRight();
    refreshActivities();
}

void ScreenNewWidget::refreshRight()
{
    fillFirstStepTop();
    // The cash keys are the one part of the right side that survives a refresh. They get the new
    // amount instead of being remade, while the labels, the method cells and the confirm buttons
    // are replaced.
    if (m_cashKeys)
        m_cashKeys->setAmount(m_controller->paymentViewModel->remainingDue.value());
    fillMethods();
    snClearLayout(m_confirmRow);
    if (QWidget *button = makeConfirmButton(m_builtMobile))
        m_confirmRow->addWidget(button, 0, Qt::AlignHCenter);
    fillSecondStep();
}

// Refills the amounts at the head of the first step: what is due, the due part of the receivable
// total, and the amount to be tendered next with what would remain after it.
void ScreenNewWidget::fillFirstStepTop()
{
    snClearLayout(m_topColumn);
    PaymentViewModel &payment = *m_controller->paymentViewModel;
    const bool mobile = m_builtMobile;
    const double due = payment.dueAmount();
    auto *dueText = snStyled(snTr("should_pay") + QStringLiteral(": ") + snMoney(due),
                           AppTextStyle::h1().withColor(AppColorStyle::error()));
    dueText->setObjectName(QStringLiteral("shouldPay"));
    m_topColumn->addWidget(dueText);
    m_topColumn->addSpacing(qRound(ScreenUnits::h(16)));
    auto *unpaid = snStyled(snTr("unpaid_in_total") + QStringLiteral(": ") + snMoney(due) + QStringLiteral(" / ") +
                              snMoney(payment.receivableAmount()),
                          TextStyleExtension::hint(AppTextStyle::smallSemibold()));
    unpaid->setObjectName(QStringLiteral("unpaidInTotal"));
    m_topColumn->addWidget(unpaid);

    const double paying = NumberRounding::toMoney(payment.remainingDue.value());
    const QString payingText = numberText(paying);
    // The balance is the due amount less the amount being paid now: with 100 due and 60 entered it
    // shows 40, and with the full 100 entered it shows 0. The subtraction is done on decimals, so
    // no binary remainder gets into the displayed money.
    const QString balance = snTr("bal") + QStringLiteral(": ") +
                            snMoney((BrannixNum::toDigitDecimal(due) - BrannixNum::toDigitDecimal(paying)).toDouble());
    auto *box = new AppButton(Buttons::thirdly,
                              {.onPressed = [this] { GuardedZone::start(editPayingAmount(false)); },
                               .text = payingText,
                               .radius = 4,
                               .width = mobile ? std::optional<qreal>() : std::optional<qreal>(ScreenUnits::w(160)),
                               .height = mobile ? 40 : ScreenUnits::h(48),
                               .textStyle = AppTextStyle::largeMedium().withColor(AppColorStyle::onBackground())});
    box->setObjectName(QStringLiteral("payingAmount"));
    auto *balanceText = snStyled(balance, AppTextStyle::normalRegular());
    balanceText->setObjectName(QStringLiteral("payingBalance"));
    auto *payingLabel = snStyled(snTr("paying"), TextStyleExtension::highlight(AppTextStyle::h2()));
    if (!mobile) {
        m_topColumn->addSpacing(qRound(ScreenUnits::h(40)));
        auto *row = new QHBoxLayout;
        row->setSpacing(qRound(ScreenUnits::w(12)));
        row->addWidget(payingLabel);
        row->addWidget(box);
        row->addWidget(balanceText);
        row->addSpacing(qRound(ScreenUnits::w(16)));
        const double cashOut = payment.cashOutInput.value();
        QString pill = snTr("cash_out");
        // The amount joins the caption once it is not zero, so an untouched field shows the plain
        // caption. This button belongs to the wide layout; the phone branch below has no cash-out
        // entry.
        if (!consideredAsZero(cashOut))
            pill += QStringLiteral("(") + snMoney(cashOut) + QStringLiteral(")");
        auto *cashOutPill = new AppButton(Buttons::action,
                                          {.onPressed = [this] { GuardedZone::start(editPayingAmount(true)); },
                                           .text = pill,
                                           .padding = QMargins(16, 0, 16, 0),
                                           .height = ScreenUnits::h(48),
                                           .backgroundColor = AppColorStyle::backgroundHighlight()});
        cashOutPill->setObjectName(QStringLiteral("cashOutPill"));
        row->addWidget(cashOutPill);
        row->addStretch();
        m_topColumn->addLayout(row);
    } else {
        m_topColumn->addSpacing(20);
        auto *row = new QHBoxLayout;
        row->addWidget(payingLabel);
        row->addStretch();
        row->addWidget(balanceText);
        m_topColumn->addLayout(row);
        m_topColumn->addSpacing(6);
        m_topColumn->addWidget(box);
    }
}

// Opens a digit keyboard for the amount to pay or, with forCashOut, for the cash-out amount. The
// result does not come back through the task: the key handler writes it into the view model, whose
// notifier then refreshes the page. The task completes when the dialog has closed.
QCoro::Task<> ScreenNewWidget::editPayingAmount(bool forCashOut)
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<PaymentController> controller = m_controller;
    const bool mobile = m_builtMobile;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("payingAmountDialog"));
    DigitKeyboardSettings settings;
    if (forCashOut)
        settings.title = snTr("cash_out");
    settings.decimalPlaces = 3;
    settings.navigateEnabled = false;
    // The paying amount is capped at changeOrBalanceValue as it stands when the dialog opens.
    // Cash-out gets no cap here.
    if (!forCashOut)
        settings.maxValue = controller->paymentViewModel->changeOrBalanceValue.value();
    settings.extend2 = snTr("exit");
    settings.extend2Style = Buttons::secondary;
    settings.extend3 = snTr("ok");
    settings.paddingWidth = mobile ? 12 : ScreenUnits::w(16);
    const QString okText = settings.extend3;
    QPointer<QWidget> guard(content);
    std::weak_ptr<PaymentController> weak = controller;
    // Both extra keys come through this one handler and are told apart by their label text, so the
    // two translations must differ or leaving would also store the value. The exit key just
    // closes. The controller is held weakly, so an open keyboard does not keep it alive.
    settings.onExtendClick = [okText, guard, weak, forCashOut](const QString &label, const QString &text) {
        if (label == okText) {
            // Rounded to three places, in line with the decimalPlaces given to the keyboard.
            // Typing 12.5 stores 12.5.
            const double value = NumberRounding::toPrecision(StrictNumber::typedOrZero(text), 3);
            if (const auto c = weak.lock()) {
                if (forCashOut)
                    c->paymentViewModel->cashOutInput = value;
                else
                    c->paymentViewModel->remainingDue = value;
            }
        }
        if (guard)
            DialogHandle::of(guard).close();
    };
    const qreal keyW = mobile ? 60 : ScreenUnits::w(90);
    const qreal keyH = mobile ? 52 : ScreenUnits::h(64);
    auto *keyboard = new DigitKeyboard(AppTextStyle::h2(), keyH, keyW, settings, content);
    keyboard->setContentsMargins(0, 12, 0, 12);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(keyboard);
    if (mobile)
        co_await AppDialog::showSystemDialog(content, AppColorStyle::backgroundNormal());
    else
        co_await AppDialog::show(content);
}

// Remakes the method grid from the controller's current offer. Each cell reads like
// "special/surcharge/total", for example 1.00/2.00/103.00, where a charge of zero is left out
// together with its slash. Hints follow on rows of their own.
void ScreenNewWidget::fillMethods()
{
    snClearLayout(m_grid);
    PaymentController *controller = m_controller.get();
    PaymentViewModel &payment = *controller->paymentViewModel;
    const bool mobile = m_builtMobile;
    const int columns = mobile ? 2 : 3;
    const int height = mobile ? 60 : qRound(ScreenUnits::h(72));
    const QList<PaymentController::OfferedMethod> offered = controller->offeredPaymentMethods();
    for (int i = 0; i < offered.size(); ++i) {
        const PaymentController::OfferedMethod item = offered[i];
        const SettlementBrief &method = item.method;
        QPointer<ScreenNewWidget> self(this);
        // The offered method is captured by value, since the list it comes from is local to this
        // method and the tap comes much later. The guarded pointer covers the page itself.
        auto *cell = new PaymentMethodCell(
            [self, item] {
                if (self)
                    GuardedZone::start(self->m_controller->onPaymentMethodTap(self.data(), item, self->closePage));
            },
            height);
        // Lets shownMethodCodes() read back which method a cell stands for; a method without a
        // code is stored as an empty string.
        cell->setProperty("ssCode", method.ssCode.value_or(QString()));
        auto *name = snStyled(method.ssName.value_or(QString()), AppTextStyle::smallSemibold().withColor(AppColorStyle::onBackground()));
        name->setAlignment(Qt::AlignCenter);
        cell->column->addWidget(name);
        QHBoxLayout *charges = snCentredRow();
        const bool refund = payment.isRefund;
        const bool special = method.specialChargeEnable() && !consideredAsZero(method.specialChargeRate.value_or(0)) && !refund;
        const bool surcharge =
            payment.showsSurcharge(method) && !consideredAsZero(method.surchargeRate.value_or(0));
        const TextStyle small = AppTextStyle::smallRegular().withColor(AppColorStyle::onBackground());
        if (special)
            charges->addWidget(snStyled(snMoney(payment.getPaymentMethodSpecialCharge(method)) + u'/', small));
        if (surcharge)
            charges->addWidget(snStyled(snMoney(payment.getPaymentMethodSurcharge(method)) + u'/',
                                      AppTextStyle::smallRegular().withColor(AppColorStyle::error())));
        const double total = payment.getShowPaymentMethodTotalPayable(method);
        auto *totalText = snStyled(snMoney(total), small);
        totalText->setObjectName(QStringLiteral("methodTotal"));
        // Two charges and a large total do not fit side by side in a half-width phone cell, so the
        // total moves to its own row. With both charges present, 999.99 stays in the row and 1000
        // moves down. The label has no parent yet, so exactly one of the two branches must add it.
        const bool ownLine = special && surcharge && mobile && !NumberCompare::lessThan(total, 1000);
        if (!ownLine)
            charges->addWidget(totalText);
        charges->addStretch();
        cell->column->addLayout(charges);
        if (ownLine) {
            QHBoxLayout *own = snCentredRow();
            own->addWidget(totalText);
            own->addStretch();
            cell->column->addLayout(own);
        }
        const TextStyle warning = [] {
            TextStyle s = AppTextStyle::smallRegular().withColor(AppColorStyle::accentWarning());
            return s;
        }();
        if (!item.balanceHint.isEmpty()) {
            QHBoxLayout *hint = snCentredRow();
            hint->setSpacing(qRound(ScreenUnits::w(4)));
            hint->addWidget(snStyled(QStringLiteral("\u25A4"), warning));
            auto *text = snStyled(item.balanceHint, warning);
            QFont italic = text->font();
            italic.setItalic(true);
            text->setFont(italic);
            text->setObjectName(QStringLiteral("balanceHint"));
            hint->addWidget(text);
            hint->addStretch();
            cell->column->addLayout(hint);
        }
        const std::optional<double> credit = controller->state.creditNoteRemaining.value();
        // The remaining credit is shown negated, so a credit of 25 reads as -25. An unset value
        // means there is nothing to show yet and is treated like zero.
        if (method.kind == SettlementKind::receivableOffset && credit && !consideredAsZero(*credit)) {
            QHBoxLayout *row = snCentredRow();
            row->addWidget(snStyled(QStringLiteral("\u25A4 ") + snMoney(-*credit), warning));
            row->addStretch();
            cell->column->addLayout(row);
        }
        cell->finish();
        // Cells run row by row: index 4 lands in row 1, column 1 with three columns, and in row 2,
        // column 0 with two.
        m_grid->addWidget(cell, i / columns, i % columns);
    }
    // Equal stretch keeps the columns equally wide even when there are fewer methods than columns.
    for (int c = 0; c < columns; ++c)
        m_grid->setColumnStretch(c, 1);
    m_grid->setRowStretch(m_grid->rowCount(), mobile ? 0 : 1);
}

// Decides whether the payment may be confirmed as it stands. With nothing due it is the main
// button; with an amount due and a minimum of, say, 30 percent it is the partial one; with an
// amount due and a minimum of 100 it is null, and the caller must check for that. Whether the
// tenders reach the minimum is not tested here. The button has no parent until the caller adds it.
QWidget *ScreenNewWidget::makeConfirmButton(bool mobile)
{
    PaymentViewModel &payment = *m_controller->paymentViewModel;
    const bool nothingDue = consideredAsZero(payment.dueAmount());
    const bool fullRequired = consideredAsZero(
        (BrannixNum::toDigitDecimal(payment.minPayPercent.value()) - Decimal(qint64(100))).toDouble());
    if (!nothingDue && fullRequired)
        return nullptr;
    AppButtonSettings settings;
    settings.text = nothingDue ? snTr("confirm_payment") : snTr("confirm_partially_payment");
    if (nothingDue)
        settings.width = mobile ? 210 : ScreenUnits::w(220);
    else
        settings.padding = QMargins(20, 0, 20, 0);
    settings.height = mobile ? 40 : ScreenUnits::h(48);
    settings.onPressed = [this] { GuardedZone::start(confirm()); };
    auto *button = new AppButton(nothingDue ? Buttons::primary : Buttons::secondary, settings);
    button->setObjectName(QStringLiteral("confirmPayment"));
    // Busy while a confirmation runs: a press then does nothing.
    if (m_controller->paymentRunning.value()) {
        // paymentRunning is among the followed values, so the button is remade in this form when a
        // run starts and in its normal form when it ends. Nothing has to switch it back.
        button->setLabel(settings.text + QStringLiteral(" \u2026"));
        button->setOperateDisabled(true);
    }
    return button;
}

// Each step has its own confirm button under the same object name, so the search is limited to the
// step now showing. The result is null when that step offers none, and it should not be kept, as
// the next refresh replaces the button.
AppButton *ScreenNewWidget::confirmButton() const
{
    const QWidget *host = m_controller->paymentViewModel->paymentStepIndex.value() == 1
                              ? m_secondStep.data()
                              : m_firstStep.data();
    return host ? host->findChild<AppButton *>(QStringLiteral("confirmPayment")) : nullptr;
}

// The page may be destroyed while the payment is awaited. The local copies keep the controller and
// the flag alive in the coroutine, and *alive must be tested before closePage, which is a member
// of this widget. An unsuccessful payment leaves the page open.
QCoro::Task<> ScreenNewWidget::confirm()
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<PaymentController> controller = m_controller;
    const bool paid = co_await controller->payment(this, m_onPaymentConfirm, m_onAfterPayment);
    if (paid && *alive && closePage)
        closePage();
}

// Refills the step shown after a tender: the last change and the ways on. Nothing due gives just
// the confirm button, an amount due with a full minimum just the continue button, and an amount
// due with a lower minimum both.
void ScreenNewWidget::fillSecondStep()
{
    snClearLayout(m_secondColumn);
    PaymentViewModel &payment = *m_controller->paymentViewModel;
    const bool mobile = m_builtMobile;
    auto *change = snStyled(snTr("change") + QStringLiteral(":") + snMoney(m_controller->lastChange.value()),
                          TextStyleExtension::highlight(AppTextStyle::h1()));
    change->setObjectName(QStringLiteral("lastChange"));
    change->setAlignment(Qt::AlignCenter);
    m_secondColumn->addWidget(change);
    m_secondColumn->addSpacing(qRound(ScreenUnits::h(64)));
    const bool stillDue = !consideredAsZero(payment.dueAmount());
    std::weak_ptr<PaymentController> weak = m_controller;
    // Going on sets the step back to 0; the notifier on the step index then shows the first step
    // again. The button is created here once for either layout, as a row of its own on a phone or
    // beside the confirm button otherwise.
    const auto continueButton = [weak](qreal width, qreal height) {
        auto *button = new AppButton(Buttons::primary,
                                     {.onPressed = [weak] {
                                          if (const auto c = weak.lock())
                                              c->paymentViewModel->setPaymentStep(0);
                                      },
                                      .text = Texts::lookup(QStringLiteral("continue_checkout")) + QStringLiteral("  \u2192"),
                                      .width = width,
                                      .height = height});
        button->setObjectName(QStringLiteral("continueCheckout"));
        return button;
    };
    if (mobile && stillDue)
        m_secondColumn->addWidget(continueButton(210, ScreenUnits::h(64)), 0, Qt::AlignHCenter);
    auto *row = new QHBoxLayout;
    row->addStretch();
    if (!mobile && stillDue) {
        row->addWidget(continueButton(ScreenUnits::w(200), ScreenUnits::h(64)));
        row->addSpacing(qRound(ScreenUnits::w(8)));
    }
    if (QWidget *button = makeConfirmButton(mobile))
        row->addWidget(button);
    row->addStretch();
    m_secondColumn->addLayout(row);
    m_secondColumn->addStretch();
}

// Rebuilds the list of entered tenders. The count and the list are separate values in the view
// model, so the loop stops at whichever is shorter and does not index past the list if the two
// differ for a moment.
void ScreenNewWidget::refreshActivities()
{
    PaymentViewModel &payment = *m_controller->paymentViewModel;
    const int count = payment.paymentActivityCount.value();
    m_activityTitle->setText(snTr("payment_methods") + QStringLiteral(" (") + QString::number(count) + u')');
    snClearLayout(m_activityColumn);
    for (int i = 0; i < count && i < payment.paymentActivityList.size(); ++i)
        m_activityColumn->addWidget(buildActivityItem(i));
    m_activityColumn->addStretch();
}

// Builds the line of one tender: name and amounts, an optional change row, and a status row for
// tenders that go through a linked device. The position must be valid in paymentActivityList;
// refreshActivities() sees to that.
QWidget *ScreenNewWidget::buildActivityItem(int position)
{
    PaymentController *controller = m_controller.get();
    PaymentViewModel &payment = *controller->paymentViewModel;
    const PaymentTender tender = payment.paymentActivityList[position];
    const bool mobile = m_builtMobile;
    const bool selected = payment.paymentActivitySelectedIndex.value() == position;
    // Reuses the method cell for its press handling, with the tap selecting this line. The
    // captured position stays right because the lines are remade when the number of tenders
    // changes.
    auto *tile = new PaymentMethodCell(
        [weak = std::weak_ptr<PaymentController>(m_controller), position] {
            if (const auto c = weak.lock()) {
                c->paymentViewModel->selectPaymentActivity(position);
                c->paymentViewModel->refreshPaymentActivityListUI();
            }
        },
        0);
    tile->setObjectName(QStringLiteral("paymentActivity"));
    // The cell's constructor fixed the height at 0, which sets both limits. Both have to be lifted
    // before the line can grow to its contents; the size policy below then stops it from growing
    // beyond them.
    tile->setMinimumHeight(0);
    tile->setMaximumHeight(QWIDGETSIZE_MAX);
    // A line is as high as what it shows.
    delete tile->column->takeAt(0);
    tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    tile->setStyleSheet(selected ? QStringLiteral("#paymentActivity { background: %1; }").arg(cssColour(AppColorStyle::backgroundHighlight()))
                                 : QString());
    tile->column->setContentsMargins(8, 4, 4, 4);
    auto *head = new QHBoxLayout;
    auto *name = snStyled(tender->ssName.value_or(QString()), AppTextStyle::smallRegular());
    name->setObjectName(QStringLiteral("activityName"));
    head->addWidget(name);
    head->addStretch();
    const qint64 link = tender->linkDeviceFlag.value_or(0);
    const bool pending = tender->isPending.value_or(false);
    const bool refund = payment.isRefund;
    // A tender without a code shows its name alone, with no amount and no way to remove it.
    if (tender->ssCode) {
        QString amounts = snMoney(JsonNumbers::orZero(tender->payAmount));
        QString extras;
        const double special = JsonNumbers::orZero(tender->specialCharge);
        const double surcharge = JsonNumbers::orZero(tender->surcharge);
        const double rounding = JsonNumbers::orZero(tender->roundingAmount);
        if (!consideredAsZero(special) && !refund)
            extras += QStringLiteral("/+") + snMoney(special);
        if (!consideredAsZero(surcharge) && !refund)
            extras += QStringLiteral("/+") + snMoney(surcharge);
        // Rounding can go either way, so it carries its own sign and not the fixed plus of the
        // charges. A special charge of 1.50, a surcharge of 2.00 and a rounding of -0.02 read as
        // /+1.50/+2.00/-0.02. On a refund the two charges are left out and the rounding stays.
        if (!consideredAsZero(rounding))
            extras += u'/' + snMoney(rounding);
        auto *amount = snStyled(amounts, AppTextStyle::smallSemibold());
        amount->setObjectName(QStringLiteral("activityAmount"));
        head->addWidget(amount);
        if (!extras.isEmpty())
            head->addWidget(snStyled(extras, TextStyleExtension::hint(AppTextStyle::smallRegular())));
        // A card tender that has gone through on the terminal gets no remove button, while one
        // still pending can be taken off the list. Tenders with other links can be removed in
        // either state.
        const bool completedCard = (link == SettlementLink::eftpos || link == SettlementLink::eftposSecond) && !pending;
        if (!completedCard) {
            std::weak_ptr<PaymentController> weak = m_controller;
            auto *remove = new AppButton(Buttons::action,
                                         {.onPressed = [weak, tender] {
                                              if (const auto c = weak.lock()) {
                                                  // The order matters: the tender must be out of the
                                                  // list before the balance is worked out again, and
                                                  // then the page returns to the first step, where the
                                                  // reopened amount can be paid. The handle is
                                                  // captured rather than the position, so the right
                                                  // tender goes even if the list has shifted.
                                                  c->paymentViewModel->removePaymentActivity(tender);
                                                  c->paymentViewModel->refreshBalance();
                                                  c->paymentViewModel->setPaymentStep(0);
                                              }
                                          },
                                          .text = QStringLiteral("\u2296"),
                                          .width = mobile ? 40 : ScreenUnits::h(48),
                                          .height = mobile ? 40 : ScreenUnits::h(48),
                                          .backgroundColor = Qt::transparent,
                                          .textStyle = AppTextStyle::largeMedium().withColor(AppColorStyle::hint())});
            remove->setObjectName(QStringLiteral("removeActivity"));
            head->addWidget(remove);
        }
    }
    tile->column->addLayout(head);
    const double change = JsonNumbers::orZero(tender->change);
    if (!consideredAsZero(change)) {
        auto *text = snStyled(snTr("change") + QStringLiteral(":") + snMoney(change),
                            TextStyleExtension::hint(AppTextStyle::smallRegular()));
        text->setAlignment(Qt::AlignCenter);
        text->setObjectName(QStringLiteral("activityChange"));
        tile->column->addWidget(text);
    }
    if (PaymentController::needPending(tender->linkDeviceFlag, tender->paymentFlag)) {
        auto *status = new QHBoxLayout;
        auto *state = snStyled(pending ? snTr("payment_pending") : snTr("payment_completed"),
                             TextStyleExtension::hint(AppTextStyle::smallRegular()));
        state->setObjectName(QStringLiteral("activityStatus"));
        status->addWidget(state);
        status->addStretch();
        // A pending tender gets a button to send it again, whatever its link. A finished one gets
        // a button to view it, except for the four link values named here: link 9 has the button
        // while pending and an empty slot afterwards.
        const bool noButton = !pending && (link == 1 || link == 2 || link == 9 || link == 12);
        // The slot has a fixed size and is added with or without a button, so the status row keeps
        // its height when a tender goes from pending to completed.
        auto *slot = new QWidget;
        slot->setFixedSize(mobile ? 80 : qRound(ScreenUnits::w(100)), mobile ? 40 : qRound(ScreenUnits::h(40)));
        if (!noButton) {
            QPointer<ScreenNewWidget> self(this);
            auto *send = new AppButton(Buttons::secondary,
                                       {.onPressed = [self, tender] {
                                            if (self)
                                                GuardedZone::start(self->m_controller->resendPaymentActivity(
                                                    self.data(), tender, self->closePage));
                                        },
                                        .text = pending ? snTr("payment_to_send") : snTr("payment_to_view"),
                                        .radius = 6,
                                        .width = slot->width(),
                                        .height = slot->height()},
                                       slot);
            send->setObjectName(QStringLiteral("sendActivity"));
        }
        status->addWidget(slot);
        tile->column->addLayout(status);
    }
    tile->column->addWidget(snLine(QStringLiteral("activityLine")));
    return tile;
}

// Reads the codes from the cells in the grid, in the order they were added, so the answer is what
// the page shows now and not what the controller would offer next. Methods without a code appear
// as empty strings.
QStringList ScreenNewWidget::shownMethodCodes() const
{
    QStringList codes;
    for (int i = 0; i < m_grid->count(); ++i)
        if (QWidget *cell = m_grid->itemAt(i)->widget())
            codes << cell->property("ssCode").toString();
    return codes;
}
