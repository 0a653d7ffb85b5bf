/*
 * Draws one customer's panel as a tree of Qt widgets that is thrown away and remade from the
 * controller's state whenever that state changes. Notifiers on five state fields queue rebuild(),
 * which chooses between the plain count view and the scrolled customer view and calls the build
 * helpers. Taps travel the other way: a callback calls the controller, its state changes, and that
 * leads back to a rebuild, so the labels are not updated in place. show() runs the same panel in a
 * dialog, registers a controller for that time if there is none, and turns the dialog's result
 * into true, false or no answer.
 */
#include "customer_content_widget.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "modules/sale/loyalty/held_task.h"
#include "modules/sale/loyalty/touch_scroll.h"
#include "modules/sale/loyalty/loyalty_text.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "flavor_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/loyalty/customer/loyalty_controller.h"
#include "modules/sale/loyalty/customer/loyalty_icons.h"
#include "modules/sale/loyalty/customer/member_display.h"
#include "utils/text_tables.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScroller>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
namespace customer_content {


// Decides whether the edit button is built at all. Without registered options the answer is no, so
// a missing configuration hides the button instead of failing.
bool mayEditCustomers()
{
    const auto options = ServiceLocator::find<InfrastructureOptions>();
    return options && options->authSettings.inPermission(QStringLiteral("Pos_Customer"));
}

// The flavour is a folder name in the resource path: "icon_member.png" is read from
// ":/assets/images/<flavour>/icon_member.png". A name the flavour lacks gives a null pixmap, which
// CouponCell tests for before drawing.
QPixmap flavourPicture(const char *name)
{
    return QPixmap(QStringLiteral(":/assets/images/") + FlavorService::flavor() + QLatin1Char('/') +
                   QLatin1String(name));
}

// A label and its value, the label in a column 120 wide.
QWidget *infoRow(const QString &key, const QString &value, const char *objectName, const TextStyle &style,
                 QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);
    auto *label = new QLabel(Texts::lookup(key), row);
    label->setFixedWidth(120);
    label->setWordWrap(true);
    style.applyTo(label);
    auto *shown = new QLabel(value, row);
    shown->setObjectName(QString::fromLatin1(objectName));
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for two text lines plus 2 pixels: a line spacing of 20 gives 42. A longer address or
    // note is cut at that height, so it cannot push the rows below out of place.
    shown->setMaximumHeight(QFontMetrics(style.font()).lineSpacing() * 2 + 2);
    style.applyTo(shown);
    layout->addWidget(label, 0, Qt::AlignTop);
    layout->addWidget(shown, 1);
    return row;
}

// Sets no colour and paints nothing of its own: it is a gap of fixed height between rows.
QWidget *divider(int height, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(height);
    return line;
}

