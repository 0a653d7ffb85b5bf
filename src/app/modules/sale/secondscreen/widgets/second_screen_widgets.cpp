/*
 * Draws the parts of the customer display from the controller's state: a sliding picture carousel,
 * the order lines, totals, payments, the last weighed item, the shop's logo and a footer. The
 * widgets that show changing state offer rebuild, which reads the properties afresh and replaces
 * or updates their contents; they do not subscribe to changes here, so rebuild must be called
 * after one. Amounts go through the controller's money format, labels through the text tables.
 * Pictures from the network load in coroutines that check that their widget still exists before
 * touching it.
 */
#include "second_screen_widgets.h"

#include "core/theme/app_styles.h"
#include "flavor_service.h"
#include "services/network_image/network_image_ssl.h"

#include "common/logging/log_util.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace {

QString textOf(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

const QColor kGrey(0x88, 0x88, 0x88);
const QColor kHint(0x9e, 0x9e, 0x9e);
const QColor kLightBlue(0xe8, 0xf1, 0xfc);

// A label made without a parent is taken over by the widget whose layout it is added to.
QLabel *styledLabel(const QString &text, qreal size, int weight, QColor colour = QColor(),
                    QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    TextStyle{size, weight, colour, {}}.applyTo(label);
    return label;
}

QFrame *divider(QWidget *parent = nullptr, int height = 1)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(height);
    line->setStyleSheet(QStringLiteral("background:#e0e0e0;"));
    return line;
}

// A missing amount counts as zero, so rows guarded by this are left out in both cases.
bool notZero(std::optional<double> value)
{
    return !consideredAsZero(value.value_or(0));
}

// A label and a value on one row.
QWidget *sumRow(const QString &label, const QString &value, qreal size, int weight,
                QColor colour = QColor())
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(styledLabel(label, size, weight, colour));
    layout->addStretch();
    layout->addWidget(styledLabel(value, size, weight, colour));
    return row;
}

// Reads from the application's Qt resources; an unknown path gives a null image, which drawCover
// skips.
QImage assetPicture(const QString &path)
{
    return QImage(QStringLiteral(":/") + path);
}

// Empties a layout down to its nested layouts. A layout item does not own its widget, so widget
// and item are deleted separately; a nested layout is its own item, so it is emptied first and
// then deleted by the same last step.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // At once: a rebuild never runs inside one of these widgets' handlers.
        if (QWidget *widget = item->widget())
            delete widget;
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

// Drawn to fill the box, cropped around the middle.
void drawCover(QPainter &painter, const QRectF &box, const QImage &image)
{
    if (image.isNull())
        return;
    // A 200 by 100 image in a 100 by 100 box stays 200 by 100 and starts 50 to the left of the
    // box; the clip then cuts 50 from each side.
    const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2,
                        scaled.width(), scaled.height());
    painter.save();
    painter.setClipRect(box);
    painter.drawImage(target, image);
    painter.restore();
}

// The arguments are taken by value because the coroutine can outlive its caller's variables. The
// callback gets whatever image came, a null one included, unless the widget is gone.
QCoro::Task<> loadAdvert(QPointer<SecondSliderCarouselWidget> widget, QString url,
                         std::function<void(const QImage &)> done)
{
    const QImage image = co_await NetworkImageSSL(url).load();
    if (widget)
        done(image);
}

// The shared string names the address the label wants now. If A is replaced by B while A loads,
// A's picture arrives to find B there and is dropped. A null picture leaves the label as it is.
QCoro::Task<> loadLogo(QPointer<QLabel> label, QString url, std::shared_ptr<QString> wanted)
{
    const QImage image = co_await NetworkImageSSL(url).load();
    if (!label || *wanted != url || image.isNull())
        co_return;
    const int height = 64;
    label->setPixmap(QPixmap::fromImage(image.scaledToHeight(height, Qt::SmoothTransformation)));
}

} // namespace

QString displayMoney(const SecondscreenController &controller, std::optional<double> amount)
{
    return controller.formatMoneyWithCurrency(amount);
}

