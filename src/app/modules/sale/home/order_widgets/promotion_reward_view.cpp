/*
 * Breaks an order's discounts down in a dialog and draws the bar that announces a free item to
 * add. showFor reads the order's values once and hands them to PromotionRewardView, whose
 * constructor groups the rewards through promotionGroups and turns them into rows of label and
 * figure. Figures carry object names, by which figure() reads them back. PromotionActionBar stays
 * tied to its order instead, and shows or hides itself as promotionFreeItemToAdd changes.
 */
#include "promotion_reward_view.h"
#include "modules/sale/home/dialogs/tile_flow_layout.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "data/model/sales/order_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/home/dialogs/dialog_chrome.h"
#include "core/guarded_zone.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <map>

namespace {
namespace promotion_view {

QWidget *rule(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    // Makes the widget paint the background that its style sheet sets.
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(cssColour(AppColorStyle::line())));
    return line;
}

// A label at the start and its figure at the end, in the highlight colour.
QWidget *figureRow(const QString &label, const QString &value, const QString &name, const TextStyle &style,
                   QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *cells = new QHBoxLayout(row);
    cells->setContentsMargins(0, 4, 0, 4);
    auto *title = new QLabel(label, row);
    style.applyTo(title);
    // The stretch goes to the title, which pushes the figure to the far end.
    cells->addWidget(title, 1);
    auto *figure = new QLabel(value, row);
    // figure() finds the label by this name, so it should be unique within the view.
    figure->setObjectName(name);
    TextStyleExtension::highlight(style).applyTo(figure);
    cells->addWidget(figure);
    return row;
}

// A missing number counts as 0. Used for quantities as well as amounts.
double amountOf(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

} // namespace promotion_view
} // namespace

using namespace promotion_view;

QList<PromotionRewardView::Group>
PromotionRewardView::promotionGroups(const std::optional<SellPromotionRewardResult> &result)
{
    QList<Group> groups;
    if (!result || !result->rewards || result->rewards->isEmpty())
        return groups;
    std::map<qint64, Group> byId;
    for (const SellPromotionRewardItemDTO &reward : *result->rewards) {
        // Other kinds of reward, and discounts that are missing or not above 0, get no line in the
        // breakdown.
        if (reward.rewardType != RewardTypeEnum::discount
            || !NumberCompare::greaterThan(amountOf(reward.amountDiscounted), 0.0))
            continue;
        // A missing id is treated as 0, and 0 means there is no promotion to group under.
        const qint64 id = reward.sellPromotionID.value_or(0);
        if (id == 0)
            continue;
        Group &group = byId[id];
        // An empty reward list marks a group that byId has just created, so this must run before
        // the append below. The first reward gives the group its title; names on later rewards of
        // the same promotion are ignored.
        if (group.rewards.isEmpty()) {
            group.promotionId = id;
            const QString name = reward.sellPromotionName.value_or(QString());
            group.title = name.isEmpty() ? Texts::lookup(QStringLiteral("promotion")) : name;
        }
        group.rewards.append(reward);
        // Added through Decimal because plain doubles drift: 0.1 + 0.2 gives 0.30000000000000004.
        group.amount = (Decimal::fromDouble(group.amount) + Decimal::fromDouble(amountOf(reward.amountDiscounted)))
                           .toDouble();
    }
    for (auto &[id, group] : byId)
        groups.append(group);
    return groups;
}

