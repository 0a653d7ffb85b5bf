/*
 * Shows the page that follows a payment: totals, tenders, change or balance, and buttons to print,
 * mail or open the drawer. The constructor builds the widgets, then starts a visible countdown on
 * the exit button and, beside it, a separate timer that closes the page by itself. Actions that
 * hold the user up run through startBackTimer and restart the countdown afterwards, while plain
 * ticket prints leave both timers alone. Since the page can be closed during any wait, the
 * coroutines copy what they need and check a shared alive flag before touching members again.
 */
#include "print_invoice_after_payment_widget.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "data/model/sales/payment_view_model.h"
#include "data/model/second_screen/second_messages.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "core/responsive.h"
#include "routes/app_routes.h"
#include "core/guarded_zone.h"

#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The top byte is the alpha, FF, so the colour is fully opaque.
const QColor kChangeRed = QColor::fromRgba(0xFFB01000);

QString resultText(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

// Amounts become decimals before they are added or subtracted, so sums do not collect binary
// floating-point error.
Decimal resultDec(double value)
{
    return BrannixNum::toDigitDecimal(value);
}

// Created without a parent; the layout it is added to gives it one, and with that an owner.
QLabel *resultLabel(const QString &text, const TextStyle &style)
{
    auto *label = new QLabel(text);
    style.applyTo(label);
    return label;
}

QWidget *resultRule()
{
    auto *rule = new QWidget;
    rule->setObjectName(QStringLiteral("resultRule"));
    rule->setFixedHeight(1);
    rule->setAttribute(Qt::WA_StyledBackground);
    rule->setStyleSheet(QStringLiteral("#resultRule { background-color: %1; }").arg(cssColour(AppColorStyle::line())));
    return rule;
}

// Frames content and takes it over through the layout. The style is bound to the object name,
// because a bare border rule would also draw a border around the labels inside.
QWidget *boxed(QWidget *content, const QString &name)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 6px; }")
                           .arg(name, cssColour(AppColorStyle::line())));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    column->addWidget(content);
    return box;
}

// Passes an empty optional on when there are no settings, leaving the choice of name to the shared
// helper.
QString specialName()
{
    const std::optional<AccInformationSetting> &settings = configXService().accSettings;
    return SecondMessages::specialChargeNameOf(settings ? settings->paymentSpecialChargeName
                                                        : std::optional<QString>());
}

} // namespace

// The order matters: the lock values come first because build() puts the countdown into the exit
// label, and the timers start last, when the button they update exists.
PrintInvoiceAfterPaymentWidget::PrintInvoiceAfterPaymentWidget(const PaymentViewModel &viewModel,
                                                               PrintAction onPrint, EmailAction onEmail,
                                                               QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_onPrint(std::move(onPrint))
    , m_onEmail(std::move(onEmail))
{
    setObjectName(QStringLiteral("PrintInvoiceAfterPaymentWidget"));
    const ConfigXService &config = configXService();
    m_lockEnabled = config.lockPrintTimeEnable;
    // Rounded to whole seconds and never negative: 2.5 becomes 3, and -1 becomes 0.
    m_lockSeconds = qMax(0, qRound(config.lockPrintTime));
    // Zero when the lock is off, which makes the exit button show its plain label.
    m_countDown = m_lockEnabled ? m_lockSeconds : 0;
    // Automatic return ends in the same closePage as the exit button. The callback holds the flag
    // weakly, so the timer does not keep it alive itself.
    m_backTimer.setBusiness([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock())
            closePage();
    });
    build();
    startCountDownTimer();
    // A constructor cannot await, so the task is handed to the guarded zone. With the lock off it
    // finishes without starting anything.
    GuardedZone::start(startBackTimer());
}

PrintInvoiceAfterPaymentWidget::~PrintInvoiceAfterPaymentWidget()
{
    *m_alive = false;
    // Both timers carry callbacks into this object, so they are stopped before its members go.
    m_countDownTimer.stop();
    m_backTimer.cancelTimer();
}

