/*
 * Builds the filter row, the column header and the order list, and paints the rows. Filter edits
 * go into the controller's state, and fetchData() reads them from there. The answer comes back
 * through the notifiers on orders and orderCount, which reload the model; the delegate then draws
 * each row straight from the state. Header and rows are laid out separately but use the same
 * widths and margins, so a column has to be changed in both.
 */
#include "unpaid_sale_order_screen_widget.h"

#include "core/guarded_zone.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/date_field/date_field.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/ar/ar_icons.h"
#include "modules/sale/laybyorder/unpaid_sale_order_controller.h"
#include "modules/sale/salesorder/order_listing.h"
#include "modules/sale/salesorder/widgets/orders_widget.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
namespace unpaid_orders {

// Scaled widths of the fixed columns, after the customer's.
constexpr qreal kFixedWidths[] = {140, 120, 100, 100, 100, 160};
// Used by the filter row, the header and columns() alike, so their contents start at the same x.
// Unlike the column widths it is not scaled.
constexpr int kSideMargin = 16;

QString moneyText(double value)
{
    return NumberDisplay::toMoneyString(value);
}

} // namespace unpaid_orders
} // namespace

using namespace unpaid_orders;

UnPaidSaleOrderRowDelegate::UnPaidSaleOrderRowDelegate(UnPaidSaleOrderController *controller, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_controller(controller)
{
}

QSize UnPaidSaleOrderRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The rows take the list's width: a wider hint would scroll sideways.
    return QSize(1, 48);
}

// With a scale of 1 the fixed columns take 720. A row 1000 wide has 968 inside its margins, so the
// customer gets 248 and the boxes start at 16, 264, 404, 524, 624, 724 and 824, ending at 984.
QList<QRect> UnPaidSaleOrderRowDelegate::columns(const QRect &row)
{
    QList<int> widths;
    int fixed = 0;
    for (const qreal width : kFixedWidths) {
        // Each width is rounded by itself, just as the header labels are; rounding the sum instead
        // could shift the columns against their titles.
        widths.append(qRound(ScreenUnits::w(width)));
        fixed += widths.last();
    }
    const int inner = row.width() - 2 * kSideMargin;
    // In a row too narrow for the fixed columns the customer's box shrinks to 0 and the others
    // keep their width, running past the right margin.
    widths.prepend(qMax(0, inner - fixed));
    QList<QRect> boxes;
    int x = row.left() + kSideMargin;
    for (const int width : widths) {
        boxes.append(QRect(x, row.top(), width, row.height()));
        x += width;
    }
    return boxes;
}

void UnPaidSaleOrderRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    const QList<SalesOrderMainDTO> &orders = m_controller->state.orders.value();
    // The model is handed the orders and their count as two properties, so a row number is checked
    // against the list itself; a row beyond it is left blank.
    if (index.row() >= orders.size())
        return;
    const SalesOrderMainDTO &order = orders.at(index.row());
    // The view uses one painter for its rows. The pair of save() and restore() keeps this row's
    // pen from reaching the next, and the early return above comes before it so the two stay
    // balanced.
    painter->save();
    const QRect row = option.rect;
    // The highlight comes from the controller's selectedIndex, since the view's own selection is
    // switched off.
    OrderListing::paintRowFrame(*painter, option, index.row() == m_controller->state.selectedIndex.value());
    const QList<QRect> boxes = columns(row);
    // The 8 pixels on the right keep a long name off the order code. The text is elided to this
    // reduced width, not to that of the whole box.
    const QRect name = boxes.at(0).adjusted(0, 0, -8, 0);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(order.cusName.value_or(QString()), Qt::ElideRight,
                                                        name.width()));
    painter->drawText(boxes.at(1), Qt::AlignLeft | Qt::AlignVCenter, order.orderCode.value_or(QString()));
    // Ten characters are the length of a yyyy-MM-dd date, so a time following it is not drawn. A
    // missing date leaves the cell empty.
    painter->drawText(boxes.at(2), Qt::AlignCenter, order.billDate.value_or(QString()).left(10));
    const Qt::Alignment amount = Qt::AlignRight | Qt::AlignVCenter;
    painter->drawText(boxes.at(3).adjusted(0, 0, -8, 0), amount,
                      moneyText(JsonNumbers::orZero(order.totalFAmount)));
    painter->drawText(boxes.at(4).adjusted(0, 0, -8, 0), amount,
                      moneyText(JsonNumbers::orZero(order.eAccountedAmount)));
    painter->setPen(AppColorStyle::primary());
    painter->drawText(boxes.at(5).adjusted(0, 0, -8, 0), amount,
                      moneyText(UnPaidSaleOrderController::toInvoice(order)));
    // The primary colour is for the amount left to invoice only, so the pen is set back before the
    // expiry date.
    painter->setPen(AppColorStyle::onBackground());
    painter->drawText(boxes.at(6), Qt::AlignCenter, order.expireDate.value_or(QString()).left(10));
    painter->restore();
}

