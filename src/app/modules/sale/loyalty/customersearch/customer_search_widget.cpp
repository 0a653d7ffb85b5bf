#include "customer_search_widget.h"

#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "modules/sale/loyalty/held_task.h"
#include "modules/sale/loyalty/touch_scroll.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "flavor_service.h"
#include "global_widgets/barcode_keyboard_listener.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/framework/login/login_icons.h"
#include "modules/sale/loyalty/customer/loyalty_icons.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScroller>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace customer_search {

using Filter = CustomerSearchController::Filter;

QLabel *iconLabel(LoyaltyIcon icon, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(loyaltyIcon(icon, 14, AppColorStyle::hint()).pixmap(14, 14));
    return label;
}

// One customer: name and identity code (and the member mark) above the
// mobile and the e-mail; a tap chooses it. The chosen row is highlighted.
class CustomerRow : public QWidget {
public:
    CustomerRow(const CustomerItem *item, bool selected, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_selected(selected)
        , m_onTap(std::move(onTap))
    {
        setMinimumHeight(56);
        setCursor(Qt::PointingHandCursor);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(2);
        // A row beyond the list is drawn empty.
        if (!item)
            return;
        auto *first = new QHBoxLayout;
        first->setSpacing(8);
        auto *name = new QLabel(item->customerName.value_or(QString()), this);
        name->setObjectName(QStringLiteral("name"));
        TextStyleExtension::highlight(AppTextStyle::normalSemibold()).applyTo(name);
        first->addWidget(name);
        auto *code = new QLabel(item->identityCode.value_or(QString()), this);
        code->setObjectName(QStringLiteral("identity"));
        AppTextStyle::smallRegular().withColor(AppColorStyle::hint()).applyTo(code);
        first->addWidget(code);
        if (!item->memberCode.value_or(QString()).isEmpty()) {
            auto *mark = new QLabel(this);
            mark->setObjectName(QStringLiteral("memberMark"));
            mark->setPixmap(QPixmap(QStringLiteral(":/assets/images/") + FlavorService::flavor() +
                                    QStringLiteral("/icon_member.png"))
                                .scaled(14, 14, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            first->addWidget(mark);
        }
        first->addStretch(1);
        column->addLayout(first);
        auto *second = new QHBoxLayout;
        second->setSpacing(4);
        const QString mobile = item->mobile.value_or(QString());
        const QString email = item->email.value_or(QString());
        for (const auto &[text, icon, objectName] :
             {std::tuple{mobile, LoyaltyIcon::phone, "detail"}, std::tuple{email, LoyaltyIcon::mail, "email"}}) {
            if (text.isEmpty())
                continue;
            if (second->count() > 0)
                second->addSpacing(16);
            second->addWidget(iconLabel(icon, this));
            auto *value = new QLabel(text, this);
            value->setObjectName(QString::fromLatin1(objectName));
            AppTextStyle::smallRegular().withColor(AppColorStyle::hint()).applyTo(value);
            second->addWidget(value);
        }
        second->addStretch(1);
        column->addLayout(second);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_selected)
            p.fillRect(rect(), AppColorStyle::backgroundHighlight());
        p.setPen(QPen(AppColorStyle::line(), 1));
        p.drawLine(0, height() - 1, width(), height() - 1);
    }

private:
    bool m_selected;
    std::function<void()> m_onTap;
};

} // namespace customer_search
} // namespace

using namespace customer_search;

