/*
 * Shows the listed orders with a search bar and a filter popup, all tied to the controller. Input
 * goes one way: the fields write search text, dates, prices and payment method into the
 * controller, and a fetch is started by submitting the search, by the search button or from the
 * popup. Results come back through property notifiers: a new order list or count reloads the
 * model, a new selected index repaints its rows, and the delegate reads the same order list by row
 * number. A tap leaves through onRowTapped, so the selection is not changed here.
 */
#include "orders_widget.h"

#include "core/guarded_zone.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/date_field/date_field.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/popup/popup_window.h"
#include "modules/sale/salesorder/order_listing.h"
#include "modules/sale/salesorder/sales_order_controller.h"
#include "modules/sale/salesorder/widgets/state_badge.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Unscaled width of the customer column. The rows and the column header both pass it through
// ScreenUnits::w, which keeps the two in line.
constexpr qreal kCustomerWidth = 160;

// Column boxes of a wide row: customer fixed, order two shares, then one
// share each for date, total and status.
QList<QRect> columns(const QRect &row)
{
    // The 32 is the 16 pixel margin on both sides. With a scaled customer width of 160, a row of
    // 832 leaves 640, so a share is 128 and the order column gets 256. The division drops up to 4
    // pixels, which stay free at the right, and a row too narrow for the customer gives shares of
    // 0 instead of negative ones.
    const int customer = qRound(ScreenUnits::w(kCustomerWidth));
    const int share = qMax(0, (row.width() - customer - 32) / 5);
    QList<QRect> boxes;
    int x = row.left() + 16;
    boxes.append(QRect(x, row.top(), customer, row.height()));
    x += customer;
    boxes.append(QRect(x, row.top(), share * 2, row.height()));
    x += share * 2;
    for (int i = 0; i < 3; ++i) {
        boxes.append(QRect(x, row.top(), share, row.height()));
        x += share;
    }
    return boxes;
}

QString money(const std::optional<JsonNumber> &value)
{
    return NumberDisplay::toMoneyString(JsonNumbers::toDouble(value));
}

} // namespace

// Keeps references to the two properties, not copies, so their owner must live as long as the
// model is in use. The model starts with no rows until reload() is called.
SalesOrderListModel::SalesOrderListModel(const QProperty<QList<SalesOrderMainDTO>> &orders,
                                         const QProperty<int> &count, QObject *parent)
    : QAbstractListModel(parent)
    , m_orders(orders)
    , m_count(count)
{
}

int SalesOrderListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent gets 0. The count is the one stored by
    // reload(), so the view never sees it change outside a model reset.
    return parent.isValid() ? 0 : m_rows;
}

QVariant SalesOrderListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const QList<SalesOrderMainDTO> &orders = m_orders.value();
    // The order list can already be shorter than m_rows between a change of the property and the
    // reload that follows it.
    if (index.row() >= orders.size())
        return {};
    return orders.at(index.row()).orderCode.value_or(QString());
}

void SalesOrderListModel::reload()
{
    beginResetModel();
    // The list and the count change one after the other, so the smaller of them is taken: 10
    // orders with a count of 7 give 7 rows, and a count of 12 with the same list gives 10.
    m_rows = qMin(m_count.value(), int(m_orders.value().size()));
    endResetModel();
}

void SalesOrderListModel::selectionMoved()
{
    // The model does not know which row was selected before, so the whole range is reported as
    // changed. With no rows there is no valid index to report.
    if (m_rows > 0)
        emit dataChanged(index(0), index(m_rows - 1));
}

// Holds a plain pointer to the controller; the widget that creates the delegate keeps the
// controller alive through its shared pointer.
SalesOrderRowDelegate::SalesOrderRowDelegate(SalesOrderController *controller, bool mobile, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_controller(controller)
    , m_mobile(mobile)
{
}

QSize SalesOrderRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The rows take the list's width: a wider hint would scroll sideways.
    return QSize(1, m_mobile ? 72 : 52);
}

void SalesOrderRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const QList<SalesOrderMainDTO> &orders = m_controller->state.orders.value();
    // Guards the direct access by row number below, as the paint can come while the list is
    // shorter than the model's row count.
    if (index.row() >= orders.size())
        return;
    const SalesOrderMainDTO &order = orders.at(index.row());
    // Pen and font are changed below and the painter is shared by the rows, so both ways out, the
    // phone card and the wide row, have to restore it.
    painter->save();
    const QRect row = option.rect;
    // The highlight comes from the controller's selected index, since the view's own selection is
    // switched off.
    OrderListing::paintRowFrame(*painter, option, index.row() == m_controller->state.selectedIndex.value());
    const QFont font = painter->font();
    const QString customer = order.cusName.value_or(QString());
    const QString code = order.orderCode.value_or(QString());
    // Keeps the first ten characters, so a text of the form yyyy-MM-dd hh:mm is drawn as
    // yyyy-MM-dd.
    const QString date = order.billDate.value_or(QString()).left(10);
    const QString total = money(order.totalFAmount);
    if (m_mobile) {
        // A row of 72 leaves 56 after the margins, hence two lines of 28. The upper one gives 80
        // pixels on the right to the badge, which is 70 wide; the lower one keeps 120 for the
        // total.
        const QRect inner = row.adjusted(16, 8, -16, -8);
        const int half = inner.height() / 2;
        const QRect top(inner.left(), inner.top(), inner.width(), half);
        const QRect bottom(inner.left(), inner.top() + half, inner.width(), half);
        QFont bold = font;
        bold.setWeight(QFont::DemiBold);
        painter->setFont(bold);
        painter->drawText(top.adjusted(0, 0, -80, 0), Qt::AlignLeft | Qt::AlignVCenter, code);
        SalesStateBadge::paint(*painter, QRect(top.right() - 70, top.top(), 70, top.height()), order.isPaid());
        // Back to the font the painter came with, before fontMetrics() measures the second line;
        // measured in bold, the text would be cut at the wrong place.
        painter->setFont(font);
        painter->setPen(AppColorStyle::hint());
        painter->drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(customer + QStringLiteral("  ") + date, Qt::ElideRight,
                                                            bottom.width() - 120));
        painter->setPen(AppColorStyle::onBackground());
        painter->drawText(bottom, Qt::AlignRight | Qt::AlignVCenter, total);
        painter->restore();
        return;
    }
    const QList<QRect> boxes = columns(row);
    // The name may wrap onto two lines, so it is elided to twice the usable width: a box of 160
    // has 152 usable pixels, and 160 * 2 - 16 is 304.
    painter->drawText(boxes.at(0).adjusted(0, 2, -8, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                      painter->fontMetrics().elidedText(customer, Qt::ElideRight, boxes.at(0).width() * 2 - 16));
    painter->drawText(boxes.at(1), Qt::AlignLeft | Qt::AlignVCenter, code);
    painter->drawText(boxes.at(2), Qt::AlignCenter, date);
    painter->drawText(boxes.at(3), Qt::AlignCenter, total);
    SalesStateBadge::paint(*painter, boxes.at(4), order.isPaid());
    painter->restore();
}