// With 5 seconds left the text is the exit word followed by "(5)"; at 0 it is the word alone.
QString PrintInvoiceAfterPaymentWidget::exitText() const
{
    const QString exit = resultText("exit");
    return m_countDown < 1 ? exit : exit + QStringLiteral("(") + QString::number(m_countDown) + u')';
}

void PrintInvoiceAfterPaymentWidget::startCountDownTimer()
{
    m_ticking = true;
    // Arms one tick; tick() arms the next, so the chain ends as soon as a tick does not re-arm.
    m_countDownTimer.start(1000, [this] { tick(); });
}

// Starting from 3, successive ticks show 2, 1 and then the plain label, and a fourth tick finds 0
// and ends the chain. It only updates the label; closing the page is the other timer's work.
void PrintInvoiceAfterPaymentWidget::tick()
{
    if (m_countDown < 1) {
        m_ticking = false;
        return;
    }
    --m_countDown;
    // The pointer is null until build() has created the button.
    if (m_exit)
        m_exit->setLabel(exitText());
    m_countDownTimer.start(1000, [this] { tick(); });
}

// Called after an action has finished, to start the count from its full length again.
void PrintInvoiceAfterPaymentWidget::restartCountDownTimer()
{
    // The shown count resumes with the restarted automatic return.
    m_countDown = m_lockSeconds;
    // Stops a pending tick first, so the new chain does not run beside an old one and count twice
    // as fast.
    m_countDownTimer.stop();
    if (m_lockEnabled) {
        if (m_exit)
            m_exit->setLabel(exitText());
        startCountDownTimer();
    }
}

// Starts the automatic return, optionally with an action to run. With the lock on, the action goes
// to the back timer together with the number of seconds; with it off, the action is simply
// awaited, and without an action nothing happens.
QCoro::Task<> PrintInvoiceAfterPaymentWidget::startBackTimer(std::function<QCoro::Task<>()> attach)
{
    // The visible count pauses while an action runs; callers bring it back through
    // restartCountDownTimer.
    if (attach)
        m_countDownTimer.stop();
    const std::shared_ptr<bool> alive = m_alive;
    if (m_lockEnabled) {
        co_await m_backTimer.executor(true, m_lockSeconds, std::move(attach));
    } else if (attach) {
        co_await attach();
    }
    (void)alive;
}

// Shared by the exit button and the automatic return. Timers are stopped before closing, so
// neither fires into a page that is on its way out.
void PrintInvoiceAfterPaymentWidget::closePage()
{
    m_countDownTimer.stop();
    m_backTimer.cancelTimer();
    DialogHandle::of(this).close();
}

// Runs one print action. With restart set, the automatic return is started anew around it and the
// count begins again; without it the action runs while both timers continue. Having no print
// callback makes it a no-op.
QCoro::Task<> PrintInvoiceAfterPaymentWidget::runOutput(PrintContentTypes type, bool restart)
{
    const std::shared_ptr<bool> alive = m_alive;
    // The callback is copied into the coroutine frame, because the widget may be destroyed while
    // the print is awaited.
    PrintAction print = m_onPrint;
    if (!print)
        co_return;
    if (!restart) {
        co_await print(type, std::nullopt);
        co_return;
    }
    co_await startBackTimer([print, type]() { return print(type, std::nullopt); });
    // The flag is read through the local copy, which outlives the widget; this must come before
    // any member is used.
    if (*alive)
        restartCountDownTimer();
}

QCoro::Task<> PrintInvoiceAfterPaymentWidget::runEmail()
{
    const std::shared_ptr<bool> alive = m_alive;
    EmailAction email = m_onEmail;
    if (!email)
        co_return;
    // An empty stored address becomes no address, so the mail action sees a single form of "not
    // known".
    const std::optional<QString> address =
        m_viewModel.email.isEmpty() ? std::optional<QString>() : std::optional<QString>(m_viewModel.email);
    co_await startBackTimer([email, address]() { return email(address); });
    if (*alive)
        restartCountDownTimer();
}

