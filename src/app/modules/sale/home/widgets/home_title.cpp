/*
 * Builds the title bars of the sales screen, a wide one and a phone one, both showing the
 * signed-in name, a clock and the connectivity. A tap on the name asks the controller to lock. The
 * wide bar adds the menu switch, the warehouse button and the product search, and it moves the
 * clock below the name when the row is too narrow. State changes arrive through notifiers held as
 * members; those that can change the room taken up end in placeClock(). The wide bar also filters
 * the application's events, to return the focus to the scanner after a click outside the search
 * field.
 */
#include "home_title.h"
#include "menu_type_switch.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/keyboard_pressed_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/connectivity_widget.h"
#include "global_widgets/buttons/status_widgets.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/widgets/product_search_field.h"
#include "modules/sale/home/widgets/push_data_progress_widget.h"
#include "core/guarded_zone.h"
#include "config/infrastructure_options.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace home_title {

// Translates the network layer's kind into the one the connectivity widget draws. The switch has
// no default, so a compiler that checks enum switches can point out a kind added later; a value
// not listed falls through to none.
ConnectionKind shownKind(NetWorkUtils::ConnectionKind kind)
{
    switch (kind) {
    case NetWorkUtils::ConnectionKind::wifi: return ConnectionKind::wifi;
    case NetWorkUtils::ConnectionKind::mobile: return ConnectionKind::mobile;
    case NetWorkUtils::ConnectionKind::ethernet: return ConnectionKind::ethernet;
    case NetWorkUtils::ConnectionKind::bluetooth: return ConnectionKind::bluetooth;
    case NetWorkUtils::ConnectionKind::vpn: return ConnectionKind::vpn;
    case NetWorkUtils::ConnectionKind::other: return ConnectionKind::other;
    case NetWorkUtils::ConnectionKind::none: break;
    }
    return ConnectionKind::none;
}

// Three dots in a row, at least a finger wide.
class MoreButton : public QAbstractButton {
public:
    explicit MoreButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFixedSize(48, 48);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColorStyle::onBackground());
        // The centre of the 48 pixel square is the whole pixel (23, 23), so the dots sit at x 16,
        // 23 and 30, each 5 wide with 2 between them.
        const QPointF c = rect().center();
        for (int i = -1; i <= 1; ++i)
            p.drawEllipse(c + QPointF(i * 7.0, 0), 2.5, 2.5);
    }
};

} // namespace home_title
} // namespace

using namespace home_title;

HomeNameLabel::HomeNameLabel(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("homeName"));
    setProperty("takesTaps", true);
    setCursor(Qt::PointingHandCursor);
    // The name is read once, at construction.
    setText(signedInName());
}

QSize HomeNameLabel::minimumSizeHint() const
{
    // An empty name still takes a tap; a long one keeps its letters.
    const QSize hint = QLabel::minimumSizeHint();
    // An empty name with a hint of 0 by 20 becomes 48 by 24.
    return {qMax(48, hint.width()), qMax(24, hint.height())};
}

// The person's name comes first. An empty one counts as missing and gives way to the user name;
// with neither set the result is an empty string.
QString HomeNameLabel::signedInName()
{
    const InfrastructureAuthSettings &auth = infraOptions().authSettings;
    const QString person = auth.personName.value_or(QString());
    if (!person.isEmpty())
        return person;
    return auth.userName.value_or(QString());
}

// Only a left release inside the label counts, so sliding off before letting go cancels the tap.
void HomeNameLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

// Shared by both title bars, so the lock takes the same controller path as the other order
// buttons.
void lockFromTitle(HomeController *controller)
{
    if (controller)
        GuardedZone::start(controller->onActionButtonPress(HomeController::OrderButtonActions::lock));
}

