/*
 * Builds the drawer's menu once, in the constructor, from two tables: entries that lead to routes
 * or actions, and switches that change settings. Permission, window size and configuration decide
 * which rows exist, and each row's text key also serves as its object name and as the key its
 * handler branches on. A clicked entry goes through trigger() to run(), a coroutine that closes
 * the drawer and then awaits the callbacks it was given; a switch goes to toggle(), which updates
 * the shared configuration before saving. Callbacks in the actions struct are optional and tested
 * before use.
 */
#include "slider_view.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/main_window.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "data/services/local_storage_service.h"
#include "flavor_service.h"
#include "global_widgets/buttons/app_button.h"
#include "core/responsive.h"
#include "modules/framework/lock/lock_page.h"
#include "modules/framework/login/login_icons.h"
#include "utils/text_tables.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

namespace {

// The key is the text key, the object name and the value run() compares, so a new row also needs a
// branch there. A null function means no permission is needed; desktopOnly drops the row on mobile
// sizes.
struct EntryRow {
    const char *key;
    LoginIcon icon;
    const char *function;
    bool desktopOnly;
};

// The menu's entries; visibility is decided when the menu is built.
constexpr EntryRow entryRows[] = {
    {"home", LoginIcon::home, nullptr, false},
    {"dashboard", LoginIcon::dashboard, "Pos_DailyReportView", true},
    {"orders", LoginIcon::shop, nullptr, false},
    {"invoices", LoginIcon::receipt, nullptr, false},
    {"finalise_takings", LoginIcon::money, "POS_Takings_Edit", true},
    {"customer_list", LoginIcon::groups, nullptr, false},
    {"attendance", LoginIcon::people, nullptr, true},
    {"setting", LoginIcon::settings, nullptr, false},
    {"whatsnew", LoginIcon::info, nullptr, true},
    {"exit", LoginIcon::exit, nullptr, false},
};

// A null name passes at once. A named function fails when no options are registered, so restricted
// rows stay hidden until permissions can be read.
bool permitted(const char *function)
{
    if (!function)
        return true;
    const auto options = ServiceLocator::find<InfrastructureOptions>();
    return options && options->authSettings.inPermission(QString::fromLatin1(function));
}

std::shared_ptr<ConfigXService> config()
{
    return ServiceLocator::find<ConfigXService>();
}

// The avatar in a circle of the light primary colour.
class MenuAvatar : public QWidget {
public:
    explicit MenuAvatar(QWidget *parent)
        : QWidget(parent)
        , m_picture(QStringLiteral(":/assets/images/") + FlavorService::flavor() +
                    QStringLiteral("/avatar.png"))
    {
        // Scales with the screen but never falls below 56 pixels.
        const int side = qMax(56, qRound(ScreenUnits::w(84)));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor light = AppColorStyle::primary();
        light.setAlpha(60);
        painter.setPen(Qt::NoPen);
        painter.setBrush(light);
        painter.drawEllipse(rect());
        // The picture takes 37/42 of the circle: at a width of 84 it is 74 wide, which leaves a
        // ring of 5 on each side.
        const qreal inner = width() * 37.0 / 42.0;
        const QRectF picture((width() - inner) / 2, (height() - inner) / 2, inner, inner);
        // The clip is set after the ring is drawn, so it rounds only the picture.
        QPainterPath clip;
        clip.addEllipse(picture);
        painter.setClipPath(clip);
        painter.drawPixmap(picture.toRect(), m_picture);
    }

private:
    QPixmap m_picture;
};

} // namespace

// The icon travels as an int and is cast back to LoginIcon when painting, so it must hold a value
// of that enum.
SliderMenuItem::SliderMenuItem(QString titleKey, int icon, std::function<void(QString)> action,
                               QWidget *parent)
    : QWidget(parent)
    , m_titleKey(std::move(titleKey))
    , m_icon(icon)
    , m_action(std::move(action))
{
    setObjectName(m_titleKey);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(48);
}

void SliderMenuItem::trigger()
{
    if (m_action)
        m_action(m_titleKey);
}

void SliderMenuItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor dark = AppColorStyle::primary().darker(140);
    paintLoginIcon(painter, static_cast<LoginIcon>(m_icon), QRectF(16, 12, 24, 24), dark);
    const TextStyle style = AppTextStyle::normalSemibold();
    painter.setFont(style.font());
    // A style without a colour of its own falls back to the theme's text colour.
    painter.setPen(style.color.isValid() ? style.color : AppColorStyle::onBackground());
    // The icon ends at x = 40 and the text starts at 56. In a row 265 wide the text gets 201
    // pixels and ends at 257, 8 short of the edge.
    painter.drawText(QRect(56, 0, width() - 64, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     Texts::lookup(m_titleKey));
}

void SliderMenuItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the row cancels the click. The base call still uses this item after
    // trigger(), so an action must not delete it directly.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        trigger();
    QWidget::mouseReleaseEvent(event);
}

// Cycles 1, 2, 3, 4 and back to 1. A stored value above 4 also returns to 1, and 0 moves to 1.
int SliderView::nextDescriptionIndex(int index)
{
    return index >= 4 ? 1 : index + 1;
}

SliderView::SliderView(SliderMenuActions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("sliderView"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#sliderView { background: %1; }")
                      .arg(cssColour(AppColorStyle::backgroundNormal())));
    // Read once here: a later change of window size does not add or remove rows in this view.
    const bool mobile = Responsive::isMobile(ScreenUnits::instance()->windowSize());
    const auto conf = config();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 16, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolled by the finger; a bar would take the narrow drawer's room.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both gestures are grabbed so that a drag with the mouse scrolls just as a finger does; with
    // the bars off, dragging has to work for either.
    QScroller::grabGesture(scroll->viewport(), QScroller::TouchGesture);
    QScroller::grabGesture(scroll->viewport(), QScroller::LeftMouseButtonGesture);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("sliderContent"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("#sliderContent { background: %1; }")
                               .arg(cssColour(AppColorStyle::backgroundNormal())));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);
    column->addSpacing(qRound(ScreenUnits::h(8)));
    column->addWidget(new MenuAvatar(content), 0, Qt::AlignHCenter);
    column->addSpacing(qRound(ScreenUnits::h(16)));
    auto *name = new QLabel(LockScreenWidget::shownName(), content);
    name->setObjectName(QStringLiteral("name"));
    name->setAlignment(Qt::AlignCenter);
    AppTextStyle::h2().applyTo(name);
    column->addWidget(name);
    column->addSpacing(qRound(ScreenUnits::h(16)));

    // The callbacks below hold this guarded pointer instead of a bare one, so a call that comes
    // after the view is gone does nothing.
    QPointer<SliderView> self = this;
    for (const EntryRow &row : entryRows) {
        if (row.desktopOnly && mobile)
            continue;
        if (!permitted(row.function))
            continue;
        // Attendance also depends on the configuration; with none registered the row is left out.
        if (QLatin1String(row.key) == QLatin1String("attendance") &&
            !(conf && conf->attendanceEnabled))
            continue;
        auto *item = new SliderMenuItem(QString::fromLatin1(row.key), int(row.icon),
                                        [self](const QString &key) {
                                            // The returned task is dropped on purpose: a QCoro
                                            // task starts at once and runs on without its handle,
                                            // so nothing here waits for the route to close.
                                            if (self)
                                                self->run(key);
                                        },
                                        content);
        column->addWidget(item);
        // Holds only the rows that passed the filters, in table order; entryKeys() and entry()
        // read this list.
        m_entries << item;
    }

    auto *divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(qMax(8, qRound(ScreenUnits::h(16))));
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(cssColour(AppColorStyle::line())));
    column->addWidget(divider);

    auto *descriptionRow = new QHBoxLayout;
    descriptionRow->setContentsMargins(16, 4, 16, 4);
    AppButtonSettings description;
    // Without registered options the button starts at 1, the same fallback pressDescription()
    // uses.
    const int index = ServiceLocator::find<InfrastructureOptions>()
                          ? ServiceLocator::find<InfrastructureOptions>()
                                ->deviceSettings.descriptionIndex
                          : 1;
    description.text = Texts::lookup(QStringLiteral("description")) + QString::number(index);
    description.height = 40;
    description.padding = {};
    description.radius = ScreenUnits::r(8);
    description.textStyle = AppTextStyle::smallRegular().withColor(Qt::white);
    description.onPressed = [self] {
        if (self)
            self->pressDescription();
    };
    m_description = new AppButton(Buttons::primary, description, content);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    descriptionRow->addWidget(m_description);
    column->addLayout(descriptionRow);

    struct SwitchRow {
        const char *key;
        bool shown;
        bool value;
    };
    // A row that is not shown gets no checkbox at all. Without a configuration the values all read
    // as off, and toggle() then ignores changes.
    const SwitchRow switches[] = {
        {"consolidate", true, conf && conf->allowConsolidate},
        {"show_margin", permitted("Pos_ShowMargin"), conf && conf->orderMarginEnabled},
        {"conversion_order_units", true, conf && conf->orderUnitConversionEnabled},
        {"custom_keyboard_enabled", !mobile, conf && conf->customKeyboardEnabled},
    };
    const TextStyle labelStyle =
        mobile ? AppTextStyle::smallSemibold() : AppTextStyle::miniSemibold();
    for (const SwitchRow &row : switches) {
        if (!row.shown)
            continue;
        auto *line = new QHBoxLayout;
        line->setContentsMargins(16, 0, 12, 0);
        auto *label = new QLabel(Texts::lookup(QString::fromLatin1(row.key)), content);
        labelStyle.applyTo(label);
        label->setWordWrap(true);
        line->addWidget(label, 1);
        auto *toggle = new QCheckBox(content);
        toggle->setObjectName(QString::fromLatin1(row.key));
        // Set before the signal is connected; otherwise showing a stored "on" would count as a
        // change and be saved and announced again.
        toggle->setChecked(row.value);
        toggle->setMinimumSize(44, 40);
        const QString key = QString::fromLatin1(row.key);
        connect(toggle, &QCheckBox::toggled, this, [self, key](bool value) {
            if (self)
                self->toggle(key, value);
        });
        line->addWidget(toggle);
        column->addLayout(line);
        m_switches << toggle;
    }
    // Takes up spare height, so the rows stay together at the top in a tall window.
    column->addStretch();
    // Done once the layout is filled; the scroll area owns the content from here on.
    scroll->setWidget(content);
    outer->addWidget(scroll);
}

