/*
 * Shows one card's data next to its movements. The data rows are read once from the controller's
 * state in the constructor, so a changed card needs a new dialog. The movements stay live: a
 * fetch, at opening or on pull to refresh, writes state.activityList, whose notifier rebuilds the
 * rows. Activate hands over to the controller's onGiftCardSale together with this dialog, which
 * the controller closes once the refreshed card is ready.
 */
#include "gift_card_info_widget.h"

#include "amount_input_validator.h"
#include "gift_card_controller.h"
#include "gift_card_dialog_parts.h"

#include "core/guarded_zone.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/pull_to_refresh/pull_to_refresh.h"
#include "modules/sale/loyalty/touch_scroll.h"

#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
namespace gift_card_info_widget {

// Takes only the horizontal alignment; vertical centring is added here. Long texts wrap, because
// the columns have fixed widths.
QLabel *cell(const QString &text, const TextStyle &style, Qt::Alignment alignment)
{
    auto *label = new QLabel(text);
    style.applyTo(label);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}

// Three equal columns of centred texts: the movements' header and rows.
QWidget *threeColumns(const QStringList &texts, const TextStyle &style)
{
    auto *row = new QWidget;
    auto *grid = new QGridLayout(row);
    grid->setContentsMargins(0, 6, 0, 6);
    for (int i = 0; i < texts.size(); ++i) {
        grid->addWidget(cell(texts.at(i), style, Qt::AlignHCenter), 0, i);
        grid->setColumnStretch(i, 1);
    }
    return row;
}

QString plainNumber(const std::optional<JsonNumber> &value)
{
    return value ? AmountInputValidator::plainText(JsonNumbers::orZero(value)) : QString();
}

} // namespace gift_card_info_widget
} // namespace

using namespace gift_card_info_widget;

GiftCardInfoWidget::GiftCardInfoWidget(GiftCardController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("GiftCardInfoWidget"));
    setMaximumSize(800, 500);
    auto *column = GiftCardDialogParts::titledColumn(this);
    // Side by side; stacked on a phone, which has not the room for both.
    const bool mobile = ScreenUnits::instance()->isMobile();
    // On a phone the 40 taken off are the column's side margins: a window 390 wide gives 310 for
    // the dialog and 270 for each part.
    const int sideWidth = mobile ? GiftCardDialogParts::fitWidth(800) - 40 : 300;
    auto *sides = new QBoxLayout(mobile ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    sides->setSpacing(mobile ? 8 : 0);

    auto *data = new QWidget;
    data->setObjectName(QStringLiteral("giftCardData"));
    data->setFixedWidth(sideWidth);
    data->setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the border on this panel; without it the labels inside
    // would inherit the rule and draw one each.
    data->setStyleSheet(QStringLiteral("#giftCardData { border-%1: 1px solid %2; }")
                            .arg(mobile ? QStringLiteral("bottom") : QStringLiteral("right"), AppColorStyle::line().name()));
    auto *rows = new QVBoxLayout(data);
    rows->setContentsMargins(0, 0, mobile ? 0 : 12, mobile ? 8 : 0);
    for (const auto &[label, value] : cardRows()) {
        auto *line = new QHBoxLayout;
        line->addWidget(cell(label, AppTextStyle::normalRegular(), Qt::AlignLeft), 1);
        QLabel *shown = cell(value, AppTextStyle::normalRegular(), Qt::AlignRight);
        shown->setObjectName(QStringLiteral("giftCardValue"));
        line->addWidget(shown, 1);
        rows->addLayout(line);
    }
    rows->addStretch(1);
    sides->addWidget(data);

    auto *movements = new QWidget;
    movements->setFixedWidth(sideWidth);
    if (mobile)
        movements->setMinimumHeight(160);
    auto *right = new QVBoxLayout(movements);
    right->setContentsMargins(mobile ? 0 : 12, 0, 0, 0);
    right->addWidget(threeColumns({Texts::lookup(QStringLiteral("time")), Texts::lookup(QStringLiteral("event")),
                                   Texts::lookup(QStringLiteral("amount"))},
                                  AppTextStyle::normalSemibold()));
    QScrollArea *area = LoyaltyWidgets::touchScrollArea(movements);
    area->setObjectName(QStringLiteral("giftCardMovements"));
    auto *list = new QWidget;
    m_movements = new QVBoxLayout(list);
    m_movements->setContentsMargins(0, 0, 0, 0);
    m_movements->setSpacing(0);
    // This stretch must remain the last item: it holds the rows at the top, and both movementRows
    // and showMovements count on it.
    m_movements->addStretch(1);
    area->setWidget(list);
    right->addWidget(area, 1);
    sides->addWidget(movements);
    column->addLayout(sides, 1);

    const std::optional<GiftCardInfoDTO> card = controller->state.cardInfo.value();
    // A card without a state does not count as inactive, so its Activate button stays hidden.
    const bool inactive = card && card->state && *card->state == 0;
    // Handed to the controller as a guarded pointer, since the sale outlasts the click and this
    // dialog may be gone when it ends.
    const QPointer<QWidget> self(this);
    const GiftCardDialogParts::Buttons buttons = GiftCardDialogParts::buttonRow(
        column, QStringLiteral("giftCardInfo"), QStringLiteral("activate"), 200,
        [this] { DialogHandle::of(this).close(); },
        [this, self] {
            if (m_controller)
                GuardedZone::start(m_controller->onGiftCardSale(self));
        });
    m_activate = buttons.confirm;
    m_activate->setVisible(inactive);

    // The notifier reports later changes only, so the current list is drawn by the direct call
    // after it. Being a member, it ends its subscription with the widget.
    m_activities = controller->state.activityList.addNotifier([this] { showMovements(); });
    showMovements();
    // Captures a copy of the guarded pointer instead of this, so a refresh after the controller is
    // gone does nothing.
    new PullToRefresh(area, [controller = m_controller]() -> QCoro::Task<> {
        if (controller)
            co_await controller->fetchGiftCardTransactionList();
    });
    // Started last, when the list and its notifier are in place to receive the answer. A
    // constructor cannot await it.
    GuardedZone::start(controller->fetchGiftCardTransactionList());
}