// Opens the printer page and, if a printer is picked, prints the receipt on it at once. Leaving
// that page without a choice only starts the automatic return and the count again.
QCoro::Task<> PrintInvoiceAfterPaymentWidget::choosePrinter()
{
    const std::shared_ptr<bool> alive = m_alive;
    // Both timers rest while the printer page is open; otherwise this page could close underneath
    // it.
    m_backTimer.cancelTimer();
    m_countDownTimer.stop();
    std::optional<TicketPrinter> chosen;
    MainWindow *window = MainWindow::primary();
    if (window && window->navigator())
        chosen = co_await window->navigator()->push(AppRoutes::printer,
                                                    PrinterArgs{configXService().defaultPrinter});
    // The page may have gone while the printer page was open, so nothing of this object is used
    // before this check.
    if (!*alive)
        co_return;
    if (!chosen) {
        co_await startBackTimer();
    } else {
        // The printer screen stored it; the running configuration prints on it from now on.
        configXService().defaultPrinter = *chosen;
        m_countDown = m_lockSeconds;
        PrintAction print = m_onPrint;
        std::function<QCoro::Task<>()> attach;
        // No printer is passed along: the action falls back on the configured default, which has
        // just been set to the chosen one. Without a print callback, attach stays empty and only
        // the timer starts.
        if (print)
            attach = [print]() { return print(PrintContentTypes::printTicket, std::nullopt); };
        co_await startBackTimer(std::move(attach));
    }
    // Checked again, because the print awaited above is another chance for the page to close.
    if (*alive)
        restartCountDownTimer();
}