SecondSliderCarouselWidget::SecondSliderCarouselWidget(SecondscreenController *controller,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_builtIn(assetPicture(SecondscreenController::builtInPicturePath()))
{
    setObjectName(QStringLiteral("secondCarousel"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kLightBlue);
    setPalette(palette);
    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::InOutCubic);
    // Progress runs from 0 to 1 and is the share of the width that the pictures have moved.
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_offset = value.toReal();
        update();
    });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        // The page turns only when the slide has ended; with three pages, 2 goes back to 0. The
        // lower bound of 1 keeps the remainder defined if the images are gone by then.
        m_page = (m_page + 1) % std::max(pageCount(), 1);
        m_offset = 0;
        logD(QStringLiteral("imageList.length %1").arg(m_controller->state.imageCount.value()));
        update();
    });
    rebuild();
}

SecondSliderCarouselWidget::~SecondSliderCarouselWidget()
{
    *m_alive = false;
}

// Includes the built-in picture that the controller puts before the adverts; 0 means that picture
// is drawn alone.
int SecondSliderCarouselWidget::pageCount() const
{
    return m_controller->state.imageCount.value();
}

// Lists the addresses whose picture has arrived; one still loading holds a null image and is left
// out.
QStringList SecondSliderCarouselWidget::shownAdverts() const
{
    QStringList shown;
    for (const DisplayImage &image : m_controller->imageList) {
        if (!image.builtIn && !m_pictures.value(image.url).isNull())
            shown.append(image.url);
    }
    return shown;
}

void SecondSliderCarouselWidget::rebuild()
{
    m_page = 0;
    m_offset = 0;
    // A slide stopped midway does not emit finished, so it cannot turn the page after the reset
    // above.
    m_slide->stop();
    for (const DisplayImage &image : m_controller->imageList) {
        // Pictures survive rebuilds, keyed by address, so only addresses not asked for before are
        // fetched.
        if (!image.builtIn && !m_pictures.contains(image.url))
            fetch(image.url);
    }
    scheduleAdvance();
    update();
}

// Puts a null image under the address before loading, which marks it as asked for: a rebuild
// during the load starts no second one. The arriving picture replaces the mark and triggers a
// repaint.
void SecondSliderCarouselWidget::fetch(const QString &url)
{
    // The controller lets only https addresses through.
    m_pictures.insert(url, QImage());
    QPointer<SecondSliderCarouselWidget> self(this);
    loadAdvert(self, url, [self, url](const QImage &image) {
        if (!self)
            return;
        self->m_pictures.insert(url, image);
        self->update();
    });
}

// Restarts the wait from the beginning, so at most one advance is pending. With one page or none
// there is nothing to slide to and the timer stays off.
void SecondSliderCarouselWidget::scheduleAdvance()
{
    m_timer.stop();
    if (pageCount() <= 1)
        return;
    m_timer.start(kAdvanceMs, [this] { advance(); });
}

// Starts one slide and arms the timer for the next; the page number itself changes in the finished
// handler.
void SecondSliderCarouselWidget::advance()
{
    if (pageCount() > 1) {
        m_slide->setStartValue(0.0);
        m_slide->setEndValue(1.0);
        m_slide->start();
    }
    scheduleAdvance();
}

// Falls back to the built-in picture for an index outside the list, which can happen while the
// count and the list differ. An advert still loading gives a null image, so only the background
// shows.
QImage SecondSliderCarouselWidget::pictureOf(int page) const
{
    const QList<DisplayImage> &images = m_controller->imageList;
    if (page < 0 || page >= images.size() || images[page].builtIn)
        return m_builtIn;
    return m_pictures.value(images[page].url);
}

void SecondSliderCarouselWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int count = pageCount();
    // The lowest 24 pixels are kept free for the dots.
    const QRectF area(0, 0, width(), height() - 24);
    if (count == 0) {
        // The built-in picture, 0.6 of the window wide, alone.
        const qreal side = std::min<qreal>(window()->width() * 0.6, area.width());
        // In a window 1000 wide, a carousel 800 wide gets a box of 600 that starts at 100.
        const QRectF box(area.center().x() - side / 2, area.top(), side, area.height());
        drawCover(painter, box.intersected(area), m_builtIn);
        return;
    }
    // With a width of 800 and an offset of 0.25, the current picture sits at -200 and the next at
    // 600, so they touch edge to edge.
    const qreal shift = m_offset * area.width();
    drawCover(painter, area.translated(-shift, 0), pictureOf(m_page));
    if (m_offset > 0)
        drawCover(painter, area.translated(area.width() - shift, 0), pictureOf((m_page + 1) % count));
    // Dots under the pictures.
    const qreal dot = 6;
    const qreal gap = 6;
    const qreal row = count * dot + (count - 1) * gap;
    qreal x = (width() - row) / 2;
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count; ++i) {
        // m_page keeps the old value during a slide, so the highlighted dot jumps at its end.
        painter.setBrush(i == m_page ? AppColorStyle::primary() : QColor(0xc8, 0xc8, 0xc8));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(x, height() - 15, dot, dot));
        x += dot + gap;
    }
}

SecondOrderListWidget::SecondOrderListWidget(SecondscreenController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(0);
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 8, 0, 8);
    const qreal small = 14;
    auto *item = styledLabel(textOf("item"), small, 600);
    headerRow->addWidget(item, 1);
    // Widths of the number columns. rowFor repeats 90, 110 and 110 for its cells, and the two
    // places must agree or the header falls out of line with the rows.
    const struct {
        const char *key;
        int width;
    } fixed[] = {{"qty", 90}, {"price", 110}, {"amount", 110}};
    for (const auto &f : fixed) {
        auto *label = styledLabel(textOf(f.key), small, 600);
        label->setFixedWidth(f.width);
        label->setAlignment(Qt::AlignCenter);
        headerRow->addWidget(label);
    }
    column->addWidget(header);
    column->addWidget(divider(this));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The body takes the viewport's width, so long names wrap instead of needing a horizontal bar.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(m_scroll);
    body->setObjectName(QStringLiteral("secondOrderRows"));
    m_rows = new QVBoxLayout(body);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_scroll->setWidget(body);
    column->addWidget(m_scroll, 1);
    rebuild();
}

// Builds one line of four cells: name with details, quantity, price and amount. The row has no
// parent yet; the layout in rebuild takes it over.
QWidget *SecondOrderListWidget::rowFor(const SecondSalesOrderItemDTO &item)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("secondOrderRow"));
    auto *outer = new QVBoxLayout(row);
    outer->setContentsMargins(0, 6, 0, 0);
    auto *cells = new QHBoxLayout;
    outer->addLayout(cells);

    auto *itemColumn = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    if (item.isPromotionPrice) {
        auto *tag = styledLabel(QStringLiteral("\u25C6"), 12, 400, QColor(0xe5, 0x39, 0x35));
        tag->setObjectName(QStringLiteral("promotionTag"));
        nameRow->addWidget(tag, 0, Qt::AlignTop);
    }
    auto *name = styledLabel(item.getSimpleDisplayMaterialName(), 16, 500);
    name->setObjectName(QStringLiteral("lineName"));
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for two text lines and 2 spare pixels; a longer name is cut off.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
    nameRow->addWidget(name, 1);
    itemColumn->addLayout(nameRow);
    if (!item.colorName.value_or(QString()).isEmpty())
        itemColumn->addWidget(styledLabel(*item.colorName, 13, 400, kGrey));
    QString detail = item.unitName.value_or(QString()) + QStringLiteral("  ") + textOf("gst")
        + QLatin1Char(':') + displayMoney(*m_controller, item.gstAmount) + QLatin1Char(' ');
    // The rate is printed as it is with a percent sign, so ten percent has to arrive as 10, not
    // 0.1.
    if (notZero(item.deductRate))
        detail += textOf("discount_percent") + QLatin1Char(':')
            + NumberDisplay::toDecimal(item.deductRate.value_or(0), 2) + QLatin1Char('%');
    itemColumn->addWidget(styledLabel(detail, 12, 400, kGrey));
    itemColumn->setSpacing(2);
    itemColumn->addStretch();
    cells->addLayout(itemColumn, 1);

    auto *quantity = styledLabel(item.getDisplayQuantity(), 16, 400);
    quantity->setObjectName(QStringLiteral("lineQuantity"));
    quantity->setFixedWidth(90);
    quantity->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    cells->addWidget(quantity);

    auto *priceColumn = new QVBoxLayout;
    auto *price = styledLabel(displayMoney(*m_controller, item.price), 16, 400);
    price->setAlignment(Qt::AlignHCenter);
    priceColumn->addWidget(price);
    // Price 8 against an original 10 shows the 10 struck through; at equal prices, or without the
    // promotion flag, the second figure is left out.
    if (item.isPromotionPrice && item.price.value_or(0) < item.originalPrice.value_or(0)) {
        auto *original = styledLabel(displayMoney(*m_controller, item.originalPrice), 13, 400, kGrey);
        original->setObjectName(QStringLiteral("originalPrice"));
        QFont font = original->font();
        font.setStrikeOut(true);
        original->setFont(font);
        original->setAlignment(Qt::AlignHCenter);
        priceColumn->addWidget(original);
    }
    priceColumn->addStretch();
    auto *priceBox = new QWidget;
    priceBox->setFixedWidth(110);
    priceBox->setLayout(priceColumn);
    priceColumn->setContentsMargins(0, 0, 0, 0);
    cells->addWidget(priceBox);

    auto *amount = styledLabel(displayMoney(*m_controller, item.fAmount), 16, 500);
    amount->setFixedWidth(110);
    amount->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    cells->addWidget(amount);
    outer->addWidget(divider());
    return row;
}