// Works from an empty card when there is none or the controller is gone, so the labels and their
// order stay the same.
QList<std::pair<QString, QString>> GiftCardInfoWidget::cardRows() const
{
    const GiftCardInfoDTO card = m_controller ? m_controller->state.cardInfo.value().value_or(GiftCardInfoDTO())
                                              : GiftCardInfoDTO();
    const auto text = [](const char *key) { return Texts::lookup(QString::fromLatin1(key)); };
    // Number and unit text are joined without a space, and a missing term leaves the value blank.
    const QString validity = card.validityTerm
                                 ? QString::number(*card.validityTerm) + card.getValidityTermTypeDesc()
                                 : QString();
    return {
        {text("gift_card_id"), card.cardCode.value_or(QString())},
        {text("gift_card_value"), plainNumber(card.cardValue)},
        {text("gift_card_purchase_price"),
         card.salePrice ? NumberDisplay::toMoneyString(JsonNumbers::orZero(card.salePrice)) : QString()},
        {text("gift_card_status"), card.getGiftCardStateDesc()},
        {text("gift_card_activation"), validity},
        {text("gift_card_expire_date"), card.expireDate ? BrannixDateTime::getDateString(*card.expireDate) : QString()},
        {text("gift_card_remaining_value"),
         card.cardBalance ? NumberDisplay::toMoneyString(JsonNumbers::orZero(card.cardBalance)) : QString()},
    };
}

// Leaves out the closing stretch: three movements make four layout items.
int GiftCardInfoWidget::movementRows() const
{
    return m_movements->count() - 1;
}

void GiftCardInfoWidget::showMovements()
{
    // Stops at one item to spare the stretch. takeAt passes ownership to the caller, and deleting
    // a layout item does not delete its widget, so both are deleted here.
    while (m_movements->count() > 1) {
        QLayoutItem *item = m_movements->takeAt(0);
        delete item->widget();
        delete item;
    }
    if (!m_controller)
        return;
    // Counting up from 0 inserts each row before the stretch and keeps the order of the list;
    // appending would put the rows below it.
    int at = 0;
    for (const GiftCardActivityDTO &movement : m_controller->state.activityList.value())
        m_movements->insertWidget(at++, threeColumns({movement.buzTime.value_or(QString()),
                                                      movement.activityTypeName.value_or(QString()),
                                                      NumberDisplay::toMoneyString(JsonNumbers::orZero(movement.amount))},
                                                     AppTextStyle::smallRegular()));
}
