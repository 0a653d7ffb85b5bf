/*
 * Builds the totals panel as a column of freshly made rows. What it shows comes out of refresh(),
 * which discards the old rows and reads the view model again; balance signals, property notifiers,
 * theme changes, folding and a new parent or a show event lead there. Rows carry object names, and
 * the lookups at the end find a row by that name and then its "value" or "label" child, so the
 * names given while building must match the keys asked for. Tapping the total row runs the
 * caller's callback; the panel does not fold itself.
 */
#include "order_payment_summary_widget.h"

#include "config/config_x_service.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "data/model/sales/payment_view_model.h"
#include "data/model/second_screen/second_messages.h"
#include "common/service_locator.h"
#include "core/responsive.h"
#include "modules/framework/login/login_icons.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QWidget *summaryDivider()
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("summaryDivider"));
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    // The colour is written into the style text here, so a theme change reaches the line only when
    // refresh() builds a new one.
    line->setStyleSheet(QStringLiteral("#summaryDivider { background-color: %1; }")
                            .arg(cssColour(AppColorStyle::line())));
    return line;
}

// A small drawn glyph: the person before the customer's name or the fold arrow.
class SummaryGlyph final : public QWidget {
public:
    enum class Kind { person, arrowUp, arrowDown };
    SummaryGlyph(Kind kind, int side)
        : m_kind(kind)
    {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = AppColorStyle::onBackground();
        if (m_kind == Kind::person) {
            paintLoginIcon(painter, LoginIcon::person, QRectF(rect()), colour);
            return;
        }
        QPen pen(colour, 2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const qreal s = width();
        // Widget y grows downwards, so the smaller y is the higher point. An up arrow of side 20
        // has its ends at y 12.4 and its tip at 7.6; the down arrow swaps the two.
        const qreal top = m_kind == Kind::arrowUp ? s * 0.62 : s * 0.38;
        const qreal tip = m_kind == Kind::arrowUp ? s * 0.38 : s * 0.62;
        painter.drawPolyline(QList<QPointF>{{s * 0.25, top}, {s * 0.5, tip}, {s * 0.75, top}});
    }

private:
    Kind m_kind;
};

// Calls back on a tap anywhere in the row.
class TapRow final : public QWidget {
public:
    explicit TapRow(std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
    }

protected:
    // Qt sends the release to the widget that took the press, even when the pointer has left it.
    // The rect test therefore drops a press that was dragged off the row. An empty callback is
    // allowed and does nothing.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// Without a config service, or without account settings in it, an empty optional goes to
// SecondMessages, which then picks the name to show.
QString specialChargeLabel()
{
    const std::shared_ptr<ConfigXService> config = ServiceLocator::find<ConfigXService>();
    const std::optional<AccInformationSetting> settings =
        config ? config->accSettings : std::optional<AccInformationSetting>();
    return SecondMessages::specialChargeNameOf(settings ? settings->paymentSpecialChargeName
                                                        : std::optional<QString>());
}

} // namespace

// The view model is held as a plain pointer and is not deleted here, so it must outlive the panel:
// each refresh reads it.
OrderPaymentSummaryWidget::OrderPaymentSummaryWidget(PaymentViewModel *viewModel,
                                                     std::function<void()> onTap, bool expanded,
                                                     QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_onTap(std::move(onTap))
    , m_expanded(expanded)
{
    setObjectName(QStringLiteral("orderPaymentSummary"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    connect(m_viewModel, &PaymentViewModel::balanceChanged, this,
            &OrderPaymentSummaryWidget::refresh);
    const auto follow = [this] { refresh(); };
    // A QPropertyNotifier unsubscribes when it is destroyed, so each one is kept in m_notifiers.
    // As members they go with the panel, and the captured this cannot be called after that.
    for (QProperty<double> *value :
         {&m_viewModel->roundingAmount, &m_viewModel->specialCharge, &m_viewModel->surcharge,
          &m_viewModel->totalTips, &m_viewModel->currentPaidAmount, &m_viewModel->salesAmount,
          &m_viewModel->paidAmount})
        m_notifiers.push_back(value->addNotifier(follow));
    // Rows take their colours when they are built, so a new theme needs new rows and not just a
    // repaint.
    connect(AppTheme::notifier(), &AppTheme::changed, this, &OrderPaymentSummaryWidget::refresh);
    refresh();
}

void OrderPaymentSummaryWidget::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    refresh();
}

// The constructor builds rows before the panel has reached its final window, so they are built
// again here. Adding rows sends child events back to this method, but the type test lets those
// pass and refresh() does not call itself.
bool OrderPaymentSummaryWidget::event(QEvent *event)
{
    // The arrow and the heights follow the window the panel lands in.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        refresh();
    return QWidget::event(event);
}

// Empties the column and fills it from the view model: customer if there is one, total, then the
// detail rows when expanded. It can run at any time after m_column exists, and no pointer to a row
// may be kept across a call.
void OrderPaymentSummaryWidget::refresh()
{
    // Deletion is deferred because a refresh may start inside a tap on the total row, when the
    // callback calls setExpanded(); the row must survive until its handler returns. Hiding keeps
    // the old rows from showing beside the new ones until then.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater(), widget->hide();
        delete item->layout();
        delete item;
    }
    const bool mobile = Responsive::isMobile(this);
    const auto money = [](double value) { return NumberDisplay::toMoneyString(value); };

    if (!m_viewModel->cusName.isEmpty()) {
        auto *customer = new QWidget;
        customer->setObjectName(QStringLiteral("customer"));
        auto *line = new QHBoxLayout(customer);
        line->setContentsMargins(0, 4, 0, 4);
        line->addWidget(new SummaryGlyph(SummaryGlyph::Kind::person, mobile ? 18 : 20));
        auto *name = new QLabel(m_viewModel->cusName);
        name->setObjectName(QStringLiteral("value"));
        AppTextStyle::normalMedium().withColor(AppColorStyle::onBackground()).applyTo(name);
        line->addWidget(name, 1);
        m_column->addWidget(customer);
        m_column->addWidget(summaryDivider());
    }

    // The row gets a copy of the callback, since m_onTap is needed again for the next rebuild.
    auto *header = new TapRow(m_onTap);
    header->setObjectName(QStringLiteral("total"));
    header->setFixedHeight(mobile ? 30 : qRound(ScreenUnits::h(32)));
    header->setCursor(Qt::PointingHandCursor);
    auto *headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(0, 0, 0, 0);
    const TextStyle highlight =
        TextStyleExtension::highlight(AppTextStyle::largeSemibold());
    auto *totalLabel = new QLabel(Texts::lookup(QStringLiteral("total")));
    totalLabel->setObjectName(QStringLiteral("label"));
    highlight.applyTo(totalLabel);
    headerLine->addWidget(totalLabel);
    // Only the mobile layout shows the fold arrow, yet the row answers taps in both layouts.
    if (mobile) {
        auto *arrow = new SummaryGlyph(
            m_expanded ? SummaryGlyph::Kind::arrowUp : SummaryGlyph::Kind::arrowDown, 20);
        arrow->setObjectName(QStringLiteral("foldArrow"));
        headerLine->addWidget(arrow);
    }
    headerLine->addStretch();
    auto *total = new QLabel(money(m_viewModel->receivableAmount()));
    total->setObjectName(QStringLiteral("value"));
    highlight.applyTo(total);
    headerLine->addWidget(total);
    m_column->addWidget(header);
    m_column->addWidget(summaryDivider());

    // When folded, the detail rows are not built at all, so looking one up yields an empty string.
    if (!m_expanded)
        return;
    const int rowHeight = mobile ? 28 : qRound(ScreenUnits::h(32));
    // The name given here is the key that row() searches for; the inner names "label" and "value"
    // serve shownLabel() and shownValue().
    const auto addRow = [&](const QString &name, const QString &label, double value) {
        auto *row = new QWidget;
        row->setObjectName(name);
        row->setFixedHeight(rowHeight);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *labelText = new QLabel(label);
        labelText->setObjectName(QStringLiteral("label"));
        auto *valueText = new QLabel(money(value));
        valueText->setObjectName(QStringLiteral("value"));
        for (QLabel *text : {labelText, valueText})
            AppTextStyle::normalRegular().withColor(AppColorStyle::onBackground()).applyTo(text);
        line->addWidget(labelText);
        line->addStretch();
        line->addWidget(valueText);
        m_column->addWidget(row);
    };
    addRow(QStringLiteral("rounding"), Texts::lookup(QStringLiteral("rounding")),
           m_viewModel->roundingAmount.value());
    // The special charge is the one detail row left out at zero. The others stay and show a zero
    // amount.
    if (!consideredAsZero(m_viewModel->specialCharge.value()))
        addRow(QStringLiteral("specialCharge"), specialChargeLabel(),
               m_viewModel->specialCharge.value());
    addRow(QStringLiteral("surcharge"), Texts::lookup(QStringLiteral("surcharge")),
           m_viewModel->surcharge.value());
    addRow(QStringLiteral("tips"), Texts::lookup(QStringLiteral("tips")),
           m_viewModel->totalTips.value());
    addRow(QStringLiteral("paid"), Texts::lookup(QStringLiteral("paid")),
           m_viewModel->currentPaidAmount.value());
}

// Searches the layout and not the child list, because discarded rows remain children until their
// deferred deletion and carry the same names.
QWidget *OrderPaymentSummaryWidget::row(const QString &name) const
{
    for (int i = 0; i < m_column->count(); ++i) {
        QWidget *widget = m_column->itemAt(i)->widget();
        if (widget && widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

QString OrderPaymentSummaryWidget::shownValue(const QString &name) const
{
    QWidget *shown = row(name);
    auto *value = shown ? shown->findChild<QLabel *>(QStringLiteral("value")) : nullptr;
    return value ? value->text() : QString();
}

// The customer row has a "value" but no "label" child, so asking for its label gives an empty
// string even while it is shown.
QString OrderPaymentSummaryWidget::shownLabel(const QString &name) const
{
    QWidget *shown = row(name);
    auto *label = shown ? shown->findChild<QLabel *>(QStringLiteral("label")) : nullptr;
    return label ? label->text() : QString();
}