// Lays out title, scrolling body and exit button. Wide screens put the figures on the left and the
// actions on the right with the change on top; mobile stacks everything in one column, with the
// change below the tenders.
void PrintInvoiceAfterPaymentWidget::build()
{
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(mobile ? 12 : 24, 16, mobile ? 12 : 24, 12);
    auto *title = resultLabel(resultText("summary"), AppTextStyle::largeSemibold());
    title->setObjectName(QStringLiteral("resultTitle"));
    column->addWidget(title);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget;
    scroll->setWidget(body);
    // Refunds show their tender amounts as negative; the factor is passed on to the tender table.
    const int sign = m_viewModel.isRefund ? -1 : 1;
    const double change = m_viewModel.totalChange.value();
    const double due = m_viewModel.dueAmount();
    const bool showChange = !consideredAsZero(change);
    // Balance is hidden only when there is change and nothing is due. Change 5 with due 0 hides
    // it; change 0 with due 0 shows a zero balance; change 0 with due 10 shows 10.
    const bool showBalance = !(showChange && consideredAsZero(due));
    // Captures locals by reference, which is fine because it is only called within this method.
    const auto balanceRow = [&] {
        auto *row = new QHBoxLayout;
        row->addWidget(resultLabel(resultText("balance"), AppTextStyle::normalMedium()));
        row->addStretch();
        auto *value = resultLabel(NumberDisplay::toMoneyString(due),
                                  AppTextStyle::largeSemibold().withColor(AppColorStyle::primary()));
        value->setObjectName(QStringLiteral("resultBalance"));
        row->addWidget(value);
        return row;
    };
    if (!mobile) {
        auto *row = new QHBoxLayout(body);
        auto *left = new QWidget;
        // The fixed width keeps the figures steady, while the actions column takes the remaining
        // space through its stretch factor.
        left->setFixedWidth(qRound(ScreenUnits::w(390)));
        auto *leftColumn = new QVBoxLayout(left);
        leftColumn->setContentsMargins(0, 0, 0, 0);
        if (showChange) {
            auto *inner = new QWidget;
            auto *line = new QHBoxLayout(inner);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(resultLabel(resultText("change"), AppTextStyle::largeSemibold().withColor(kChangeRed)));
            line->addStretch();
            auto *value = resultLabel(NumberDisplay::toMoneyString(change),
                                      AppTextStyle::h2().withColor(kChangeRed));
            value->setObjectName(QStringLiteral("resultChange"));
            line->addWidget(value);
            leftColumn->addWidget(boxed(inner, QStringLiteral("resultChangeBox")));
        }
        leftColumn->addWidget(boxed(buildTotalInfo(), QStringLiteral("resultTotals")));
        leftColumn->addWidget(boxed(buildPaymentActivities(sign), QStringLiteral("resultTenders")));
        if (showBalance)
            leftColumn->addLayout(balanceRow());
        leftColumn->addStretch();
        row->addWidget(left, 0, Qt::AlignTop);
        row->addSpacing(qRound(ScreenUnits::w(24)));
        row->addWidget(buildActions(), 1, Qt::AlignTop);
    } else {
        auto *list = new QVBoxLayout(body);
        list->setContentsMargins(0, 0, 0, 0);
        list->addWidget(boxed(buildTotalInfo(), QStringLiteral("resultTotals")));
        list->addWidget(boxed(buildPaymentActivities(sign), QStringLiteral("resultTenders")));
        if (showChange) {
            auto *row = new QHBoxLayout;
            row->addWidget(resultLabel(resultText("change"), AppTextStyle::normalMedium()));
            row->addStretch();
            auto *value = resultLabel(NumberDisplay::toMoneyString(change),
                                      AppTextStyle::largeSemibold().withColor(AppColorStyle::primary()));
            value->setObjectName(QStringLiteral("resultChange"));
            row->addWidget(value);
            list->addLayout(row);
        }
        if (showBalance)
            list->addLayout(balanceRow());
        list->addWidget(buildActions());
        list->addStretch();
    }
    // Only the body scrolls; the rule and exit button below it stay visible however long the
    // tender list gets.
    column->addWidget(scroll, 1);
    column->addWidget(resultRule());
    // Created near the end, with the current count already in its label. Until then the pointer is
    // null, which the countdown code allows for.
    m_exit = new AppButton(Buttons::action,
                           {.onPressed = [this] {
                                // Shut down: the timer is cancelled and the page closes now.
                                closePage();
                            },
                            .text = exitText(),
                            .width = mobile ? 120 : ScreenUnits::w(140),
                            .height = mobile ? 40 : ScreenUnits::h(48)});
    m_exit->setObjectName(QStringLiteral("resultExit"));
    column->addWidget(m_exit, 0, Qt::AlignRight);
    if (!mobile) {
        // Room for the receipt row with its two icons also on a narrow tablet.
        const int room = ScreenUnits::instance()->windowSize().width() - 64;
        // The wanted width is the scaled 820 but at least 640, then capped by the window. If
        // scaling gives 700 in a 720 wide window, the room is 656 and the minimum becomes 656.
        setMinimumSize(qMin(room, qMax(qRound(ScreenUnits::w(820)), 640)), qRound(ScreenUnits::h(600)));
    }
}

// Builds the label and amount table. The total is worked out here from its parts instead of being
// read from the view model.
QWidget *PrintInvoiceAfterPaymentWidget::buildTotalInfo()
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    const PaymentViewModel &p = m_viewModel;
    // Rounding is subtracted and the rest added. Sales 100, rounding 0.05, cash out 20, tips 5 and
    // surcharge 1.50 without a special charge give 126.45.
    const double total = (resultDec(p.salesAmount.value()) - resultDec(p.roundingAmount.value()) +
                          resultDec(p.totalCashOut.value()) + resultDec(p.totalTips.value()) +
                          resultDec(p.surcharge.value()) + resultDec(p.specialCharge.value()))
                             .toDouble();
    // Each row holds a stable name, the visible label, the amount and whether it is emphasised.
    // These rows appear even when their amount is zero.
    QList<std::tuple<QString, QString, double, bool>> rows{
        {QStringLiteral("subtotal"), resultText("subtotal"), p.salesAmount.value(), false},
        {QStringLiteral("receivable"), resultText("receivable"), p.receivableAmount(), false},
        {QStringLiteral("rounding"), resultText("rounding"), p.roundingAmount.value(), false},
        {QStringLiteral("total"), resultText("total"), total, true},
        {QStringLiteral("cash_out"), resultText("cash_out"), p.totalCashOut.value(), false},
        {QStringLiteral("surcharge"), resultText("surcharge"), p.surcharge.value(), false}};
    // Added only when it is charged, and before the tips so that these stay the last row.
    if (!consideredAsZero(p.specialCharge.value()))
        rows.append({QStringLiteral("specialCharge"), specialName(), p.specialCharge.value(), false});
    rows.append({QStringLiteral("tips"), resultText("tips"), p.totalTips.value(), false});
    int r = 0;
    for (const auto &[name, label, value, strong] : rows) {
        const TextStyle style = strong ? AppTextStyle::largeSemibold() : AppTextStyle::normalRegular();
        grid->addWidget(resultLabel(label, style), r, 0);
        auto *amount = resultLabel(DoubleDisplay::toMoneyString(value), style);
        // Built from the untranslated name, so a row can be found by the same object name in every
        // language.
        amount->setObjectName(QStringLiteral("total_") + name);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(amount, r, 1);
        ++r;
    }
    return box;
}