void SecondOrderListWidget::rebuild()
{
    clearLayout(m_rows);
    const QList<SecondSalesOrderItemDTO> items = m_controller->state.orderItems.value();
    // The list is assigned before its count, and the count passes through 0, so the two may differ
    // for a moment; the smaller one keeps the index inside the list.
    const int count = std::min<int>(m_controller->state.orderItemCount.value(), int(items.size()));
    for (int i = 0; i < count; ++i)
        m_rows->addWidget(rowFor(items[i]));
    // Takes up the spare height so that a few rows stay at the top; clearLayout removes it again
    // on the next rebuild.
    m_rows->addStretch();
    // After the layout, so the newest line is in view.
    QPointer<QScrollArea> scroll(m_scroll);
    // Queued, because the scroll bar's maximum is not up to date until the new rows are laid out.
    // The QPointer covers a scroll area deleted before the call runs.
    QMetaObject::invokeMethod(
        this,
        [scroll] {
            if (scroll) {
                scroll->widget()->adjustSize();
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            }
        },
        Qt::QueuedConnection);
}

SecondOrderSummaryWidget::SecondOrderSummaryWidget(SecondscreenController *controller, bool paying,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_paying(paying)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 8, 16, 8);
    m_column->setSpacing(4);
    rebuild();
}

void SecondOrderSummaryWidget::rebuild()
{
    clearLayout(m_column);
    const SecondSaleOrderDto order = m_controller->state.saleOrder.value();
    const auto money = [this](std::optional<double> v) { return displayMoney(*m_controller, v); };
    if (m_paying) {
        // What is left to pay: a total of 50 with 20 paid gives 30. The subtraction is done in
        // Decimal and only its result becomes a double for display.
        const Decimal due = BrannixNum::toDigitDecimal(order.totalOfSum.value_or(0))
            - BrannixNum::toDigitDecimal(order.paidAmountOfSum.value_or(0));
        auto *figure = styledLabel(money(due.toDouble()), 46, 700);
        figure->setObjectName(QStringLiteral("amountDue"));
        figure->setAlignment(Qt::AlignCenter);
        m_column->addWidget(figure);
        auto *label = styledLabel(textOf("total"), 16, 400, kGrey);
        label->setAlignment(Qt::AlignCenter);
        m_column->addWidget(label);
    }
    m_column->addWidget(sumRow(textOf("amount"), money(order.amountOfSum), 16, 700));
    m_column->addWidget(sumRow(textOf("discount"), money(order.discountOfSum), 16, 400));
    if (order.savePrice.value_or(0) > 0)
        m_column->addWidget(sumRow(textOf("save_price"), money(order.savePrice), 16, 400, kGrey));
    m_column->addWidget(sumRow(textOf("gst"), money(order.totalIncludesGstOfSum), 16, 400));
    // The paying form has its large figure on top in place of this row.
    if (!m_paying)
        m_column->addWidget(sumRow(textOf("total"), money(order.totalOfSum), 24, 700));
    if (notZero(order.paidAmountOfSum)) {
        QWidget *paid = sumRow(textOf("paid"), money(order.paidAmountOfSum), 16, 400);
        paid->setObjectName(QStringLiteral("paidRow"));
        m_column->addWidget(paid);
    }
}