QStringList SliderView::entryKeys() const
{
    QStringList keys;
    for (const SliderMenuItem *item : m_entries)
        keys << item->titleKey();
    return keys;
}

// Returns null for an unknown key and also for an entry that was filtered out, so callers must
// check the result.
SliderMenuItem *SliderView::entry(const QString &key) const
{
    for (SliderMenuItem *item : m_entries)
        if (item->titleKey() == key)
            return item;
    return nullptr;
}

QStringList SliderView::switchKeys() const
{
    QStringList keys;
    for (const QCheckBox *toggle : m_switches)
        keys << toggle->objectName();
    return keys;
}

// Matches on the object name, so renaming a checkbox breaks this lookup. A switch that was not
// shown gives null.
QCheckBox *SliderView::switchOf(const QString &key) const
{
    for (QCheckBox *toggle : m_switches)
        if (toggle->objectName() == key)
            return toggle;
    return nullptr;
}

// Moves to the next description and passes the number on. With 4 stored, a press stores 1 in the
// options, relabels the button, tells the listener, saves it and asks for a refresh. With no
// options it counts from 1 and gives 2.
void SliderView::pressDescription()
{
    const auto options = ServiceLocator::find<InfrastructureOptions>();
    const int index = nextDescriptionIndex(options ? options->deviceSettings.descriptionIndex : 1);
    if (options)
        options->deviceSettings.descriptionIndex = index;
    m_description->setLabel(Texts::lookup(QStringLiteral("description")) + QString::number(index));
    if (m_actions.descriptionChanged)
        m_actions.descriptionChanged(index);
    LocalStorageService::setProductDescIndex(index);
    // Comes last, so products redrawn by this call already find the new index in the options.
    if (m_actions.refreshProducts)
        m_actions.refreshProducts();
}