// A round secondary button with an icon.
AppButton *roundButton(LoyaltyIcon icon, const char *objectName, std::function<void()> onPressed, QWidget *parent)
{
    AppButtonSettings settings;
    settings.icon = loyaltyIcon(icon, 20, AppColorStyle::primary());
    settings.width = 40;
    settings.height = 40;
    // Half of the 40 pixel side, which makes the square button a circle; change the three numbers
    // together.
    settings.radius = 20;
    settings.onPressed = std::move(onPressed);
    auto *button = new AppButton(Buttons::secondary, settings, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

// The "more_detail" row: its arrow turns with the controller's animation.
class MoreDetailRow : public QWidget {
public:
    // The row borrows the animation and does not own it. With the row as the connection's context,
    // the link ends when a rebuild deletes the row, while the animation runs on in the controller
    // and drives the next row.
    MoreDetailRow(QVariantAnimation *arrow, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_arrow(arrow)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("more_detail"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(40);
        // The controller has no animation before its onInit(); the row then still works, with an
        // arrow that stands still.
        if (m_arrow)
            connect(m_arrow, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont font = AppTextStyle::normalMedium().font();
        p.setFont(font);
        p.setPen(AppColorStyle::primary());
        const QString label = Texts::lookup(QStringLiteral("more_detail"));
        // The measured text width places the arrow right behind the label, whatever the language.
        const int width = QFontMetrics(font).horizontalAdvance(label);
        p.drawText(QRect(0, 0, width, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
        const int size = qRound(ScreenUnits::w(30));
        // The animation counts in whole turns, not degrees: its end value 0.5 becomes 180 degrees,
        // an arrow pointing up.
        const qreal turns = m_arrow ? m_arrow->currentValue().toReal() : 0.0;
        // Moves the origin to the arrow's centre so that it turns on the spot. With a label 80
        // wide and an arrow of 30, the centre lies at 80 + 4 + 15 = 99, and the icon is then drawn
        // from -15.
        p.translate(width + 4 + size / 2.0, height() / 2.0);
        p.rotate(turns * 360.0);
        loyaltyIcon(LoyaltyIcon::arrowDown, size, AppColorStyle::primary())
            .paint(&p, QRect(-size / 2, -size / 2, size, size));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A tap counts on release, and only inside the row, so a finger that slides off before
        // lifting cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    // Turns null by itself once the controller has deleted the animation; paintEvent() then falls
    // back to 0 turns.
    QPointer<QVariantAnimation> m_arrow;
    std::function<void()> m_onTap;
};

// One coupon on its background: the value, a dashed line, the description
// and the end of its validity.
class CouponCell : public QWidget {
public:
    // The three texts are worked out once here, so painting needs neither the coupon nor a lookup.
    // A coupon without an end time shows the validity label and colon with nothing after them.
    CouponCell(const CouponInfoDTO &coupon, QWidget *parent)
        : QWidget(parent)
        , m_value(MemberDisplay::couponValue(coupon))
        , m_description(LoyaltyText::orEmpty(coupon.couponAvailableDesc))
        , m_validity(Texts::lookup(QStringLiteral("validity_period")) + QStringLiteral(":") +
                     (coupon.availEndTime ? coupon.availEndTime->toString(QStringLiteral("yyyy-MM-dd")) : QString()))
    {
        setObjectName(QStringLiteral("coupon"));
        setFixedHeight(80);
        setMinimumWidth(320);
    }

    QString value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Loaded at the first paint and shared by the cells from then on, so a flavour changed
        // later would not show here.
        static const QPixmap background = flavourPicture("customer_coupon_bg.png");
        if (!background.isNull())
            p.drawPixmap(rect(), background);
        else
            p.fillRect(rect(), AppColorStyle::backgroundHighlight());
        // Keeps the text off the edges of the background. A cell of 320 by 80 leaves an inner area
        // 270 wide and 75 high, starting at x = 20; the examples below use this size.
        const QRect inner = rect().adjusted(20, 0, -30, -5);
        QFont bold = AppTextStyle::normalSemibold().font();
        bold.setPixelSize(20);
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(QColor(0x33, 0x33, 0x33));
        const QRect valueBox(inner.left(), inner.top(), 80, inner.height());
        // The value has a fixed box of 80, so a longer one ends in an ellipsis instead of running
        // over the dashed line.
        p.drawText(valueBox, Qt::AlignCenter, QFontMetrics(bold).elidedText(m_value, Qt::ElideRight, 80));
        // One dash 1 wide and 5 high for every full 10 of the height left.
        const int top = inner.top() + 20;
        // 20 is kept free above and below the line: 75 - 40 = 35, which gives 35 / 10 = 3 dashes.
        const int available = inner.height() - 40;
        const int dashes = available / 10;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xCC, 0xCC, 0xCC));
        // QRect::right() is the last column inside the box, not the one after it: the box from 20
        // to 99 puts the line at 100.
        const int lineX = valueBox.right() + 1;
        for (int i = 0; i < dashes; ++i) {
            // Spreads the dashes so that the last one ends exactly at the bottom of the space:
            // offsets 0, 15 and 30 from y = 20, the last dash filling 50 to 54. A single dash
            // takes the other branch, since dashes - 1 would divide by zero.
            const int y = dashes > 1 ? top + (available - 5) * i / (dashes - 1) : top;
            p.drawRect(QRect(lineX, y, 1, 5));
        }
        const QRect right(lineX + 10, inner.top() + 8, inner.right() - lineX - 20, inner.height() - 16);
        QFont description = AppTextStyle::smallSemibold().font();
        p.setFont(description);
        p.setPen(AppColorStyle::highlight());
        const int lines = QFontMetrics(description).lineSpacing();
        // At most three lines of description, and less if one line would not be left for the
        // validity. With a line spacing of 16 and 59 of height, the box gets min(43, 48) = 43.
        const QRect descriptionBox(right.left(), right.top(), right.width(), qMin(right.height() - lines, lines * 3));
        p.drawText(descriptionBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_description);
        p.setFont(AppTextStyle::miniRegular().font());
        p.drawText(QRect(right.left(), descriptionBox.bottom() + 4, right.width(), right.bottom() - descriptionBox.bottom()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_validity);
    }

private:
    QString m_value;
    QString m_description;
    QString m_validity;
};

// Finds the shared controller or makes and registers one. A new one has to go through onInit()
// before it is handed out, because that sets its tab names and arrow animation. The result of
// putIfAbsent() is returned, not the local pointer, so that the callers use the instance the
// registry holds.
std::shared_ptr<LoyaltyController> registeredController()
{
    if (std::shared_ptr<LoyaltyController> kept = ServiceLocator::find<LoyaltyController>())
        return kept;
    auto made = std::make_shared<LoyaltyController>();
    made->onInit();
    return ServiceLocator::putIfAbsent<LoyaltyController>(made);
}

} // namespace customer_content
} // namespace

using namespace customer_content;

CustomerContentWidget::CustomerContentWidget(CustomerContentArgs args, QWidget *parent)
    : CustomerContentWidget(registeredController(), std::move(args), parent)
{
}

// The controller must not be null: its state is read at once. Notifiers are attached before the
// arguments are written into the state, and the direct rebuild() at the end gives the panel its
// content before it is first shown, without waiting for the event loop.
CustomerContentWidget::CustomerContentWidget(std::shared_ptr<LoyaltyController> controller,
                                             CustomerContentArgs args, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_args(std::move(args))
{
    setObjectName(QStringLiteral("CustomerContentWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    LoyaltyState &state = m_controller->state;
    const auto queue = [this] {
        // Several fields change together: one rebuild for them all.
        if (m_rebuildQueued)
            return;
        // The rebuild is put off to the next pass of the event loop. Besides merging changes, this
        // lets a tap handler inside the body finish before the body it belongs to is replaced.
        m_rebuildQueued = true;
        // With this widget as context the timer does nothing once the widget is gone. The flag is
        // cleared before rebuild(), so a change made during the rebuild queues another one.
        QTimer::singleShot(0, this, [this] {
            m_rebuildQueued = false;
            rebuild();
        });
    };
    // A QPropertyNotifier unregisters when destroyed, so the handles are kept for the widget's
    // life. As m_watches is declared after m_controller, they are released before the controller
    // is.
    m_watches.push_back(state.currentItem.addNotifier(queue));
    m_watches.push_back(state.memberInfo.addNotifier(queue));
    m_watches.push_back(state.showDetail.addNotifier(queue));
    m_watches.push_back(state.itemCount.addNotifier(queue));
    m_watches.push_back(state.listTitle.addNotifier(queue));
    // Without a customer in the arguments the controller's state stays as it is, and memberInfo
    // and fromDialog are not passed on to it either.
    if (m_args.currentItem) {
        // The arguments become the controller's state once, as it is made.
        m_controller->fromDialog = m_args.fromDialog;
        state.currentItem = m_args.currentItem;
        state.memberInfo = m_args.memberInfo;
        // The member section starts open when the account came along with the customer, as there
        // is nothing to wait for.
        state.showDetail = m_args.memberInfo.has_value();
    }
    if (m_args.fromDialog) {
        const QSize window = ScreenUnits::instance()->windowSize();
        const bool mobile = ScreenUnits::instance()->isMobile();
        // Beside the phone, which may use the whole window, the dialog is held to 60% by 80%: a
        // window of 1280 by 800 allows 768 by 640.
        setMaximumSize(mobile ? window : QSize(window.width() * 6 / 10, window.height() * 8 / 10));
        // The wish for 520 scaled units gives way on a narrow window, where 16 stay free on each
        // side: a width of 360 gives at most 328.
        setMinimumWidth(qMin(qRound(ScreenUnits::w(520)), window.width() - 32));
        setMinimumHeight(qMin(qRound(ScreenUnits::h(420)), window.height() * 8 / 10));
    }
    rebuild();
}

CustomerContentWidget::~CustomerContentWidget() = default;

// Replaces the whole body with one made from the present state. What lived only in the old
// widgets, such as the scroll position or selected text, starts anew.
void CustomerContentWidget::rebuild()
{
    if (m_body) {
        // Out of the tree at once, so that no search finds the old rows.
        m_body->hide();
        m_body->setParent(nullptr);
        // Deleted later, not at once, because code of a widget inside the body may still be
        // running. Until then the body is hidden and has no parent, and the layout has let go of
        // it.
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("customerContentBody"));
    layout()->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    // A copy, so that the helpers work on one customer from start to end even if the state changes
    // meanwhile.
    const std::optional<CustomerItem> current = m_controller->state.currentItem.value();
    if (!current) {
        // Ends here: without a customer there is neither a scroll area nor a row of dialog
        // buttons.
        buildEmpty(column);
        return;
    }
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    if (m_args.fromDialog)
        buildButtons(column);
    QScrollArea *scroller = LoyaltyWidgets::touchScrollArea(m_body);
    scroller->setObjectName(QStringLiteral("customerContentScroll"));
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("customerContentColumn"));
    auto *rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 8, 0);
    rows->setSpacing(0);
    rows->addWidget(buildCustomerBlock(*current));
    // The member code alone decides which of the two is shown: the detail row for a member, the
    // register button for anyone else.
    const bool member = !LoyaltyText::orEmpty(current->memberCode).isEmpty();
    if (member) {
        // Callbacks hold the controller weakly: a button must not keep it alive, and a tap after
        // its end does nothing.
        const std::weak_ptr<LoyaltyController> weak = m_controller;
        rows->addWidget(new MoreDetailRow(m_controller->arrowAnimation(), [weak] {
            if (const auto controller = weak.lock())
                controller->onShowDetail();
        }, inner));
    } else {
        AppButtonSettings settings;
        settings.text = Texts::lookup(QStringLiteral("register_member"));
        settings.height = ScreenUnits::instance()->isMobile() ? 40 : 48;
        settings.padding = QMargins(20, 0, 20, 0);
        const std::weak_ptr<LoyaltyController> weak = m_controller;
        settings.onPressed = [weak] {
            // The owning pointer goes in together with the task, since the coroutine works on the
            // controller across its waits for pages and answers.
            if (const auto controller = weak.lock())
                LoyaltyTasks::startHeld(controller, controller->toRegisterPage());
        };
        auto *reg = new AppButton(Buttons::secondary, settings, inner);
        reg->setObjectName(QStringLiteral("register_member"));
        rows->addSpacing(8);
        rows->addWidget(reg, 0, Qt::AlignLeft);
    }
    // An open section without an account yet is filled from an empty one: the rows are there with
    // blank values, and the rebuild after memberInfo arrives fills them.
    if (m_controller->state.showDetail.value()) {
        rows->addWidget(divider(8, inner));
        rows->addWidget(buildMemberSection(m_controller->state.memberInfo.value().value_or(MemberDetailDTO())));
    }
    rows->addStretch(1);
    // Called after the rows are in, as QScrollArea wants the widget's layout set beforehand; it
    // also takes ownership of the widget, which was made without a parent.
    scroller->setWidget(inner);
    column->addWidget(scroller, 1);
}

// Fills the body while no customer is chosen: the stretches above and below hold the count and the
// list's title in the middle.
void CustomerContentWidget::buildEmpty(QVBoxLayout *column)
{
    column->addStretch(1);
    auto *count = new QLabel(QString::number(m_controller->state.itemCount.value()), m_body);
    count->setObjectName(QStringLiteral("itemCount"));
    count->setAlignment(Qt::AlignCenter);
    TextStyleExtension::highlight(AppTextStyle::h1()).applyTo(count);
    auto *title = new QLabel(m_controller->state.listTitle.value(), m_body);
    title->setObjectName(QStringLiteral("listTitle"));
    title->setAlignment(Qt::AlignCenter);
    AppTextStyle::largeMedium().withColor(AppColorStyle::primary()).applyTo(title);
    for (QLabel *label : {count, title}) {
        // The panel's width held between 200 and 500: 350 stays 350, 900 becomes 500, 120 becomes
        // 200. It is taken when the labels are built; resizing alone does not adjust it.
        label->setFixedWidth(qMin(500, qMax(200, width())));
        column->addWidget(label, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

// Goes through a small table of choices and builds those that apply. Cancel is there in each case;
// at most one of the other two joins it, as they ask for opposite values of orderSelected. With
// selectEnable off and a customer not on the order, cancel stands alone.
void CustomerContentWidget::buildButtons(QVBoxLayout *column)
{
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    struct Choice {
        const char *key;
        // Three outcomes in one field: true, false, or empty for closing without an answer.
        std::optional<bool> answer;
        Buttons kind;
        qreal width;
        bool shown;
    };
    const Choice choices[] = {
        {"cancel", std::nullopt, Buttons::secondary, mobile ? 80.0 : 100.0, true},
        {"select", true, Buttons::primary, mobile ? 100.0 : 120.0, !m_args.orderSelected && m_args.selectEnable},
        {"remove_select", false, Buttons::primary, 140.0, m_args.orderSelected},
    };
    for (const Choice &choice : choices) {
        if (!choice.shown)
            continue;
        AppButtonSettings settings;
        settings.text = Texts::lookup(QString::fromLatin1(choice.key));
        settings.width = choice.width;
        settings.height = mobile ? 40 : 48;
        // Only an explicit false, the removal, gets the other colour. Cancel has no answer, counts
        // as true here and keeps the look of its kind.
        if (!choice.answer.value_or(true))
            settings.backgroundColor = AppColorStyle::secondary();
        // The answer is copied into the callback because the table is gone when the button is
        // pressed. It is closed with as a plain bool, the type show() looks for.
        settings.onPressed = [this, answer = choice.answer] {
            if (answer)
                DialogHandle::of(this).close(*answer);
            else
                DialogHandle::of(this).close();
        };
        auto *button = new AppButton(choice.kind, settings, m_body);
        button->setObjectName(QString::fromLatin1(choice.key));
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    column->addSpacing(8);
}

// Made without a parent; the layout it is added to adopts it. Missing fields become empty texts,
// so the rows stay in the same places for each customer.
QWidget *CustomerContentWidget::buildCustomerBlock(const CustomerItem &item)
{
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("customerBlock"));
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    auto *name = new QLabel(LoyaltyText::orEmpty(item.customerName), block);
    name->setObjectName(QStringLiteral("customerName"));
    name->setWordWrap(true);
    TextStyleExtension::highlight(AppTextStyle::largeSemibold()).applyTo(name);
    // The name takes the row's width before it wraps.
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    nameRow->addWidget(name, 1);
    if (!LoyaltyText::orEmpty(item.memberCode).isEmpty()) {
        auto *mark = new QLabel(block);
        mark->setObjectName(QStringLiteral("memberMark"));
        mark->setPixmap(flavourPicture("icon_member.png").scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        nameRow->addWidget(mark);
    }
    column->addLayout(nameRow);
    column->addWidget(divider(32, block));
    const TextStyle style = AppTextStyle::normalRegular();
    column->addWidget(infoRow(QStringLiteral("mobile"), LoyaltyText::orEmpty(item.fullMobile), "mobile", style, block));
    column->addWidget(infoRow(QStringLiteral("birthday"), item.parseBirthday(), "birthday", style, block));
    column->addWidget(infoRow(QStringLiteral("email"), LoyaltyText::orEmpty(item.email), "email", style, block));
    column->addWidget(infoRow(QStringLiteral("address"), LoyaltyText::orEmpty(item.address), "address", style, block));
    column->addWidget(infoRow(QStringLiteral("notes"), LoyaltyText::orEmpty(item.notes), "notes", style, block));
    row->addLayout(column, 1);
    // Asked again at each build, so a changed permission takes effect with the next rebuild.
    if (mayEditCustomers()) {
        const std::weak_ptr<LoyaltyController> weak = m_controller;
        row->addWidget(roundButton(LoyaltyIcon::edit, "editCustomer", [weak] {
            if (const auto controller = weak.lock())
                LoyaltyTasks::startHeld(controller, controller->toEditPage(true));
        }, block), 0, Qt::AlignTop);
    }
    return block;
}

// Lays out the account in the order card, codes, balance, points, coupons. It must cope with an
// entirely empty account, which rebuild() passes while none is loaded.
QWidget *CustomerContentWidget::buildMemberSection(const MemberDetailDTO &account)
{
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("memberSection"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const TextStyle highlighted = TextStyleExtension::highlight(AppTextStyle::normalMedium());
    const TextStyle style = AppTextStyle::normalRegular();
    const std::weak_ptr<LoyaltyController> weak = m_controller;

    auto *cardRow = new QHBoxLayout;
    cardRow->addWidget(infoRow(QStringLiteral("guest_card_id"), LoyaltyText::orEmpty(account.hardwareCode), "cardCode",
                               highlighted, section), 1);
    const QString memberCode = LoyaltyText::orEmpty(account.memberCode);
    // Card and member code are captured as they were at build time. That is enough, as a new
    // account triggers a rebuild and with it a new button.
    cardRow->addWidget(roundButton(LoyaltyIcon::edit, "changeCard", [weak, memberCode,
                                                                    card = LoyaltyText::orEmpty(account.hardwareCode)] {
        const auto controller = weak.lock();
        // Nothing to change before the account is known.
        if (controller && !memberCode.isEmpty())
            LoyaltyTasks::startHeld(controller, controller->toHardwareDialog(card, memberCode));
    }, section));
    column->addLayout(cardRow);
    column->addWidget(divider(6, section));
    column->addWidget(infoRow(QStringLiteral("member_code"), memberCode, "memberCode", style, section));
    column->addWidget(infoRow(QStringLiteral("member_discount"), MemberDisplay::discount(account.defaultDiscount),
                              "memberDiscount", style, section));
    auto *depositRow = new QHBoxLayout;
    depositRow->addWidget(infoRow(QStringLiteral("deposit_balance"), MemberDisplay::depositBalance(account.balance),
                                  "depositBalance", style, section), 1);
    // Carries no data of the account: the controller tops up for its own current customer and does
    // nothing without one.
    depositRow->addWidget(roundButton(LoyaltyIcon::dollar, "topUp", [weak] {
        if (const auto controller = weak.lock())
            LoyaltyTasks::startHeld(controller, controller->toRechargePage());
    }, section));
    column->addLayout(depositRow);
    // Unknown points stay blank, so they can be told from a real 0.
    column->addWidget(infoRow(QStringLiteral("points"), account.points ? QString::number(*account.points) : QString(),
                              "points", style, section));
    // A missing list and an empty one are treated alike: no coupon heading appears.
    const QList<CouponInfoDTO> coupons = account.couponList.value_or(QList<CouponInfoDTO>());
    if (!coupons.isEmpty())
        column->addWidget(buildCoupons(coupons));
    return section;
}

QWidget *CustomerContentWidget::buildCoupons(const QList<CouponInfoDTO> &coupons)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("coupons"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 8);
    auto *title = new QLabel(Texts::lookup(QStringLiteral("coupons")), box);
    TextStyleExtension::highlight(AppTextStyle::normalMedium()).applyTo(title);
    column->addWidget(title);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(20);
    const int columns = ScreenUnits::instance()->isMobile() ? 1 : 2;
    // Fills row by row: with two columns the coupon at index 3 lands in row 1, column 1; with one
    // column in row 3, column 0.
    for (qsizetype i = 0; i < coupons.size(); ++i)
        grid->addWidget(new CouponCell(coupons.at(i), box), int(i / columns), int(i % columns));
    column->addLayout(grid);
    return box;
}

// The parameters are taken by value because the coroutine outlives the caller's expression while
// the dialog is open.
QCoro::Task<std::optional<bool>> CustomerContentWidget::show(CustomerItem item,
                                                             std::optional<MemberDetailDTO> memberInfo,
                                                             bool orderSelected)
{
    // The dialog's own controller, removed when it closes; a screen's
    // controller already registered is left as it is.
    const std::type_index type = typeid(LoyaltyController);
    const bool own = !ServiceLocator::find<LoyaltyController>();
    // The factory sets fromDialog before onInit(), which keeps onReady() from loading the customer
    // list for a dialog that shows one known customer.
    if (own)
        ServiceLocator::putLazy<LoyaltyController>([] {
            auto controller = std::make_shared<LoyaltyController>();
            controller->fromDialog = true;
            controller->onInit();
            return controller;
        });
    // Taken before the wait, so that the removal afterwards names the entry registered here and
    // not just the type.
    const quint64 token = own ? ServiceLocator::entryToken(type) : 0;
    CustomerContentArgs args;
    args.currentItem = std::move(item);
    args.memberInfo = std::move(memberInfo);
    args.orderSelected = orderSelected;
    args.fromDialog = true;
    // Its constructor looks the controller up, so the registration above has to come first. The
    // panel is not touched after the wait, when the dialog may have deleted it.
    auto *panel = new CustomerContentWidget(std::move(args));
    const std::any answer = co_await AppDialog::showSystemDialog(panel, AppColorStyle::backgroundNormal());
    if (own) {
        bool removed = false;
        ServiceLocator::removeEntry(type, token, &removed);
    }
    // The pointer form of any_cast gives null instead of throwing when the dialog closed without a
    // bool, so cancel ends in the empty answer below.
    if (const bool *chosen = std::any_cast<bool>(&answer))
        co_return *chosen;
    co_return std::nullopt;
}