SecondPaymentListWidget::SecondPaymentListWidget(SecondscreenController *controller,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setFixedWidth(550);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    rebuild();
}

void SecondPaymentListWidget::rebuild()
{
    clearLayout(m_column);
    const auto money = [this](std::optional<double> v) { return displayMoney(*m_controller, v); };
    auto *title = new QHBoxLayout;
    title->addStretch();
    title->addWidget(styledLabel(QStringLiteral("\u2714"), 32, 700, QColor(0x2e, 0x7d, 0x32)));
    title->addWidget(styledLabel(textOf("transaction_success"), 32, 700));
    title->addStretch();
    m_column->addLayout(title);

    const QList<SecondPaymentActivityDTO> items = m_controller->state.paymentItems.value();
    const int count = std::min<int>(m_controller->state.paymentItemCount.value(), int(items.size()));
    for (int i = 0; i < count; ++i) {
        const SecondPaymentActivityDTO &item = items[i];
        auto *row = new QHBoxLayout;
        auto *name = styledLabel(item.ssName.value_or(QString()), 18, 500);
        // QLabel guesses by default whether a text is rich text; this shows a payment name
        // literally, even if it holds markup.
        name->setTextFormat(Qt::PlainText);
        row->addWidget(name);
        if (notZero(item.surcharge))
            row->addWidget(styledLabel(QStringLiteral("[") + textOf("surcharge") + QLatin1Char(' ')
                                           + money(item.surcharge) + QLatin1Char(']'),
                                       14, 400, kHint));
        if (notZero(item.specialCharge))
            row->addWidget(styledLabel(QStringLiteral("[") + item.specialChargeName.value_or(QString())
                                           + QLatin1Char(' ') + money(item.specialCharge)
                                           + QLatin1Char(']'),
                                       14, 400, kHint));
        row->addStretch();
        // The special charge is part of the figure on the right: 100 paid with a charge of 2 shows
        // 102. The surcharge appears only in its brackets and is not added.
        const Decimal amount = BrannixNum::toDigitDecimal(item.payAmount.value_or(0))
            + BrannixNum::toDigitDecimal(item.specialCharge.value_or(0));
        row->addWidget(styledLabel(money(amount.toDouble()), 18, 500));
        m_column->addLayout(row);
    }
    m_column->addWidget(divider());

    const SecondSaleOrderDto order = m_controller->state.saleOrder.value();
    auto *block = new QWidget;
    block->setFixedWidth(235);
    auto *rows = new QVBoxLayout(block);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    rows->addWidget(sumRow(textOf("paid"), money(order.payAmountOfSum), 16, 700));
    if (notZero(order.changeAmount))
        rows->addWidget(sumRow(textOf("change"), QStringLiteral("(") + money(order.changeAmount) + QLatin1Char(')'),
                               16, 400));
    if (notZero(order.roundingAmount)) {
        const double rounding = order.roundingAmount.value_or(0);
        // A negative rounding is written in brackets without its sign: -0.02 becomes the money
        // text of 0.02 in brackets.
        const QString text = rounding < 0
            ? QStringLiteral("(") + money(std::abs(rounding)) + QLatin1Char(')')
            : money(rounding);
        QWidget *row = sumRow(textOf("rounding"), text, 16, 400);
        row->setObjectName(QStringLiteral("roundingRow"));
        rows->addWidget(row);
    }
    rows->addWidget(sumRow(textOf("total"), money(order.totalOfSum), 16, 400));
    if (notZero(order.specialChargeOfSum))
        rows->addWidget(sumRow(order.specialChargeName.value_or(QString()),
                               money(order.specialChargeOfSum), 16, 400));
    if (notZero(order.surchargeOfSum))
        rows->addWidget(sumRow(textOf("surcharge"), money(order.surchargeOfSum), 16, 400));
    rows->addWidget(sumRow(textOf("balance"), money(order.balance), 16, 400));
    if (order.savePrice.value_or(0) > 0)
        rows->addWidget(sumRow(textOf("save_price"), money(order.savePrice), 16, 400));
    auto *right = new QHBoxLayout;
    right->addStretch();
    right->addWidget(block);
    m_column->addLayout(right);
}