HomeTitle::HomeTitle(HomeController *controller, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("homeTitle"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(12);

    // The name with the clock and connectivity beside it, or below it when
    // the row is short of room.
    m_who = new QWidget(this);
    // A grid, because placeClock() moves the clock row between cell (0, 1) beside the name and
    // cell (1, 0) below it.
    auto *who = new QGridLayout(m_who);
    who->setContentsMargins(0, 0, 0, 0);
    who->setHorizontalSpacing(12);
    who->setVerticalSpacing(0);
    m_name = new HomeNameLabel(m_who);
    AppTextStyle::h2().applyTo(m_name);
    connect(m_name, &HomeNameLabel::tapped, this, [this] { lockFromTitle(m_controller); });
    who->addWidget(m_name, 0, 0);
    m_clockRow = new QWidget(m_who);
    auto *clockRow = new QHBoxLayout(m_clockRow);
    clockRow->setContentsMargins(0, 0, 0, 0);
    clockRow->setSpacing(12);
    auto *clock = new CurrentTimeWidget(AppTextStyle::normalRegular(), false, {}, m_clockRow);
    clock->setObjectName(QStringLiteral("homeClock"));
    clockRow->addWidget(clock);
    m_clock = clock;
    m_connectivity = new ConnectivityWidget(
        controller ? shownKind(controller->state.connectivity.value()) : ConnectionKind::none, m_clockRow);
    clockRow->addWidget(m_connectivity);
    who->addWidget(m_clockRow, 0, 1);
    row->addWidget(m_who);
    row->addStretch(0);

    // Custom-menu desktop: the switch shows itself while the menu is enabled.
    m_switch = new MenuTypeSwitch(controller, actions.switchMenuType, this);
    row->addWidget(m_switch);

    AppButtonSettings warehouse;
    warehouse.textStyle = AppTextStyle::smallRegular();
    warehouse.padding = QMargins(12, 0, 12, 0);
    warehouse.height = 40;
    // The actions were passed by value, so this callback can be moved out of them; it must not be
    // read from there afterwards.
    warehouse.onPressed = std::move(actions.selectWarehouse);
    m_warehouse = new AppButton(Buttons::action, warehouse, this);
    m_warehouse->setObjectName(QStringLiteral("warehouse"));
    row->addWidget(m_warehouse);

    // The title bar is 56 high; the field's own padding would cut its text.
    m_search = productSearchField(controller, QMargins(qRound(ScreenUnits::w(12)), 4, qRound(ScreenUnits::w(12)), 4),
                                  [this](const QString &text) { submitSearch(text); }, this);
    m_search->setObjectName(QStringLiteral("searchProduct"));
    // The same filter is later installed on the application as well; eventFilter() leaves out
    // releases on the field itself.
    m_search->edit()->installEventFilter(this);
    // The field gives way first when the title runs short of room.
    m_search->setMinimumWidth(96);
    m_search->setMaximumWidth(qRound(ScreenUnits::w(260)));
    m_search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_search, 1, Qt::AlignVCenter);

    if (controller) {
        HomeState &state = controller->state;
        m_notifiers.push_back(state.warehouseName.addNotifier([this] { showWarehouse(); }));
        m_notifiers.push_back(state.connectivity.addNotifier([this] {
            if (m_controller)
                m_connectivity->setKind(shownKind(m_controller->state.connectivity.value()));
        }));
        m_notifiers.push_back(state.customMenuEnabled.addNotifier([this] { showMenuSwitch(); }));
        // The field is written only when its text differs. setText() puts the cursor at the end,
        // which would disturb someone typing in the middle, and the test also stops an echo
        // between the field and the state.
        m_notifiers.push_back(state.searchText.addNotifier([this] {
            const QString text = m_controller->state.searchText.value();
            if (m_search->edit()->text() != text)
                m_search->edit()->setText(text);
        }));
        m_notifiers.push_back(state.showCustomMenu.addNotifier([this] { showMenuSwitch(); }));
    }
    // Both calls end in placeClock(), which reads the name, clock, connectivity, switch, warehouse
    // and search widgets, so they have to come after all of these are made.
    showWarehouse();
    showMenuSwitch();
    // Installed last because the filter uses m_search for releases anywhere in the application.
    qApp->installEventFilter(this);
}

// Without a name the button invites a choice. The label's length changes the button's width, so
// the clock's place is worked out again.
void HomeTitle::showWarehouse()
{
    const QString name = m_controller ? m_controller->state.warehouseName.value() : QString();
    m_warehouse->setLabel(name.isEmpty() ? Texts::lookup(QStringLiteral("select_warehouses_title"))
                                         : name);
    placeClock();
}

// The search field makes way while the custom menu is on show; with the menu enabled but not
// shown, it stays.
void HomeTitle::showMenuSwitch()
{
    const bool shown = m_controller && m_controller->state.customMenuEnabled.value()
                       && m_controller->state.showCustomMenu.value();
    m_search->setVisible(!shown);
    placeClock();
}

