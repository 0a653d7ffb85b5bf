#include "selected_cart_widget.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/date_field/date_field.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/home/product_widgets/product_item_card.h"
#include "modules/sale/home/sales_dialogs.h"
#include "modules/sale/productselector/productselector_controller.h"
#include "modules/sale/productselector/widgets/product_panel_widget.h"
#include "modules/sale/productselector/widgets/sales_icons.h"
#include "core/guarded_zone.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>
#include <QVBoxLayout>

namespace {
namespace selected_cart {

// A row with the line colour under it.
class CartRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(AppColorStyle::line(), 1));
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
};

// The item's picture: its image, its name when that fails, the default
// picture without an address.
class CartPicture : public QLabel {
public:
    CartPicture(const SalesProductItem &item, int side, QWidget *parent)
        : QLabel(parent)
        , m_side(side)
    {
        setFixedSize(side, side);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        AppTextStyle::smallRegular().applyTo(this);
        const QString url = item.materialInfo.imagePathUrl.value_or(QString());
        if (url.isEmpty()) {
            showImage(QImage(QString::fromLatin1(ProductCardWidget::defaultPicture)));
            return;
        }
        const QImage cached = ProductItemCard::cachedImage(url);
        if (!cached.isNull()) {
            showImage(cached);
            return;
        }
        setText(QStringLiteral("…"));
        GuardedZone::start(load(url, item.getDisplayMaterialName()));
    }

private:
    void showImage(const QImage &image)
    {
        setPixmap(QPixmap::fromImage(image.scaled(m_side, m_side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    QCoro::Task<> load(QString url, QString name)
    {
        QPointer<QLabel> self(this);
        const QImage image = co_await ProductItemCard::fetchImage(url);
        if (!self)
            co_return;
        if (image.isNull())
            setText(fontMetrics().elidedText(name, Qt::ElideRight, m_side * 3));
        else
            showImage(image);
    }
    int m_side;
};

} // namespace selected_cart
} // namespace

using namespace selected_cart;

SelectedCartWidget::SelectedCartWidget(std::shared_ptr<ProductselectorController> controller, double maxQuantity,
                                       QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_maxQuantity(maxQuantity)
{
    setObjectName(QStringLiteral("SelectedCartWidget"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    const QSize window = ScreenUnits::instance()->windowSize();
    // A centred panel of the design width on the sheet.
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("cartPanel"));
    panel->setFixedWidth(qMin(qRound(ScreenUnits::w(800)), window.width()));
    outer->addStretch(1);
    outer->addWidget(panel);
    outer->addStretch(1);
    setMinimumHeight(qMin(window.height() * 2 / 3, qRound(ScreenUnits::h(560))));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, qRound(ScreenUnits::h(16)), 0, 0);
    column->setSpacing(0);
    m_scroller = new QScrollArea(panel);
    m_scroller->setObjectName(QStringLiteral("cartList"));
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(true);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->viewport()->setAutoFillBackground(false);
    QScroller::grabGesture(m_scroller->viewport(), QScroller::LeftMouseButtonGesture);
    useThinScrollBar(m_scroller);
    auto *inner = new QWidget;
    inner->setStyleSheet(QStringLiteral("background: transparent;"));
    m_list = new QVBoxLayout(inner);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    m_list->addStretch(1);
    m_scroller->setWidget(inner);
    column->addWidget(m_scroller, 1);
    auto *divider = new QFrame(panel);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; color: %1;").arg(AppColorStyle::line().name(QColor::HexArgb)));
    column->addWidget(divider);
    auto *buttons = new QHBoxLayout;
    const int side = qRound(ScreenUnits::w(8));
    buttons->setContentsMargins(side, qRound(ScreenUnits::h(8)), side, qRound(ScreenUnits::h(16)));
    const qreal width = qMin<qreal>(ScreenUnits::w(mobile ? 310 : 280), (panel->width() - 3 * side) / 2.0);
    QPointer<SelectedCartWidget> self(this);
    AppButtonSettings clear;
    // The key has no row in the tables: it shows as it is.
    clear.text = Texts::lookup(QStringLiteral("clear"));
    clear.icon = salesIcon(SalesIcon::clean, qRound(AppFontSize::normal()), AppColorStyle::highlight());
    clear.width = width;
    clear.height = qMax<qreal>(44, ScreenUnits::h(48));
    clear.onPressed = [self] {
        if (self)
            self->m_controller->clearSalesProductItems();
    };
    auto *clearButton = new AppButton(Buttons::secondary, clear, panel);
    clearButton->setObjectName(QStringLiteral("clear"));
    buttons->addWidget(clearButton);
    buttons->addStretch(1);
    AppButtonSettings close = clear;
    close.text = Texts::lookup(QStringLiteral("close"));
    close.icon = QIcon();
    close.onPressed = [self] {
        if (self)
            self->closeSheet();
    };
    auto *closeButton = new AppButton(Buttons::secondary, close, panel);
    closeButton->setObjectName(QStringLiteral("close"));
    buttons->addWidget(closeButton);
    column->addLayout(buttons);
    m_countWatch = m_controller->state.selectedCount.addNotifier([this] { rebuild(); });
    rebuild();
}

void SelectedCartWidget::closeSheet()
{
    if (!m_controller->withinMaximum(m_maxQuantity)) {
        m_controller->dialogs().toast(SalesText("cannot_bigger_than_max_quantity"));
        return;
    }
    DialogHandle::of(this).close();
}

void SelectedCartWidget::rebuild()
{
    // Later: a row's own button may be what emptied it.
    for (QWidget *row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (int i = 0; i < m_controller->state.salesProductItems.size(); ++i) {
        QWidget *row = buildRow(i);
        m_list->insertWidget(i, row);
        m_rows.append(row);
    }
    // The newest entry in view once the rows are laid out.
    QPointer<QScrollArea> scroller(m_scroller);
    QTimer::singleShot(0, m_scroller, [scroller] {
        if (scroller)
            scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    });
}

QWidget *SelectedCartWidget::buildRow(int index)
{
    const SalesProductItem &item = m_controller->state.salesProductItems.at(index);
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *row = new CartRow(m_list->parentWidget());
    row->setObjectName(QStringLiteral("cartRow%1").arg(index));
    auto *line = new QHBoxLayout(row);
    if (mobile)
        line->setContentsMargins(10, 10, 10, 10);
    else
        line->setContentsMargins(qRound(ScreenUnits::w(4)), qRound(ScreenUnits::h(4)), qRound(ScreenUnits::w(4)),
                                 qRound(ScreenUnits::h(4)));
    line->addWidget(new CartPicture(item, qRound(ScreenUnits::w(mobile ? 152 : 112)), row));
    line->addSpacing(qRound(ScreenUnits::w(8)));
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    auto *name = new QLabel(item.getDisplayMaterialName(), row);
    name->setObjectName(QStringLiteral("name"));
    name->setWordWrap(true);
    TextStyleExtension::highlight(AppTextStyle::smallMedium()).applyTo(name);
    names->addWidget(name);
    auto *code = new QLabel(item.materialInfo.identityCode.value_or(QString()), row);
    AppTextStyle::miniRegular().withColor(AppColorStyle::hint()).applyTo(code);
    names->addWidget(code);
    const QString colour = item.material.colorName.value_or(QString());
    if (!colour.isEmpty()) {
        names->addSpacing(qRound(ScreenUnits::h(4)));
        auto *variant = new QLabel(colour, row);
        variant->setObjectName(QStringLiteral("variant"));
        variant->setWordWrap(true);
        AppTextStyle::miniRegular().applyTo(variant);
        names->addWidget(variant);
    }
    names->addStretch(1);
    line->addLayout(names, 1);
    auto *price = new QLabel(NumberDisplay::toMoneyString(item.inputPrice.value_or(0)) + QStringLiteral("/") +
                                 item.unit.unitName.value_or(QString()),
                             row);
    price->setObjectName(QStringLiteral("price"));
    AppTextStyle::normalMedium().applyTo(price);
    if (mobile) {
        // The phone has no room for the price box beside the name.
        names->insertWidget(names->count() - 1, price);
    } else {
        price->setAlignment(Qt::AlignCenter);
        price->setFixedWidth(qRound(ScreenUnits::w(200)));
        line->addWidget(price);
    }
    NumberChangeFieldSettings stepper;
    stepper.value = NumberDisplay::toRealPrecisionString(item.quantity);
    stepper.height = qMax<qreal>(40, ScreenUnits::h(mobile ? 80 : 60));
    stepper.fieldWidth = qMax<qreal>(48, ScreenUnits::w(mobile ? 120 : 60));
    stepper.buttonWidth = qMax<qreal>(40, ScreenUnits::w(mobile ? 80 : 40));
    std::weak_ptr<ProductselectorController> weak = m_controller;
    auto *field = new NumberChangeField(stepper, row);
    field->setObjectName(QStringLiteral("quantity"));
    QPointer<NumberChangeField> fieldGuard(field);
    // A typed 0 or an emptied box waits for the next digit; a step to 0
    // takes the entry out.
    QObject::connect(field->box(), &QLineEdit::textEdited, row, [weak, index](const QString &text) {
        const double typed = StrictNumber::typedOrZero(text);
        const auto controller = weak.lock();
        if (controller && NumberCompare::greaterThan(typed, 0.0)
            && index < controller->state.salesProductItems.size()) {
            controller->state.salesProductItems[index].quantity = typed;
            controller->clacSalesProductItems();
        }
    });
    for (QAbstractButton *button : {field->minusButton(), field->plusButton()}) {
        const int by = button == field->minusButton() ? -1 : 1;
        // The cart steps itself, so that no step goes below a quantity of 0.
        QObject::disconnect(button, nullptr, field, nullptr);
        QObject::connect(button, &QAbstractButton::clicked, row, [weak, index, by, fieldGuard] {
            const auto controller = weak.lock();
            if (!controller || index >= controller->state.salesProductItems.size())
                return;
            const double next = controller->state.salesProductItems.at(index).quantity + by;
            if (fieldGuard && NumberCompare::greaterThan(next, 0.0))
                fieldGuard->setValue(NumberDisplay::toRealPrecisionString(next));
            controller->setItemQuantity(index, next);
        });
    }
    line->addWidget(field);
    line->addSpacing(qRound(ScreenUnits::w(8)));
    AppButtonSettings remove;
    remove.icon = salesIcon(SalesIcon::minusCircle, 24, AppColorStyle::error());
    remove.width = 44;
    remove.height = 44;
    remove.radius = 22;
    remove.onPressed = [weak, index] {
        if (const auto controller = weak.lock())
            controller->removeItem(index);
    };
    auto *removeButton = new AppButton(Buttons::thirdly, remove, row);
    removeButton->setObjectName(QStringLiteral("remove"));
    removeButton->setIconSize(QSize(26, 26));
    line->addWidget(removeButton);
    return row;
}

QCoro::Task<> SelectedCartWidget::show(std::shared_ptr<ProductselectorController> controller, double maxQuantity)
{
    auto *sheet = new SelectedCartWidget(std::move(controller), maxQuantity);
    BottomViewOptions options;
    options.showHeader = false;
    options.showCloseButton = false;
    options.contentPadding = QMargins();
    (void)co_await AppDialog::showBottomViewDialog(sheet, options);
}