// Lists one row per tender, its amounts stacked as lines in a single label. The sign is 1 for a
// sale and -1 for a refund.
QWidget *PrintInvoiceAfterPaymentWidget::buildPaymentActivities(int sign)
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    const TextStyle head = TextStyleExtension::hint(AppTextStyle::smallSemibold());
    grid->addWidget(resultLabel(resultText("payment_method_title"), head), 0, 0);
    auto *amountHead = resultLabel(resultText("amount"), head);
    amountHead->setAlignment(Qt::AlignRight);
    grid->addWidget(amountHead, 0, 1);
    // Row 0 holds the headings.
    int r = 1;
    const Decimal s{qint64(sign)};
    for (const PaymentTender &tender : m_viewModel.paymentActivityList) {
        // Tenders without a code are left out. The row counter does not move for them, so the grid
        // has no gaps.
        if (!tender->ssCode)
            continue;
        grid->addWidget(resultLabel(tender->ssName.value_or(QString()), AppTextStyle::normalRegular()), r, 0,
                        Qt::AlignTop);
        // Absent amounts count as zero, which also keeps their extra lines from appearing.
        const double pay = JsonNumbers::orZero(tender->payAmount);
        const double special = JsonNumbers::orZero(tender->specialCharge);
        const double surcharge = JsonNumbers::orZero(tender->surcharge);
        const double cashOut = JsonNumbers::orZero(tender->cashOut);
        const double tips = JsonNumbers::orZero(tender->tips);
        // The paid amount is always the first line, even when it is zero.
        QStringList lines{NumberDisplay::toMoneyString((s * resultDec(pay)).toDouble())};
        if (!consideredAsZero(special))
            lines << specialName() + u':' + NumberDisplay::toMoneyString(special);
        if (!consideredAsZero(surcharge))
            lines << resultText("surcharge") + u':' + NumberDisplay::toMoneyString(surcharge);
        if (!consideredAsZero(cashOut))
            lines << resultText("cash_out") + u':' + NumberDisplay::toMoneyString((s * resultDec(cashOut)).toDouble());
        // Tips have no line of their own but do count here. In a sale, pay 50 with surcharge 1 and
        // tips 4 shows 50, the surcharge 1 and a total of 55; without extras the total would
        // repeat the first line and is left out.
        const Decimal extras = resultDec(surcharge) + resultDec(cashOut) + resultDec(tips) + resultDec(special);
        if (!consideredAsZero(extras.toDouble()))
            lines << resultText("total") + u':' +
                         NumberDisplay::toMoneyString((s * (resultDec(pay) + extras)).toDouble());
        auto *amounts = resultLabel(lines.join(u'\n'), AppTextStyle::normalRegular());
        amounts->setObjectName(QStringLiteral("tenderAmounts"));
        amounts->setAlignment(Qt::AlignRight);
        grid->addWidget(amounts, r, 1);
        ++r;
    }
    return box;
}