// Without a configuration nothing is changed, saved or announced, though the checkbox itself has
// already flipped.
void SliderView::toggle(const QString &key, bool value)
{
    const auto conf = config();
    if (!conf)
        return;
    // Each switch writes its own key only; the saves are not awaited.
    if (key == QStringLiteral("consolidate")) {
        conf->allowConsolidate = value;
        LocalStorageService::setAllowConsolidate(value);
    } else if (key == QStringLiteral("show_margin")) {
        conf->orderMarginEnabled = value;
        LocalStorageService::setOrderMarginEnabled(value);
    } else if (key == QStringLiteral("conversion_order_units")) {
        conf->orderUnitConversionEnabled = value;
        LocalStorageService::setOrderUnitConversionEnabled(value);
    } else if (key == QStringLiteral("custom_keyboard_enabled")) {
        conf->customKeyboardEnabled = value;
        LocalStorageService::setCustomKeyboardEnabled(value);
    }
    // Called after the configuration is updated, so a listener that reads it sees the new value.
    if (m_actions.switchChanged)
        m_actions.switchChanged(key, value);
}

// The key is taken by value because the coroutine can suspend, and a reference to the caller's
// string could dangle by the time it resumes. After the actions are copied the body uses no member
// of the view, so it can finish even if the view is destroyed during an await; keep new branches
// to locals as well.
QCoro::Task<> SliderView::run(QString key)
{
    // Copied: the drawer's content may be rebuilt while a route is open.
    const SliderMenuActions actions = m_actions;
    // Runs for every key and before any route is opened. For "home" it is the whole effect.
    if (actions.closeDrawer)
        actions.closeDrawer();
    if (key == QStringLiteral("home")) {
        co_return;
    } else if (key == QStringLiteral("dashboard")) {
        if (actions.open)
            co_await actions.open(QStringLiteral("/report"));
        // Waits for the awaited open to finish, so the views are refreshed after the report and
        // not underneath it.
        if (actions.refreshViews)
            actions.refreshViews();
    } else if (key == QStringLiteral("orders")) {
        // Stays empty when there is no holdAndToNamed callback; refundViewModel is called all the
        // same and must accept an empty value.
        std::any order;
        if (actions.holdAndToNamed)
            order = co_await actions.holdAndToNamed(QStringLiteral("/sales"));
        if (actions.refundViewModel)
            actions.refundViewModel(std::move(order));
    } else if (key == QStringLiteral("invoices")) {
        if (actions.holdAndToNamed)
            co_await actions.holdAndToNamed(QStringLiteral("/arneed"));
        // The recall follows the awaited navigation, which keeps the hold and the recall in order.
        if (actions.recallAutoHoldOrder)
            actions.recallAutoHoldOrder();
    } else if (key == QStringLiteral("finalise_takings")) {
        // A missing check counts as no unpaid orders, so the route opens without a question.
        bool unpaid = false;
        if (actions.hasUnPaidOrder)
            unpaid = co_await actions.hasUnPaidOrder();
        if (unpaid) {
            // A missing confirm callback counts as a refusal: with unpaid orders and nobody to
            // ask, the coroutine ends here and the takings stay closed.
            bool yes = false;
            if (actions.confirm)
                yes = co_await actions.confirm(
                    Texts::lookup(QStringLiteral("taking.unpaid_orders.tips")));
            if (!yes)
                co_return;
        }
        if (actions.open)
            co_await actions.open(QStringLiteral("/finalisetakings"));
    } else if (key == QStringLiteral("customer_list")) {
        if (actions.open)
            co_await actions.open(QStringLiteral("/loyalty"));
    } else if (key == QStringLiteral("attendance")) {
        if (actions.open)
            co_await actions.open(QStringLiteral("/attendance"));
    } else if (key == QStringLiteral("setting")) {
        if (actions.open)
            co_await actions.open(QStringLiteral("/configuration"));
        // Settings may change what the views show, so they are refreshed once the awaited open has
        // finished.
        if (actions.refreshViews)
            actions.refreshViews();
    } else if (key == QStringLiteral("whatsnew")) {
        if (actions.open)
            co_await actions.open(QStringLiteral("/whatsnew"));
    } else if (key == QStringLiteral("exit")) {
        if (actions.exit)
            actions.exit();
    }
}
