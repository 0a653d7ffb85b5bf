/*
 * Lays out the top-up's column and keeps it in step with the controller. A tap on the amount opens
 * the keypad, whose text goes to the controller as a number; nothing is written to the screen on
 * that path. Notifiers on the controller's properties bring the amount, the bonus and the offers
 * back to the labels and rows. OK starts the controller's payment coroutine.
 */
#include "recharge_widget.h"

#include "recharge_controller.h"

#include "core/guarded_zone.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/amount_keypad.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "modules/sale/loyalty/held_task.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace {
namespace recharge_widget {

// The keypad's text as an amount: empty or no number gives 0.
double keypadAmount(const QString &text)
{
    return StrictNumber::typedOrZero(text);
}

QLabel *label(const QString &text, const TextStyle &style, Qt::Alignment align, const char *name = nullptr)
{
    auto *shown = new QLabel(text);
    style.applyTo(shown);
    shown->setAlignment(align | Qt::AlignVCenter);
    if (name)
        shown->setObjectName(QString::fromLatin1(name));
    return shown;
}

// Both labels get the same stretch, so the header and the offer rows, built by this one helper,
// line up as two equal halves.
QWidget *twoSided(QLabel *left, QLabel *right, int height)
{
    auto *row = new QWidget;
    row->setFixedHeight(height);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(left, 1);
    line->addWidget(right, 1);
    return row;
}

} // namespace recharge_widget
} // namespace

using namespace recharge_widget;

RechargeWidget::RechargeWidget(std::shared_ptr<RechargeController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("rechargeWidget"));
    // A plain QWidget fills itself with the palette's Window colour only when this is on, so the
    // flag and the palette go together.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppColorStyle::backgroundNormal());
    setPalette(palette);
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 16, 0, 16);
    auto *columnBox = new QWidget;
    // On mobile the column takes 80% of the window, so a 400 wide window gives 320; elsewhere it
    // is 240. The width is read once and does not follow a later resize.
    const int width = mobile ? int(ScreenUnits::instance()->windowSize().width() * 0.8) : 240;
    columnBox->setFixedWidth(width);
    outer->addStretch(1);
    outer->addWidget(columnBox);
    outer->addStretch(1);
    auto *column = new QVBoxLayout(columnBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    GenericTextfieldSettings amountSettings;
    amountSettings.borderless = true;
    amountSettings.textAlign = Qt::AlignCenter;
    amountSettings.style = AppTextStyle::h1();
    m_amount = new AppInputField(InputFields::number, amountSettings);
    // The field's own name carries its look; the edit is named instead.
    m_amount->edit()->setObjectName(QStringLiteral("rechargeAmount"));
    // Typed on the keypad only: a tap opens it.
    m_amount->edit()->setReadOnly(true);
    // Mouse presses do not depend on focus, so the tap still reaches the edit while Tab passes it
    // by.
    m_amount->edit()->setFocusPolicy(Qt::NoFocus);
    connect(m_amount->edit(), &SelectAllLineEdit::tapped, this, [this] { openKeypad(); });
    column->addWidget(m_amount);
    m_gift = label(QString(), TextStyleExtension::hint(AppTextStyle::normalRegular()), Qt::AlignHCenter, "rechargeGift");
    column->addWidget(m_gift);
    column->addWidget(TakingsPageFrame::rule(columnBox));
    column->addWidget(twoSided(label(Texts::lookup(QStringLiteral("recharge")), AppTextStyle::normalMedium(), Qt::AlignLeft),
                               label(Texts::lookup(QStringLiteral("gift_amount")), AppTextStyle::normalMedium(), Qt::AlignRight),
                               40));
    column->addWidget(TakingsPageFrame::rule(columnBox));

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("rechargeStrategies"));
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // This stretch stays the last item: it holds the rows at the top, and showStrategies relies on
    // it both when it clears and when it inserts.
    m_rows->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    AppButtonSettings ok;
    ok.text = Texts::lookup(QStringLiteral("ok"));
    ok.width = 200;
    ok.height = 48;
    const std::shared_ptr<RechargeController> owner = m_controller;
    // The lambda captures the shared controller and not this, so the payment coroutine runs on an
    // object that does not depend on the column staying open.
    ok.onPressed = [owner] { LoyaltyTasks::startHeld(owner, owner->onRecharge()); };
    m_ok = new AppButton(Buttons::primary, ok);
    m_ok->setObjectName(QStringLiteral("rechargeOk"));
    column->addWidget(m_ok, 0, Qt::AlignHCenter);

    const auto showAmount = [this] { m_amount->edit()->setText(m_controller->amountText.value()); };
    const auto showBonus = [this] {
        m_gift->setText(Texts::lookup(QStringLiteral("gift_amount")) + QLatin1Char(' ') +
                        DoubleDisplay::toMoneyString(m_controller->state.currentGiftAmount.value()));
    };
    // addNotifier reports later changes only, hence the three direct calls below for the first
    // showing. Each returned notifier must be kept in a member: its destruction ends the
    // registration, which stops a longer-lived controller from calling into a destroyed column.
    m_amountText = m_controller->amountText.addNotifier(showAmount);
    m_bonus = m_controller->state.currentGiftAmount.addNotifier(showBonus);
    m_strategies = m_controller->state.strategyList.addNotifier([this] { showStrategies(); });
    showAmount();
    showBonus();
    showStrategies();
}