// Builds the output buttons in rows. Mobile offers the receipt, gift receipt and job lists; wider
// screens add A4, mail, printer choice and the drawer.
QWidget *PrintInvoiceAfterPaymentWidget::buildActions()
{
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("resultActions"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const qreal height = mobile ? 44 : ScreenUnits::h(56);
    // A width of 0 means no fixed width, which is how mobile asks for it. Otherwise the value is a
    // minimum: the label's width plus 32, matching the 16 of padding on each side, takes over when
    // larger.
    const auto action = [&](const char *name, const QString &text, std::function<void()> run, qreal width) {
        // Never narrower than its label.
        if (width > 0)
            width = qMax<qreal>(width, QFontMetrics(AppTextStyle::normalMedium().font()).horizontalAdvance(text) + 32);
        auto *button = new AppButton(Buttons::primary,
                                     {.onPressed = std::move(run),
                                      .text = text,
                                      .padding = QMargins(16, 0, 16, 0),
                                      .radius = 8,
                                      .width = width > 0 ? std::optional<qreal>(width) : std::nullopt,
                                      .height = height});
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    // Button handlers are plain functions, so this wraps a task maker in one that starts the task
    // in the guarded zone on each press.
    const auto start = [](std::function<QCoro::Task<>()> make) {
        return [make] { GuardedZone::start(make()); };
    };
    const qreal wide = mobile ? 0 : ScreenUnits::w(180);
    // Icon buttons do not shrink below 48, even where scaling would make them smaller.
    const qreal icon = mobile ? 0 : qMax<qreal>(48, ScreenUnits::w(48));
    const auto addRow = [&](QList<QWidget *> widgets) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        // A stretch on both sides centres the buttons on mobile; elsewhere the trailing one alone
        // keeps them to the left.
        if (mobile)
            row->addStretch();
        for (QWidget *w : widgets)
            row->addWidget(w);
        row->addStretch();
        column->addLayout(row);
    };
    if (!mobile) {
        addRow({action("printA4", resultText("print_invoice_a4"),
                       start([this] { return runOutput(PrintContentTypes::printA4, true); }), wide),
                action("email", QStringLiteral("\u2709"), start([this] { return runEmail(); }), icon)});
        column->addWidget(resultRule());
    }
    QList<QWidget *> receipt{action("printReceipt", resultText("print_invoice_receipt"),
                                    start([this] { return runOutput(PrintContentTypes::printTicket, false); }),
                                    wide)};
    // The extra icons join the list before the row is built, so they sit beside the receipt
    // button.
    if (!mobile) {
        receipt << action("choosePrinter", QStringLiteral("\u2399"), start([this] { return choosePrinter(); }), icon)
                << action("openDrawer", QStringLiteral("\u2610"),
                          start([this] { return runOutput(PrintContentTypes::drawer, true); }), icon);
    }
    addRow(receipt);
    column->addWidget(resultRule());
    addRow({action("printGift", resultText("print_gift_receipt"),
                   start([this] { return runOutput(PrintContentTypes::printGiftTicket, false); }), wide)});
    column->addWidget(resultRule());
    addRow({action("printJobList", resultText("printer.print_joblist"),
                   start([this] { return runOutput(PrintContentTypes::printJoblist, false); }), wide)});
    column->addStretch();
    return box;
}

// Makes the page and awaits its dialog, as a bottom sheet on mobile and a normal dialog elsewhere.
// The page has no parent at first and is handed to the dialog code.
QCoro::Task<> PrintInvoiceAfterPaymentWidget::show(const PaymentViewModel &viewModel, PrintAction onPrint,
                                                   EmailAction onEmail)
{
    auto *page = new PrintInvoiceAfterPaymentWidget(viewModel, std::move(onPrint), std::move(onEmail));
    if (ScreenUnits::instance()->isMobile()) {
        BottomViewOptions options;
        // Header and close button are switched off because the page brings its own title and exit
        // button, and the latter also stops the timers.
        options.showHeader = false;
        options.showCloseButton = false;
        co_await AppDialog::showBottomViewDialog(page, options);
    } else {
        co_await AppDialog::show(page);
    }
}