CustomerSearchWidget::CustomerSearchWidget(std::shared_ptr<CustomerSearchController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller ? std::move(controller) : std::make_shared<CustomerSearchController>())
{
    setObjectName(QStringLiteral("CustomerSearchWidget"));
    const QSize window = ScreenUnits::instance()->windowSize();
    const bool mobile = ScreenUnits::instance()->isMobile();
    setFixedSize(window.width() * (mobile ? 95 : 40) / 100, window.height() * (mobile ? 60 : 50) / 100);
    QPointer<CustomerSearchWidget> self(this);
    m_controller->closeWith = [self](CustomerItem item) {
        if (self)
            DialogHandle::of(self).close(item);
    };

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(Texts::lookup(QStringLiteral("search_customer")), content);
    title->setObjectName(QStringLiteral("title"));
    AppTextStyle::largeSemibold().applyTo(title);
    titleRow->addWidget(title, 1);
    auto *close = new LoginIconButton(LoginIcon::close, 22, AppColorStyle::highlight(), content);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QAbstractButton::clicked, this, [this] { DialogHandle::of(this).close(); });
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    const std::weak_ptr<CustomerSearchController> weak = m_controller;
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("clearSearch"));
    m_clear->setIcon(loyaltyIcon(LoyaltyIcon::clear, 18, AppColorStyle::hint()));
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    GenericTextfieldSettings field;
    field.hintText = m_controller->getSearchHint();
    field.icon = loyaltyIcon(LoyaltyIcon::search, 18, AppColorStyle::hint());
    field.suffix = m_clear;
    field.onChanged = [weak](const QString &text) {
        if (const auto c = weak.lock())
            c->setSearchText(text);
    };
    field.onSubmitted = [weak](const QString &text) {
        if (const auto c = weak.lock())
            LoyaltyTasks::startHeld(c, c->onSubmitted(text));
    };
    const bool onScreenKeyboard = configXService().customKeyboardEnabled;
    m_search = new AppInputField(onScreenKeyboard ? InputFields::customAlpha : InputFields::text, field, content);
    m_search->setObjectName(QStringLiteral("customerSearchField"));
    m_search->setFixedHeight(50);
    column->addWidget(m_search);
    connect(m_clear, &QToolButton::clicked, this, [this] { m_search->edit()->clear(); });

    m_filterRow = new QHBoxLayout;
    m_filterRow->setSpacing(8);
    m_filterRow->addStretch(1);
    auto *filterLabel = new QLabel(Texts::lookup(QStringLiteral("filter")), content);
    AppTextStyle::smallRegular().applyTo(filterLabel);
    m_filterRow->addWidget(filterLabel);
    column->addLayout(m_filterRow);

    m_divider = new QWidget(content);
    m_divider->setFixedHeight(1);
    m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColour(AppColorStyle::line())));
    column->addWidget(m_divider);
    QScrollArea *scroller = LoyaltyWidgets::touchScrollArea(content);
    auto *inner = new QWidget;
    inner->setStyleSheet(QStringLiteral("background: transparent;"));
    m_list = new QVBoxLayout(inner);
    m_list->setContentsMargins(0, 0, 8, 0);
    m_list->setSpacing(0);
    m_list->addStretch(1);
    scroller->setWidget(inner);
    m_scroller = scroller;
    column->addWidget(scroller, 1);

    auto *listener = new BarcodeKeyboardListener(content, [weak](const QString &code) {
        if (const auto c = weak.lock())
            LoyaltyTasks::startHeld(c, c->onScanned(code));
    }, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(listener);

    CustomerSearchState &state = m_controller->state;
    const auto redrawRows = [this] { showRows(); };
    m_watches.push_back(state.customerList.addNotifier(redrawRows));
    m_watches.push_back(state.resultCount.addNotifier(redrawRows));
    m_watches.push_back(state.selectedIndex.addNotifier(redrawRows));
    const auto redrawFilters = [this] { restyleFilters(); };
    m_watches.push_back(state.byName.addNotifier(redrawFilters));
    m_watches.push_back(state.byMobile.addNotifier(redrawFilters));
    m_watches.push_back(state.byEmail.addNotifier(redrawFilters));
    m_watches.push_back(state.hasSearchText.addNotifier([this] { m_clear->setVisible(m_controller->state.hasSearchText.value()); }));
    m_clear->setVisible(false);
    restyleFilters();
    showRows();
    m_controller->onInit();
    m_controller->onReady();
}

CustomerSearchWidget::~CustomerSearchWidget()
{
    m_controller->closeWith = nullptr;
    m_controller->onClose();
}

AppButton *CustomerSearchWidget::filterButton(CustomerSearchController::Filter filter) const
{
    return m_filters[int(filter)];
}

void CustomerSearchWidget::restyleFilters()
{
    const CustomerSearchState &state = m_controller->state;
    const struct {
        Filter filter;
        const char *key;
        bool on;
    } filters[] = {{Filter::name, "name_or_id", state.byName.value()},
                   {Filter::mobile, "mobile", state.byMobile.value()},
                   {Filter::email, "email", state.byEmail.value()}};
    const std::weak_ptr<CustomerSearchController> weak = m_controller;
    for (const auto &f : filters) {
        AppButton *&button = m_filters[int(f.filter)];
        const int at = button ? m_filterRow->indexOf(button) : m_filterRow->count();
        if (button) {
            button->hide();
            button->deleteLater();
        }
        AppButtonSettings settings;
        settings.text = Texts::lookup(QString::fromLatin1(f.key));
        // Taller than the design's 30: a finger needs the room.
        settings.height = 36;
        settings.padding = QMargins(12, 0, 12, 0);
        settings.onPressed = [weak, filter = f.filter] {
            if (const auto c = weak.lock())
                LoyaltyTasks::startHeld(c, c->toggleFilter(filter));
        };
        button = new AppButton(f.on ? Buttons::primary : Buttons::thirdly, settings);
        button->setObjectName(QStringLiteral("filter_") + QString::fromLatin1(f.key));
        m_filterRow->insertWidget(at, button);
    }
    if (m_search)
        m_search->edit()->setPlaceholderText(m_controller->getSearchHint());
}

void CustomerSearchWidget::showRows()
{
    for (QWidget *row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    const CustomerSearchState &state = m_controller->state;
    const QList<CustomerItem> items = state.customerList.value();
    const int count = state.resultCount.value();
    const std::weak_ptr<CustomerSearchController> weak = m_controller;
    for (int i = 0; i < count; ++i) {
        auto *row = new CustomerRow(i < items.size() ? &items.at(i) : nullptr, i == state.selectedIndex.value(), [weak, i] {
            if (const auto c = weak.lock())
                LoyaltyTasks::startHeld(c, c->onRowTapped(i));
        }, m_list->parentWidget());
        row->setObjectName(QStringLiteral("customerRow%1").arg(i));
        m_list->insertWidget(i, row);
        m_rows.append(row);
    }
    m_divider->setVisible(count > 0);
    m_scroller->setVisible(count > 0);
}

QCoro::Task<std::optional<CustomerItem>> CustomerSearchWidget::show()
{
    auto *dialog = new CustomerSearchWidget;
    const std::any answer = co_await AppDialog::showSystemDialog(dialog, AppColorStyle::backgroundNormal());
    if (const auto *item = std::any_cast<CustomerItem>(&answer))
        co_return *item;
    co_return std::nullopt;
}