QString RechargeWidget::giftText() const
{
    return m_gift->text();
}

// Reads the rows back from the layout and not from the state, so it gives what is listed. The
// stretch has no widget and is passed over; offer rows are told from rules by their object name.
// The left text comes first because twoSided adds that label first.
QList<std::pair<QString, QString>> RechargeWidget::strategyRows() const
{
    QList<std::pair<QString, QString>> rows;
    for (int i = 0; i < m_rows->count(); ++i) {
        QWidget *row = m_rows->itemAt(i)->widget();
        if (!row || row->objectName() != QLatin1String("rechargeStrategy"))
            continue;
        const QList<QLabel *> texts = row->findChildren<QLabel *>();
        if (texts.size() == 2)
            rows.append({texts[0]->text(), texts[1]->text()});
    }
    return rows;
}

// Rebuilds the whole list. An unset list and an empty one both leave just the stretch. With offers
// of 10, 20 (stopped) and 50, the row for 10 goes to index 0, a rule to 1, the row for 50 to 2,
// and the stretch ends at 3.
void RechargeWidget::showStrategies()
{
    while (m_rows->count() > 1) {
        QLayoutItem *item = m_rows->takeAt(0);
        // takeAt hands over the item but does not delete its widget, so each is released on its
        // own. The widget waits for the event loop, yet it has already left the layout, so
        // strategyRows no longer finds it.
        if (QWidget *row = item->widget())
            row->deleteLater();
        delete item;
    }
    const QList<RechargeStrategyDTO> strategies =
        m_controller->state.strategyList.value().value_or(QList<RechargeStrategyDTO>());
    int at = 0;
    for (const RechargeStrategyDTO &strategy : strategies) {
        // A stopped offer gives no bonus: listing it would promise one.
        if (strategy.stopFlag.value_or(false))
            continue;
        // The rule goes in before a row and not after it, so none stands at the top or the bottom,
        // even when the first or last offer is stopped.
        if (at > 0)
            m_rows->insertWidget(at++, TakingsPageFrame::rule(nullptr));
        QWidget *row = twoSided(label(RechargeController::plainNumber(strategy.rechargeAmount),
                                      TextStyleExtension::hint(AppTextStyle::normalRegular()), Qt::AlignLeft),
                                label(RechargeController::plainNumber(strategy.giftAmount),
                                      TextStyleExtension::highlight(AppTextStyle::normalRegular()), Qt::AlignRight),
                                48);
        row->setObjectName(QStringLiteral("rechargeStrategy"));
        m_rows->insertWidget(at++, row);
    }
}

void RechargeWidget::openKeypad()
{
    // The keypad's callback holds the controller, not this widget, so a typed amount still has a
    // valid target if the column closes first. The amount arrives only through that callback; the
    // result of show is not used.
    const std::shared_ptr<RechargeController> owner = m_controller;
    QWidget *pad = AmountKeypad::make(QStringLiteral("rechargeKeypad"),
                                      [owner](const QString &typed) { owner->rechargeAmountChanged(keypadAmount(typed)); });
    GuardedZone::start(AmountKeypad::show(pad));
}