UnPaidSaleOrderScreenWidget::UnPaidSaleOrderScreenWidget(std::shared_ptr<UnPaidSaleOrderController> controller,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("unpaidSaleOrderScreen"));
    UnPaidSaleOrderController *c = m_controller.get();
    UnPaidSaleOrderState &state = c->state;
    QPointer<UnPaidSaleOrderScreenWidget> self(this);

    m_pending = new QCheckBox(Texts::lookup(QStringLiteral("only_pending_orders")));
    m_pending->setObjectName(QStringLiteral("onlyPending"));
    // Set before the signal is connected, so restoring the saved filter does not start a listing.
    m_pending->setChecked(state.onlyPendingOrders.value());
    connect(m_pending, &QCheckBox::toggled, this, [c](bool checked) {
        // The state has to be written first, because fetchData() takes its copy of the filters as
        // it starts.
        c->state.onlyPendingOrders = checked;
        GuardedZone::start(c->fetchData());
    });

    const auto label = [](const char *key) {
        auto *shown = new QLabel(Texts::lookup(QString::fromLatin1(key)));
        AppTextStyle::normalMedium().applyTo(shown);
        return shown;
    };
    GenericTextfieldSettings customer;
    customer.initialText = state.customerText.value();
    customer.width = ScreenUnits::w(200);
    customer.icon = ArIcons::search(18, AppColorStyle::hint());
    // Typing only stores the text; Enter or the search button lists the orders.
    customer.onChanged = [c](const QString &text) { c->state.customerText = text; };
    customer.onSubmitted = [c](const QString &) { GuardedZone::start(c->fetchData()); };
    m_customer = new AppInputField(InputFields::text, customer);
    m_customer->setObjectName(QStringLiteral("customerName"));

    // Takes the property by reference, and the callback keeps that reference after this lambda
    // returns. It stays valid because the property is part of the controller's state, which the
    // widget keeps alive through m_controller.
    const auto dateField = [](QProperty<QDateTime> &date, const char *name) {
        AppDateFieldSettings settings;
        settings.value = date.value();
        settings.width = OrderListing::dateFieldWidth();
        // A picked date is used by the next listing; it does not list by itself.
        settings.onChanged = [&date](const QDateTime &picked) { date = picked; };
        auto *field = new AppDateField(settings);
        field->setObjectName(QString::fromLatin1(name));
        return field;
    };
    AppDateField *startField = dateField(state.startDate, "startDate");
    AppDateField *endField = dateField(state.endDate, "endDate");
    // Shows a date that was changed elsewhere. A date picked in the field also passes through here
    // and is set again with the same value; an equal date written to the property does not notify,
    // so the round ends there.
    m_notifiers.push_back(state.startDate.addNotifier([c, field = QPointer<AppDateField>(startField)] {
        if (field)
            field->setValue(c->state.startDate.value());
    }));
    m_notifiers.push_back(state.endDate.addNotifier([c, field = QPointer<AppDateField>(endField)] {
        if (field)
            field->setValue(c->state.endDate.value());
    }));

    AppButtonSettings searching;
    searching.text = Texts::lookup(QStringLiteral("search"));
    searching.height = 44;
    searching.width = 110;
    searching.radius = 8;
    searching.onPressed = [c] { GuardedZone::start(c->fetchData()); };
    m_search = new AppButton(Buttons::primary, searching);
    m_search->setObjectName(QStringLiteral("searchButton"));

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(kSideMargin, 12, kSideMargin, 12);
    titleRow->setSpacing(8);
    titleRow->addWidget(m_pending);
    titleRow->addStretch(1);
    titleRow->addWidget(label("customer_name"));
    titleRow->addWidget(m_customer);
    titleRow->addSpacing(8);
    titleRow->addWidget(label("order_date"));
    titleRow->addWidget(startField);
    titleRow->addWidget(new QLabel(QStringLiteral("-")));
    titleRow->addWidget(endField);
    titleRow->addWidget(m_search);

    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("unpaidOrdersHeader"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(kSideMargin, 6, kSideMargin, 6);
    headerRow->setSpacing(0);
    // Without a width the label is left to the layout. The customer's title uses this with a
    // stretch of 1 and takes what the fixed titles leave, as its box does in columns().
    const auto title = [](const char *key, Qt::Alignment align, std::optional<qreal> width) {
        auto *shown = new QLabel(Texts::lookup(QString::fromLatin1(key)));
        shown->setAlignment(align | Qt::AlignVCenter);
        AppTextStyle::smallMedium().withColor(AppColorStyle::hint()).applyTo(shown);
        if (width)
            shown->setFixedWidth(qRound(ScreenUnits::w(*width)));
        return shown;
    };
    headerRow->addWidget(title("customer_name", Qt::AlignLeft, std::nullopt), 1);
    // The keys, the alignments and kFixedWidths are matched by position, and paint() draws its
    // boxes in the same order. A new column needs an entry in each, a new loop bound and its own
    // drawing.
    const char *keys[] = {"order_code", "order_date", "total", "invoiced", "toInvoice", "expiry_date"};
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignCenter, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight,
                                    Qt::AlignCenter};
    for (int i = 0; i < 6; ++i) {
        QLabel *shown = title(keys[i], aligns[i], kFixedWidths[i]);
        // The amounts' texts stop where their figures do.
        if (aligns[i] == Qt::AlignRight)
            shown->setContentsMargins(0, 0, 8, 0);
        headerRow->addWidget(shown);
    }
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(AppColorStyle::line().name()));

    m_model = new SalesOrderListModel(state.orders, state.orderCount, this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("unpaidOrdersList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new UnPaidSaleOrderRowDelegate(c, m_list));
    // Every row has the same size hint, so the view can measure one row instead of all of them.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    // The view keeps no selection of its own. A click goes to selectOrder(), and the highlight is
    // drawn from the index stored there, so it can follow an order that a new listing has moved.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows are laid out again when the list is resized, so the customer column follows the new
    // width.
    m_list->setResizeMode(QListView::Adjust);
    m_list->viewport()->setAutoFillBackground(false);
    connect(m_list, &QListView::clicked, this, [c](const QModelIndex &index) { c->selectOrder(index.row()); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(titleRow);
    column->addWidget(header);
    column->addWidget(divider);
    column->addWidget(m_list, 1);
    // Loads what the state already holds; the notifiers added below run only on later changes.
    m_model->reload();

    const auto reload = [self] {
        if (self)
            self->m_model->reload();
    };
    // Both properties reload the model. The controller sets the orders first and then moves the
    // count, so the last reload sees the new list with its final count.
    m_notifiers.push_back(state.orders.addNotifier(reload));
    m_notifiers.push_back(state.orderCount.addNotifier(reload));
    // A moved selection leaves the rows as they are, so the model is told of that alone and is not
    // reloaded.
    m_notifiers.push_back(state.selectedIndex.addNotifier([self] {
        if (self)
            self->m_model->selectionMoved();
    }));
}
