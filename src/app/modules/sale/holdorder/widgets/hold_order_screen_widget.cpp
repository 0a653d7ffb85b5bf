#include "hold_order_screen_widget.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "modules/sale/holdorder/holdorder_controller.h"
#include "modules/sale/productselector/widgets/product_panel_widget.h"
#include "modules/sale/productselector/widgets/sales_icons.h"
#include "core/guarded_zone.h"
#include "utils/number_extensions.h"
#include "utils/string_util.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

namespace {
namespace hold_order_screen {

// The column widths shared by the header and the rows; 0 takes the rest.
struct Column {
    const char *key;
    qreal width;
};
constexpr Column kColumns[] = {{"customer_name", 0},  {"total", 120},    {"paid", 120}, {"balance", 120},
                               {"order_date", 140}, {"operator", 140}, {"", 100}};

// The print button keeps a finger's size; its column widens for it where a
// narrow (portrait) window shrinks the 100 w.
int holdPrintButtonSize()
{
    return qBound(44, qRound(ScreenUnits::h(56)), 64);
}

int holdPrintColumnWidth()
{
    return qMax(qRound(ScreenUnits::w(100)), holdPrintButtonSize() + 8);
}

double amount(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

QLabel *cell(const QString &text, const TextStyle &style, Qt::Alignment align, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    style.applyTo(label);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

// One line, cut at the end to the width it gets.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString &text, QWidget *parent)
        : QLabel(parent)
        , m_full(text)
    {
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
    }
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

} // namespace hold_order_screen
} // namespace

using namespace hold_order_screen;

HoldOrderRow::HoldOrderRow(int index, const SalesOrderMainDTO &order, bool mobile, bool printable, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
{
    setObjectName(QStringLiteral("holdOrderRow%1").arg(index));
    setAttribute(Qt::WA_StyledBackground, false);
    if (mobile)
        buildMobile(order, printable);
    else
        buildDesktop(order, printable);
}

QWidget *HoldOrderRow::printButton(int height)
{
    AppButtonSettings settings;
    settings.icon = salesIcon(SalesIcon::print, qMax(24, height / 2), AppColorStyle::highlight());
    settings.width = height;
    settings.height = height;
    settings.shape = [](const QRectF &box) {
        QPainterPath path;
        const qreal side = qMin(box.width(), box.height());
        path.addEllipse(QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side));
        return path;
    };
    QPointer<HoldOrderRow> self(this);
    settings.onPressed = [self] {
        if (self && self->onPrint)
            self->onPrint(self->m_index);
    };
    auto *button = new AppButton(Buttons::secondary, settings, this);
    button->setObjectName(QStringLiteral("print"));
    button->setIconSize(QSize(qMax(24, height / 2), qMax(24, height / 2)));
    return button;
}

void HoldOrderRow::buildDesktop(const SalesOrderMainDTO &order, bool printable)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(qRound(ScreenUnits::w(8)), 4, 0, 4);
    row->setSpacing(0);
    const double total = amount(order.totalFAmount);
    const double paid = amount(order.eAccountedAmount);
    const TextStyle &style = AppTextStyle::normalRegular();
    auto *customer = new ElidedLabel(order.cusName.value_or(QString()), this);
    customer->setObjectName(QStringLiteral("customer"));
    style.applyTo(customer);
    row->addWidget(customer, 1);
    const QString texts[] = {order.totalFAmount ? NumberDisplay::toMoneyString(total) : QString(),
                             NumberDisplay::toMoneyString(paid), NumberDisplay::toMoneyString(total - paid),
                             getSubStr(order.billDate), getSubStr(order.makerName)};
    const char *names[] = {"total", "paid", "balance", "date", "operator"};
    for (int i = 0; i < 5; ++i) {
        QLabel *label = cell(texts[i], i == 2 ? style.withColor(AppColorStyle::primary()) : style, Qt::AlignHCenter,
                             this);
        label->setObjectName(QString::fromLatin1(names[i]));
        label->setFixedWidth(qRound(ScreenUnits::w(kColumns[i + 1].width)));
        label->setMinimumHeight(qRound(ScreenUnits::h(48)));
        row->addWidget(label);
    }
    auto *printBox = new QWidget(this);
    printBox->setFixedWidth(holdPrintColumnWidth());
    auto *printRow = new QHBoxLayout(printBox);
    printRow->setContentsMargins(0, 0, 0, 0);
    if (printable)
        printRow->addWidget(printButton(holdPrintButtonSize()), 0, Qt::AlignCenter);
    row->addWidget(printBox);
}

void HoldOrderRow::buildMobile(const SalesOrderMainDTO &order, bool printable)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    auto *customer = new ElidedLabel(order.cusName.value_or(QString()), this);
    customer->setObjectName(QStringLiteral("customer"));
    TextStyleExtension::highlight(AppTextStyle::largeMedium()).applyTo(customer);
    left->addWidget(customer);
    left->addSpacing(8);
    const TextStyle &small = AppTextStyle::normalRegular();
    QLabel *bill = cell(order.orderCode.value_or(QString()), small, Qt::AlignLeft, this);
    bill->setObjectName(QStringLiteral("bill"));
    left->addWidget(bill);
    left->addSpacing(4);
    QLabel *maker = cell(Texts::lookup(QStringLiteral("operator")) + QStringLiteral(": ") +
                             order.makerName.value_or(QString()),
                         small, Qt::AlignLeft, this);
    maker->setObjectName(QStringLiteral("operator"));
    maker->setWordWrap(true);
    left->addWidget(maker);
    left->addSpacing(4);
    QLabel *date = cell(Texts::lookup(QStringLiteral("order_date")) + QStringLiteral(": ") + getSubStr(order.billDate),
                        small, Qt::AlignLeft, this);
    date->setObjectName(QStringLiteral("date"));
    left->addWidget(date);
    left->addStretch(1);
    row->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    const double total = amount(order.totalFAmount);
    const double paid = amount(order.eAccountedAmount);
    QLabel *balance = cell(NumberDisplay::toMoneyString(total - paid), AppTextStyle::largeSemibold(), Qt::AlignRight,
                           this);
    balance->setObjectName(QStringLiteral("balance"));
    right->addWidget(balance, 0, Qt::AlignRight);
    right->addSpacing(8);
    QLabel *sums = cell(NumberDisplay::toMoneyString(paid) + QStringLiteral(" / ") + NumberDisplay::toMoneyString(total),
                        small, Qt::AlignRight, this);
    sums->setObjectName(QStringLiteral("paidOfTotal"));
    right->addWidget(sums, 0, Qt::AlignRight);
    right->addSpacing(12);
    if (printable)
        right->addWidget(printButton(56), 0, Qt::AlignRight);
    right->addStretch(1);
    row->addLayout(right);
}

void HoldOrderRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void HoldOrderRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
        onTap(m_index);
    QWidget::mouseReleaseEvent(event);
}

void HoldOrderRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_selected) {
        // A tint of the highlight shows on the light and the dark themes.
        QColor tint = AppColorStyle::highlight();
        tint.setAlphaF(0.14);
        p.fillRect(rect(), tint);
    }
    p.setPen(QPen(AppColorStyle::line(), 1));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

HoldOrderScreenWidget::HoldOrderScreenWidget(std::shared_ptr<HoldorderController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("HoldOrderScreenWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!ScreenUnits::instance()->isMobile()) {
        m_header = buildHeader();
        column->addWidget(m_header);
    }
    m_scroller = new QScrollArea(this);
    m_scroller->setObjectName(QStringLiteral("holdOrderList"));
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(true);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScroller::grabGesture(m_scroller->viewport(), QScroller::LeftMouseButtonGesture);
    useThinScrollBar(m_scroller);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    m_list = new QVBoxLayout(inner);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    m_list->addStretch(1);
    m_scroller->setWidget(inner);
    m_scroller->viewport()->setAutoFillBackground(false);
    inner->setStyleSheet(QStringLiteral("background: transparent;"));
    column->addWidget(m_scroller, 1);
    m_ordersWatch = m_controller->state.holdOrders.addNotifier([this] { rebuild(); });
    m_selectionWatch = m_controller->state.selectedIndex.addNotifier([this] { showSelection(); });
    rebuild();
}

QWidget *HoldOrderScreenWidget::buildHeader()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("holdOrderHeader"));
    auto *outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(qRound(ScreenUnits::w(8)), 0, 0, 0);
    row->setSpacing(0);
    const TextStyle style = TextStyleExtension::highlight(AppTextStyle::normalSemibold());
    for (const Column &column : kColumns) {
        const QString text = *column.key ? Texts::lookup(QString::fromLatin1(column.key)) : QString();
        if (column.width == 0) {
            auto *label = new ElidedLabel(text, box);
            style.applyTo(label);
            label->setMinimumHeight(qRound(ScreenUnits::h(48)));
            row->addWidget(label, 1);
            continue;
        }
        QLabel *label = cell(text, style, Qt::AlignHCenter, box);
        label->setFixedWidth(*column.key ? qRound(ScreenUnits::w(column.width)) : holdPrintColumnWidth());
        label->setMinimumHeight(qRound(ScreenUnits::h(48)));
        row->addWidget(label);
    }
    outer->addLayout(row);
    auto *divider = new QFrame(box);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("color: %1; background: %1;").arg(AppColorStyle::line().name(QColor::HexArgb)));
    outer->addWidget(divider);
    outer->addSpacing(qRound(ScreenUnits::h(8)));
    return box;
}

void HoldOrderScreenWidget::rebuild()
{
    for (HoldOrderRow *row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    const bool mobile = ScreenUnits::instance()->isMobile();
    const bool printable = m_controller->canPrint();
    const QList<SalesOrderMainDTO> orders = m_controller->state.holdOrders.value();
    std::weak_ptr<HoldorderController> weak = m_controller;
    for (int i = 0; i < orders.size(); ++i) {
        auto *row = new HoldOrderRow(i, orders.at(i), mobile, printable, m_list->parentWidget());
        row->onTap = [weak](int index) {
            if (const auto controller = weak.lock())
                controller->selectRow(index);
        };
        row->onPrint = [weak, order = orders.at(i)](int) {
            if (const auto controller = weak.lock())
                GuardedZone::start(controller->doHoldPrint(order.orderCode.value_or(QString()),
                                                           order.clientOrderMainID.value_or(QString())));
        };
        m_list->insertWidget(i, row);
        m_rows.append(row);
    }
    showSelection();
}

void HoldOrderScreenWidget::showSelection()
{
    const int selected = m_controller->state.selectedIndex.value();
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setSelected(i == selected);
}