// Adds up what the row needs and compares it with the bar's width. With margins of 8 and 8, a
// warehouse button of 120, the search at 96, gaps of 12, a name of 100 and a clock row of 236, and
// no switch, the need is 604: at 603 the clock goes below, at 604 it stays beside the name.
void HomeTitle::placeClock()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    const int gap = row->spacing();
    // The clock's widest time, so that its ticking never moves it.
    const int clock = qMax(m_clock->sizeHint().width(),
                           m_clock->fontMetrics().horizontalAdvance(QStringLiteral("Wed 30/12/2026 23:59:59")));
    const int clockRow = clock + 12 + m_connectivity->sizeHint().width();
    int others = row->contentsMargins().left() + row->contentsMargins().right() + gap
                 + m_warehouse->sizeHint().width();
    // isHidden() tells whether the widget itself was hidden, so it works before the window is
    // shown, when isVisible() would be false for every child.
    if (!m_switch->isHidden())
        others += gap + m_switch->sizeHint().width();
    if (!m_search->isHidden())
        others += gap + m_search->minimumWidth();
    const bool below = width() < others + m_name->sizeHint().width() + 12 + clockRow;
    auto *who = static_cast<QGridLayout *>(m_who->layout());
    const int at = who->indexOf(m_clockRow);
    int line = 0, column = 0, lines = 0, columns = 0;
    who->getItemPosition(at, &line, &column, &lines, &columns);
    // Row 1 is the place below the name. When the clock already stands where it should, nothing is
    // touched, which spares a new layout on every resize.
    if ((line == 1) == below)
        return;
    // The clock row is taken out of its old cell before it goes into the new one, so the grid
    // never holds it twice.
    who->removeWidget(m_clockRow);
    who->addWidget(m_clockRow, below ? 1 : 0, below ? 0 : 1, Qt::AlignLeft);
}

// The field gives up the focus before the search starts.
void HomeTitle::submitSearch(const QString &text)
{
    m_search->edit()->clearFocus();
    searchProducts(m_controller, text);
}

// The field lets go first; the controller is then asked to give the focus to the scanner.
void HomeTitle::giveFocusBack()
{
    m_search->edit()->clearFocus();
    if (m_controller)
        m_controller->requestScannerFocusNode();
}

bool HomeTitle::eventFilter(QObject *watched, QEvent *event)
{
    // A release outside the search field while it has the focus hands the
    // focus back to the scanner.
    if (event->type() == QEvent::MouseButtonRelease && m_search->edit()->hasFocus()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // The target may be no widget at all, since the filter sees other objects too. Windows
        // themselves, the search field with its children, and widgets in other windows such as
        // dialogs leave the focus alone.
        if (widget && widget->isWindow() == false && widget != m_search->edit()
            && !m_search->isAncestorOf(widget) && widget->window() == window())
            giveFocusBack();
    }
    // The base class returns false, so the release still reaches the widget that was clicked.
    return QWidget::eventFilter(watched, event);
}

MobileHomeTitle::MobileHomeTitle(HomeController *controller, std::function<void()> selectMore,
                                 QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("mobileHomeTitle"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    m_name = new HomeNameLabel(this);
    AppTextStyle::h2().applyTo(m_name);
    connect(m_name, &HomeNameLabel::tapped, this, [this] { lockFromTitle(m_controller); });
    column->addWidget(m_name);
    auto *under = new QHBoxLayout;
    under->setSpacing(8);
    auto *clock = new CurrentTimeWidget(AppTextStyle::smallRegular(), false, {}, this);
    clock->setObjectName(QStringLiteral("homeClock"));
    under->addWidget(clock);
    m_connectivity = new ConnectivityWidget(
        controller ? shownKind(controller->state.connectivity.value()) : ConnectionKind::none, this);
    under->addWidget(m_connectivity);
    under->addStretch(1);
    column->addLayout(under);
    row->addLayout(column, 1);
    auto *more = new MoreButton(this);
    more->setObjectName(QStringLiteral("homeMore"));
    // The callback may be empty, so it is tested at the press.
    connect(more, &QAbstractButton::clicked, this, [selectMore = std::move(selectMore)] {
        if (selectMore)
            selectMore();
    });
    m_more = more;
    row->addWidget(more);
    // The upload progress joins the row only when placed() says so; m_upload is assigned in that
    // case alone.
    if (PushDataProgressWidget::placed()) {
        m_upload = new PushDataProgressWidget(this);
        row->addWidget(m_upload);
    }
    // The widget got its first kind in its constructor call above; this notifier only follows
    // later changes.
    if (controller)
        m_connectivityNotifier = controller->state.connectivity.addNotifier([this] {
            if (m_controller)
                m_connectivity->setKind(shownKind(m_controller->state.connectivity.value()));
        });
}

// width() already holds the new size at this point, so placeClock() decides on the current room.
void HomeTitle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeClock();
}