PromotionRewardView::PromotionRewardView(std::optional<SellPromotionRewardResult> result,
                                         std::optional<double> dollarDiscount, std::optional<double> itemDiscount,
                                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("promotionRewardView"));
    const bool mobile = SalesDialogChrome::mobile();
    // On a phone the height leaves 80 of the window free and stops at 520: a window 560 high gives
    // 480, one 800 high gives 520.
    setFixedSize(mobile ? SalesDialogChrome::phoneWidth() : qRound(ScreenUnits::w(600)),
                 mobile ? qMin(520, ScreenUnits::instance()->windowSize().height() - 80) : qRound(ScreenUnits::h(440)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    const double promotionTotal = result ? result->getTotalPromotionDiscountAmount() : 0.0;
    // Discounts are passed on as positive amounts and negated for display, here and in the rows
    // below.
    column->addWidget(figureRow(Texts::lookup(QStringLiteral("total_discount")),
                                DoubleDisplay::toMoneyString(-promotionTotal), QStringLiteral("totalDiscount"),
                                AppTextStyle::largeSemibold(), this));
    column->addWidget(rule(this));

    // Created without a parent; the scroll area takes ownership in setWidget further down.
    auto *body = new QWidget;
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const TextStyle rowStyle = AppTextStyle::normalRegular();
    // Each key is both the text to look up and the object name of its figure. A discount that was
    // not given shows as 0.
    const struct {
        const char *key;
        double value;
    } totals[] = {{"dollar_discount", dollarDiscount.value_or(0)},
                  {"item_discount", itemDiscount.value_or(0)},
                  {"promotion_discount", promotionTotal}};
    for (const auto &total : totals)
        rows->addWidget(figureRow(Texts::lookup(QString::fromLatin1(total.key)),
                                  NumberDisplay::toMoneyString(-total.value), QString::fromLatin1(total.key), rowStyle,
                                  body));
    auto *groups = new QVBoxLayout;
    groups->setContentsMargins(mobile ? 12 : qRound(ScreenUnits::w(24)), 0, 0, 0);
    groups->setSpacing(2);
    for (const Group &group : promotionGroups(result)) {
        // The name is built from the promotion id, so figure("group7") returns the amount shown
        // for promotion 7.
        groups->addWidget(figureRow(group.title, NumberDisplay::toMoneyString(-group.amount),
                                    QStringLiteral("group%1").arg(group.promotionId), AppTextStyle::normalMedium(),
                                    body));
        groups->addWidget(rule(body));
        for (const SellPromotionRewardItemDTO &reward : group.rewards) {
            const QString description = reward.descriptionOnOrder.value_or(QString());
            auto *name = new QLabel(description.isEmpty() ? Texts::lookup(QStringLiteral("reward")) : description, body);
            // This name and rewardFigures repeat for each reward, so findChild returns just the
            // first; findChildren is needed to reach them all.
            name->setObjectName(QStringLiteral("rewardDescription"));
            name->setWordWrap(true);
            rowStyle.applyTo(name);
            groups->addWidget(name);
            // The figures wrap rather than widen the body on a narrow phone.
            auto *figures = new QWidget(body);
            auto *pairs = new TileFlowLayout(figures, 12);
            pairs->setContentsMargins(0, 0, 0, 0);
            // A match amount or quantity missing from the reward is shown as 0, through amountOf.
            const QString pairTexts[] = {
                Texts::lookup(QStringLiteral("subtotal")) + QStringLiteral(" : ")
                    + NumberDisplay::toMoneyString(amountOf(reward.matchAmount)),
                Texts::lookup(QStringLiteral("quantity")) + QStringLiteral(" : ")
                    + NumberDisplay::toQuantityString(amountOf(reward.matchQuantity)),
                Texts::lookup(QStringLiteral("discount")) + QStringLiteral(" : ")
                    + NumberDisplay::toMoneyString(amountOf(reward.amountDiscounted))};
            for (const QString &text : pairTexts) {
                auto *pair = new QLabel(text, figures);
                pair->setObjectName(QStringLiteral("rewardFigures"));
                AppTextStyle::smallRegular().withColor(AppColorStyle::hint()).applyTo(pair);
                pairs->addWidget(pair);
            }
            groups->addWidget(figures);
            groups->addSpacing(8);
        }
    }
    rows->addLayout(groups);
    rows->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body takes the width of the viewport, and with the horizontal bar off a wider body could
    // not be scrolled to. That is why descriptions wrap and figures flow onto further lines.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(body);
    // The scroll area alone takes the spare height, so the total above it and the close button
    // below stay in view while the rows scroll.
    column->addWidget(scroll, 1);
    column->addWidget(rule(this));
    // The dialog is looked up at the press, not here, because the view is not inside one yet while
    // it is being built.
    auto *close = new AppButton(Buttons::primary,
                                {.onPressed = [this] { DialogHandle::of(this).close(); },
                                 .text = Texts::lookup(QStringLiteral("close")),
                                 .width = mobile ? 160 : ScreenUnits::w(180),
                                 .height = mobile ? 44 : ScreenUnits::h(48)},
                                this);
    close->setObjectName(QStringLiteral("close"));
    column->addWidget(close, 0, Qt::AlignHCenter);
}

QString PromotionRewardView::figure(const QString &name) const
{
    const QLabel *label = findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

// The view keeps no link to the order: changes made while the dialog is open do not appear in it,
// and it does not depend on the order staying alive.
void PromotionRewardView::showFor(const OrderViewModel &order)
{
    GuardedZone::start(AppDialog::show(
        new PromotionRewardView(order.rewardResult, order.orderDiscount(), order.itemDiscountOfSum.value())));
}

PromotionActionBar::PromotionActionBar(OrderViewModel *order, qreal buttonHeight, std::function<void()> onAdd,
                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("promotionAction"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 6, 4);
    row->setSpacing(8);
    row->addStretch(1);
    auto *note = new QLabel(Texts::lookup(QStringLiteral("promotion_free_item_to_add")), this);
    note->setObjectName(QStringLiteral("promotionNote"));
    AppTextStyle::normalMedium().withColor(QColor(Qt::white)).applyTo(note);
    row->addWidget(note);
    m_add = new AppButton(Buttons::secondary,
                          {.onPressed = std::move(onAdd),
                           .text = Texts::lookup(QStringLiteral("add")),
                           .padding = QMargins(16, 0, 16, 0),
                           .radius = 6,
                           .height = buttonHeight},
                          this);
    m_add->setObjectName(QStringLiteral("promotionAdd"));
    row->addWidget(m_add);
    if (order) {
        // The handler uses a bare pointer to the order, but runs only when that order's own
        // property changes. The current value does not trigger it, so setVisible is called once by
        // hand. Without an order the bar stays hidden.
        m_visible = order->promotionFreeItemToAdd.addNotifier(
            [this, order] { setVisible(order->promotionFreeItemToAdd.value()); });
        setVisible(order->promotionFreeItemToAdd.value());
    } else {
        setVisible(false);
    }
}

void PromotionActionBar::paintEvent(QPaintEvent *)
{
    // Paints the fill behind the child widgets; the note's text is white and relies on it to be
    // readable.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor orange = AppColorStyle::accentWarning();
    painter.setPen(QPen(orange, 1));
    painter.setBrush(orange);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}