// Builds the bar, the header and the list, then subscribes to the state. The callbacks hold the
// controller as a plain pointer, kept valid by m_controller, while those that reach back into the
// widget go through a QPointer.
OrdersWidget::OrdersWidget(std::shared_ptr<SalesOrderController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("ordersWidget"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    SalesOrderController *c = m_controller.get();
    QPointer<OrdersWidget> self(this);

    GenericTextfieldSettings search;
    search.hintText = Texts::lookup(QStringLiteral("order_search_hint"));
    search.initialText = c->searchText;
    // Each edit is stored at once but fetches nothing, so the search button finds the current text
    // without asking the field.
    search.onChanged = [c](const QString &text) { c->searchText = text; };
    search.onSubmitted = [c](const QString &) { GuardedZone::start(c->fetchData()); };
    m_search = new AppInputField(InputFields::text, search);
    m_search->setObjectName(QStringLiteral("orderSearch"));

    const auto dateField = [c](bool start) {
        AppDateFieldSettings settings;
        settings.value = start ? c->state.startDate.value() : c->state.endDate.value();
        settings.width = OrderListing::dateFieldWidth();
        settings.onChanged = [c, start](const QDateTime &picked) {
            // Writing the property triggers the notifier that sets the field again. QProperty does
            // not notify for an equal value, so a date reported back unchanged ends there.
            QProperty<QDateTime> &date = start ? c->state.startDate : c->state.endDate;
            date = picked;
        };
        auto *field = new AppDateField(settings);
        field->setObjectName(start ? QStringLiteral("startDate") : QStringLiteral("endDate"));
        return field;
    };
    AppDateField *startField = dateField(true);
    AppDateField *endField = dateField(false);
    // A picked date takes effect at the next listing; the fields show the state.
    m_startChanged = c->state.startDate.addNotifier([c, startField = QPointer<AppDateField>(startField)] {
        if (startField)
            startField->setValue(c->state.startDate.value());
    });
    m_endChanged = c->state.endDate.addNotifier([c, endField = QPointer<AppDateField>(endField)] {
        if (endField)
            endField->setValue(c->state.endDate.value());
    });

    AppButtonSettings searching;
    searching.text = Texts::lookup(QStringLiteral("search"));
    searching.height = mobile ? 36 : 44;
    searching.width = mobile ? 64 : 110;
    searching.radius = 8;
    searching.onPressed = [c] { GuardedZone::start(c->fetchData()); };
    m_searchButton = new AppButton(Buttons::primary, searching);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));

    PopupWindowSettings popup;
    popup.windowBuilder = [self](QVariantAnimation *) -> QWidget * {
        return self ? self->buildFilterPopup() : new QWidget;
    };
    // The horizontal shift follows the widths set in buildFilterPopup: 300 less 30 on the phone,
    // w(400) less 40 otherwise. A change of the panel width has to be made here too.
    const QPointF offset = mobile ? QPointF(-270, 50) : QPointF(-ScreenUnits::w(400) + 40, 50);
    auto *filter = new PopupWindowButton(new SalesFilterPopupWindowBtn, offset, popup);
    filter->setObjectName(QStringLiteral("filterButton"));
    m_filter = filter;

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("ordersBar"));
    auto *barColumn = new QVBoxLayout(bar);
    barColumn->setContentsMargins(mobile ? 8 : 16, 12, mobile ? 8 : 16, 12);
    barColumn->setSpacing(8);
    auto *dates = new QHBoxLayout;
    dates->setSpacing(mobile ? 4 : 8);
    // On the phone the search field gets a line of its own above the dates; on a wide screen it
    // shares their line and takes the spare width.
    if (mobile) {
        barColumn->addWidget(m_search);
    } else {
        dates->addWidget(m_search, 1);
    }
    dates->addWidget(startField);
    dates->addWidget(new QLabel(QStringLiteral("-")));
    dates->addWidget(endField);
    if (mobile)
        dates->addStretch(1);
    dates->addWidget(m_searchButton);
    dates->addWidget(filter);
    barColumn->addLayout(dates);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    // The phone card has no columns, so it gets no header. The margins of 16, the zero spacing,
    // the fixed first column and the stretches 2, 1, 1, 1 repeat the geometry of columns();
    // changing one side alone moves the titles off their values.
    if (!mobile) {
        auto *header = new QWidget;
        header->setObjectName(QStringLiteral("ordersHeader"));
        auto *headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(16, 6, 16, 6);
        headerRow->setSpacing(0);
        const auto title = [](const char *key, Qt::Alignment align) {
            auto *label = new QLabel(Texts::lookup(QString::fromLatin1(key)));
            label->setAlignment(align | Qt::AlignVCenter);
            AppTextStyle::smallMedium().withColor(AppColorStyle::hint()).applyTo(label);
            return label;
        };
        QLabel *customer = title("customer_name", Qt::AlignLeft);
        customer->setFixedWidth(qRound(ScreenUnits::w(kCustomerWidth)));
        headerRow->addWidget(customer);
        headerRow->addWidget(title("order_code", Qt::AlignLeft), 2);
        headerRow->addWidget(title("order_date", Qt::AlignCenter), 1);
        headerRow->addWidget(title("total", Qt::AlignCenter), 1);
        headerRow->addWidget(title("pay_status", Qt::AlignCenter), 1);
        column->addWidget(header);
    }
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(AppColorStyle::line().name()));
    column->addWidget(divider);

    m_model = new SalesOrderListModel(c->state.orders, c->state.orderCount, this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("ordersList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SalesOrderRowDelegate(c, mobile, m_list));
    // Lets the view measure one row for all of them. This holds because sizeHint() depends on the
    // phone flag and not on the order.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the rows out again when the list is resized, so that they follow the new width.
    m_list->setResizeMode(QListView::Adjust);
    m_list->viewport()->setAutoFillBackground(false);
    column->addWidget(m_list, 1);
    connect(m_list, &QListView::clicked, this, [self](const QModelIndex &index) {
        // The callback is optional, and calling an empty std::function would throw.
        if (self && self->onRowTapped)
            self->onRowTapped(index.row());
    });
    // Notifiers report later changes only, so orders already in the state must be loaded once by
    // hand.
    m_model->reload();

    // The subscription lasts as long as the returned notifier object, which is why each one is
    // kept in a member.
    m_ordersChanged = c->state.orders.addNotifier([self] {
        if (self)
            self->m_model->reload();
    });
    // The count has its own subscription because it can change while the order list stays the
    // same. When both change, the model is reloaded twice and the second pass sees the final pair.
    m_countChanged = c->state.orderCount.addNotifier([self] {
        if (self)
            self->m_model->reload();
    });
    // No row comes or goes with a new selection, so a repaint is enough and the model is not
    // reset.
    m_selectionChanged = c->state.selectedIndex.addNotifier([self] {
        if (self)
            self->m_model->selectionMoved();
    });
}

// Each call builds a new panel filled from the controller's current values, so settings outlive a
// closed popup. The unpaid box fetches at once; prices and method are stored as they are edited
// and take effect with the next fetch.
QWidget *OrdersWidget::buildFilterPopup(QWidget *parent)
{
    const bool mobile = ScreenUnits::instance()->isMobile();
    SalesOrderController *c = m_controller.get();
    auto *panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("filterPopup"));
    // Framed, so the popup stands apart from the rows it covers.
    panel->setStyleSheet(QStringLiteral("QFrame#filterPopup { border: 1px solid %1; border-radius: 8px; }")
                             .arg(AppColorStyle::line().name()));
    panel->setFixedSize(mobile ? QSize(300, 260) : QSize(qRound(ScreenUnits::w(400)), qRound(ScreenUnits::h(300))));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, AppColorStyle::surface());
    panel->setPalette(palette);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto *unpaid = new QCheckBox(Texts::lookup(QStringLiteral("only_unpaid_orders")));
    unpaid->setObjectName(QStringLiteral("onlyUnpaid"));
    // Set before the signal is connected, otherwise opening the popup with the box ticked would
    // start a fetch.
    unpaid->setChecked(c->state.onlyUnpaidOrders.value());
    QObject::connect(unpaid, &QCheckBox::toggled, panel, [c](bool checked) {
        c->state.onlyUnpaidOrders = checked;
        GuardedZone::start(c->fetchData());
    });
    column->addWidget(unpaid);

    column->addWidget(new QLabel(Texts::lookup(QStringLiteral("price"))));
    auto *prices = new QHBoxLayout;
    const auto priceField = [c](bool low) {
        GenericTextfieldSettings settings;
        settings.initialText = low ? c->priceMinText : c->priceMaxText;
        // The limits are stored as typed text; nothing is parsed or compared here, so a minimum
        // above the maximum passes through as it is.
        settings.onChanged = [c, low](const QString &text) { (low ? c->priceMinText : c->priceMaxText) = text; };
        auto *field = new AppInputField(InputFields::number, settings);
        field->setObjectName(low ? QStringLiteral("priceMin") : QStringLiteral("priceMax"));
        return field;
    };
    AppInputField *low = priceField(true);
    AppInputField *high = priceField(false);
    prices->addWidget(low, 1);
    prices->addWidget(new QLabel(QStringLiteral("-")));
    prices->addWidget(high, 1);
    column->addLayout(prices);

    column->addWidget(new QLabel(Texts::lookup(QStringLiteral("payment_method_title"))));
    auto *methods = new QComboBox;
    methods->setObjectName(QStringLiteral("methodChoice"));
    for (const SettlementChoice &choice : c->settlementItems)
        methods->addItem(choice.text, choice.value);
    // findData() gives -1 when no code is chosen or the code is not among the choices; the first
    // entry is shown then. The state itself is left as it was.
    const int current = methods->findData(c->state.settlementCode.value().value_or(QString()));
    methods->setCurrentIndex(qMax(0, current));
    // activated comes from a choice by the user and not from setCurrentIndex(), so neither the
    // preset above nor the reset below writes the settlement code through here.
    QObject::connect(methods, &QComboBox::activated, panel, [c, methods](int index) {
        c->state.settlementCode = methods->itemData(index).toString();
    });
    column->addWidget(methods);

    auto *buttons = new QHBoxLayout;
    AppButtonSettings reset;
    reset.text = Texts::lookup(QStringLiteral("reset"));
    reset.height = 40;
    reset.radius = 8;
    QPointer<AppInputField> lowGuard(low), highGuard(high);
    QPointer<QComboBox> methodsGuard(methods);
    reset.onPressed = [c, lowGuard, highGuard, methodsGuard] {
        // The fields took their values when the panel was built and do not follow the controller,
        // so they are emptied by hand before resetFilter() starts. The guards cover the case that
        // the panel's widgets are gone by then.
        if (lowGuard)
            lowGuard->edit()->clear();
        if (highGuard)
            highGuard->edit()->clear();
        if (methodsGuard)
            methodsGuard->setCurrentIndex(0);
        GuardedZone::start(c->resetFilter());
    };
    auto *resetButton = new AppButton(Buttons::secondary, reset);
    resetButton->setObjectName(QStringLiteral("filterReset"));
    AppButtonSettings ok;
    ok.text = Texts::lookup(QStringLiteral("ok"));
    ok.height = 40;
    ok.radius = 8;
    // The values are already in the controller, so confirming just fetches with them.
    ok.onPressed = [c] { GuardedZone::start(c->fetchData()); };
    auto *okButton = new AppButton(Buttons::primary, ok);
    okButton->setObjectName(QStringLiteral("filterOk"));
    buttons->addWidget(resetButton, 1);
    buttons->addWidget(okButton, 1);
    column->addStretch(1);
    column->addLayout(buttons);
    return panel;
}