SecondLogoWidget::SecondLogoWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("secondFooter"));
    setFixedHeight(70);
    auto *row = new QHBoxLayout(this);
    row->addStretch();
    row->addWidget(styledLabel(QStringLiteral("Powered by"), 20, 400));
    auto *card = new QLabel(this);
    card->setFixedSize(56, 56);
    card->setStyleSheet(QStringLiteral("background:white; border-radius:4px;"));
    const QImage mark = assetPicture(QStringLiteral("assets/images/") + FlavorService::flavor()
                                     + QStringLiteral("/qiv_m.png"));
    // The mark is held to 52 inside the card of 56, leaving at least 2 pixels on each side;
    // without a picture the white card stays empty.
    if (!mark.isNull())
        card->setPixmap(QPixmap::fromImage(
            mark.scaled(52, 52, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    card->setAlignment(Qt::AlignCenter);
    row->addWidget(card);
    row->addStretch();
}

SecondLastItemBar::SecondLastItemBar(SecondscreenController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("lastWeighedBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 0);
    column->addWidget(divider(this));
    auto *cells = new QHBoxLayout;
    // The cells share the width 3 to 3 to 4, leaving the amount the most room.
    const int stretch[] = {3, 3, 4};
    for (int i = 0; i < 3; ++i) {
        auto *cell = new QVBoxLayout;
        // The labels are made once and kept; rebuild only changes their texts, so this widget
        // needs no clearLayout.
        m_labels[i] = styledLabel(QString(), 16, 600, kGrey, this);
        m_values[i] = styledLabel(QString(), 38, 500, AppColorStyle::primary(), this);
        cell->addWidget(m_labels[i]);
        cell->addWidget(m_values[i]);
        cells->addLayout(cell, stretch[i]);
    }
    column->addLayout(cells);
    column->addWidget(divider(this));
    rebuild();
}

void SecondLastItemBar::rebuild()
{
    const SecondscreenState &state = m_controller->state;
    std::optional<SecondSalesOrderItemDTO> last;
    // Runs through the whole list so that the last scalable line wins: with scalable, plain,
    // scalable it is the third.
    for (const SecondSalesOrderItemDTO &item : state.orderItems.value()) {
        if (item.scalable)
            last = item;
    }
    // The bar hides while paying, without a scalable line, or if that line has no material name;
    // show at the end brings it back.
    if (state.step.value() == SecondSteps::inPaying || !last || !last->materialName) {
        hide();
        return;
    }
    const QString unit = last->unitName.value_or(QString());
    const QString symbol = m_controller->getCurrencySymbol();
    m_labels[0]->setText(textOf("weight") + QLatin1Char('(') + unit + QLatin1Char(')'));
    m_labels[1]->setText(textOf("price") + QLatin1Char('(') + symbol + QLatin1Char('/') + unit
                         + QLatin1Char(')'));
    m_labels[2]->setText(textOf("amount") + QLatin1Char('(') + symbol + QLatin1Char(')'));
    m_values[0]->setText(NumberDisplay::toDecimal(last->quantity.value_or(0), 3));
    m_values[1]->setText(displayMoney(*m_controller, last->price));
    m_values[2]->setText(displayMoney(*m_controller, last->fAmount));
    show();
}

SecondShopLogo::SecondShopLogo(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("shopLogo"));
    setFixedHeight(64);
    setMinimumWidth(64);
    setAlignment(Qt::AlignCenter);
}

// Acts only on a new address, so repeated calls with the same one load nothing. The old logo is
// cleared at once, and the wanted address is updated even when empty, so a load still running for
// the old address is dropped when it ends.
void SecondShopLogo::setAddress(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    clear();
    *m_wanted = url;
    if (url.isEmpty())
        return;
    *m_wanted = url;
    QPointer<QLabel> self(this);
    loadLogo(self, url, m_wanted);
}
