/*
 * Shows the second screen as four stacked views and picks one from the controller's step.
 * ScreenWidget builds the views once with empty texts; a change in the observed state then queues
 * a refresh, which reads the state again, refills the views and switches between them.
 * SecondScreenPage supplies the controller, either the registered one or its own, and can save a
 * picture of the window after a message.
 */
#include "second_screen_page.h"

#include "modules/sale/secondscreen/secondscreen_controller.h"
#include "modules/sale/secondscreen/widgets/scan_code_widget.h"
#include "modules/sale/secondscreen/widgets/second_screen_widgets.h"

#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "core/theme/app_styles.h"
#include "utils/text_tables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString displayText(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

QWidget *whitePanel(QWidget *parent = nullptr)
{
    auto *panel = new QWidget(parent);
    // A plain child widget does not fill its background by default, so the white Window colour set
    // below would not show without this.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

QLabel *label(const QString &value, qreal size, int weight, QColor colour = QColor())
{
    auto *l = new QLabel(value);
    TextStyle{size, weight, colour, {}}.applyTo(l);
    return l;
}

QFrame *rule(int height)
{
    auto *line = new QFrame;
    line->setFixedHeight(height);
    line->setStyleSheet(QStringLiteral("background:#e0e0e0;"));
    return line;
}

// The name depends on the step alone, so a later picture taken in the same step overwrites the
// earlier one. The last return catches a value outside the listed steps.
QString snapshotName(SecondSteps step)
{
    switch (step) {
    case SecondSteps::idle:
        return QStringLiteral("welcome");
    case SecondSteps::inOrdering:
        return QStringLiteral("ordering");
    case SecondSteps::inPaying:
        return QStringLiteral("paying");
    case SecondSteps::paidCompleted:
        return QStringLiteral("paid");
    case SecondSteps::paymentUrl:
        return QStringLiteral("payment_url");
    }
    return QStringLiteral("display");
}

// Rows made by a rebuild are shown now rather than on a later loop turn, so a
// picture taken right after shows them; widgets hidden on purpose stay hidden.
void showAddedWidgets(QWidget *root)
{
    // The search is recursive, so widgets nested inside new rows are reached too. show() sets the
    // tested attribute itself, so a later pass skips what was shown here.
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
            widget->show();
    }
}

} // namespace

ScreenWidget::ScreenWidget(SecondscreenController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("secondScreenBody"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_views = new QStackedWidget(this);
    // The order of these four calls fixes the stack indices. currentView() casts an index to View
    // and refresh() passes View names as indices, so a view added or moved here needs the same
    // change in the enum.
    m_views->addWidget(buildAdvertView());
    m_views->addWidget(buildOrderView());
    m_views->addWidget(buildPaymentView());
    m_views->addWidget(buildPaymentUrlView());
    layout->addWidget(m_views);

    // Registered only after the views exist, because refresh() uses the widget pointers the build
    // methods set. Adding a notifier does not call it, so the direct refresh() at the end fills
    // the views before the constructor returns.
    SecondscreenState &state = controller->state;
    const auto changed = [this] { scheduleRefresh(); };
    m_notifiers.push_back(state.step.addNotifier(changed));
    m_notifiers.push_back(state.imageCount.addNotifier(changed));
    m_notifiers.push_back(state.orderItemCount.addNotifier(changed));
    m_notifiers.push_back(state.paymentItemCount.addNotifier(changed));
    m_notifiers.push_back(state.saleOrder.addNotifier(changed));
    m_notifiers.push_back(state.orderItems.addNotifier(changed));
    m_notifiers.push_back(state.paymentItems.addNotifier(changed));
    m_notifiers.push_back(state.deptName.addNotifier(changed));
    m_notifiers.push_back(state.logoUrl.addNotifier(changed));
    m_notifiers.push_back(state.accSetting.addNotifier(changed));
    m_notifiers.push_back(state.paymentUrlData.addNotifier(changed));
    m_notifiers.push_back(state.languageVersion.addNotifier(changed));
    refresh();
}

ScreenWidget::View ScreenWidget::currentView() const
{
    return View(m_views->currentIndex());
}

// Two halves of equal stretch: the carousel on the left, and on the right the logo and two texts,
// centred by a stretch above and below them. The texts start empty and are set in refresh().
QWidget *ScreenWidget::buildAdvertView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("advertView"));
    auto *halves = new QHBoxLayout(view);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    m_advertCarousel = new SecondSliderCarouselWidget(m_controller);
    halves->addWidget(m_advertCarousel, 1);
    QWidget *right = whitePanel();
    auto *column = new QVBoxLayout(right);
    column->addStretch();
    m_logo = new SecondShopLogo;
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    m_welcome = label(QString(), 24, 500);
    m_welcome->setAlignment(Qt::AlignCenter);
    column->addWidget(m_welcome);
    m_deptName = label(QString(), 24, 500);
    m_deptName->setObjectName(QStringLiteral("deptName"));
    m_deptName->setAlignment(Qt::AlignCenter);
    m_deptName->setWordWrap(true);
    column->addWidget(m_deptName);
    column->addStretch();
    column->addWidget(new SecondLogoWidget);
    halves->addWidget(right, 1);
    return view;
}

// Serves both ordering and paying. Two summaries are built, one above the list and one below it,
// and refresh() shows just one of them according to the step.
QWidget *ScreenWidget::buildOrderView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("orderView"));
    auto *halves = new QHBoxLayout(view);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    m_orderCarousel = new SecondSliderCarouselWidget(m_controller);
    halves->addWidget(m_orderCarousel, 1);
    auto *line = new QFrame;
    line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("background:#d0d0d0;"));
    halves->addWidget(line);
    QWidget *right = whitePanel();
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The box holds the summary together with its rule, so hiding the box removes both.
    m_topSummaryBox = new QWidget;
    auto *top = new QVBoxLayout(m_topSummaryBox);
    top->setContentsMargins(0, 0, 0, 0);
    m_topSummary = new SecondOrderSummaryWidget(m_controller, true);
    top->addWidget(m_topSummary);
    top->addWidget(rule(1));
    column->addWidget(m_topSummaryBox);
    // A widget rather than layout spacing, since it has to be hidden while the top summary takes
    // its place.
    m_topGap = new QWidget;
    m_topGap->setFixedHeight(32);
    column->addWidget(m_topGap);
    m_orderList = new SecondOrderListWidget(m_controller);
    column->addWidget(m_orderList, 1);
    m_lastItem = new SecondLastItemBar(m_controller);
    column->addWidget(m_lastItem);
    m_bottomSummaryBox = new QWidget;
    auto *bottom = new QVBoxLayout(m_bottomSummaryBox);
    bottom->setContentsMargins(0, 0, 0, 0);
    m_bottomSummary = new SecondOrderSummaryWidget(m_controller, false);
    bottom->addWidget(m_bottomSummary);
    bottom->addWidget(rule(8));
    column->addWidget(m_bottomSummaryBox);
    column->addWidget(new SecondLogoWidget);
    halves->addWidget(right, 1);
    return view;
}

// Shown once payment is completed; the paying step itself stays on the order view.
QWidget *ScreenWidget::buildPaymentView()
{
    QWidget *view = whitePanel();
    view->setObjectName(QStringLiteral("paymentView"));
    auto *column = new QVBoxLayout(view);
    column->addStretch();
    m_paymentList = new SecondPaymentListWidget(m_controller);
    column->addWidget(m_paymentList, 0, Qt::AlignHCenter);
    column->addStretch();
    column->addWidget(new SecondLogoWidget);
    return view;
}

QWidget *ScreenWidget::buildPaymentUrlView()
{
    QWidget *view = whitePanel();
    view->setObjectName(QStringLiteral("paymentUrlView"));
    auto *column = new QVBoxLayout(view);
    column->addStretch();
    m_urlAmount = label(QString(), 38, 700, Qt::black);
    m_urlAmount->setAlignment(Qt::AlignCenter);
    column->addWidget(m_urlAmount);
    column->addSpacing(40);
    // Starts without text; refresh() hands it the address from paymentUrlData.
    m_scanCode = new ScanCodeWidget(230, QString());
    column->addWidget(m_scanCode, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    m_urlTips = label(QString(), 18, 400);
    m_urlTips->setAlignment(Qt::AlignCenter);
    column->addWidget(m_urlTips);
    column->addStretch();
    column->addSpacing(60);
    column->addWidget(new SecondLogoWidget);
    column->addSpacing(20);
    return view;
}

// Merges a burst of changes into one refresh: if three properties change in one loop turn, the
// first queues the call and the other two return at the flag. With this as the context object, Qt
// drops the queued call if the widget is destroyed first.
void ScreenWidget::scheduleRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    // Several properties change for one message; the views are built once.
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

// Also called directly, by the constructor and by the page's message handler, so it must not rely
// on a queued call having led here. It reads everything from the state and is therefore
// repeatable. A call already queued still runs after a direct one.
void ScreenWidget::refresh()
{
    // Cleared before any work, so a property that changes during the refresh can queue another
    // one.
    m_refreshQueued = false;
    const SecondscreenState &state = m_controller->state;
    const SecondSteps step = state.step.value();
    // The carousels are rebuilt only when the image count differs from the last one seen, so an
    // order change leaves them alone.
    if (m_imageCount != state.imageCount.value()) {
        m_imageCount = state.imageCount.value();
        m_advertCarousel->rebuild();
        m_orderCarousel->rebuild();
    }
    m_logo->setAddress(state.logoUrl.value());
    m_welcome->setText(displayText("login_welcome_to"));
    m_deptName->setText(state.deptName.value());

    // While paying, the summary with its rule sits above the list and the gap is gone; in any
    // other step the gap is back and the summary is below.
    const bool paying = step == SecondSteps::inPaying;
    m_topSummaryBox->setVisible(paying);
    m_topGap->setVisible(!paying);
    m_bottomSummaryBox->setVisible(!paying);
    // Rebuilt whatever the step, so a view is already up to date when the switch below brings it
    // to the front.
    m_topSummary->rebuild();
    m_bottomSummary->rebuild();
    m_orderList->rebuild();
    m_lastItem->rebuild();
    m_paymentList->rebuild();

    const SecondPaymentUrlData url = state.paymentUrlData.value();
    m_urlAmount->setText(m_controller->formatMoneyWithCurrency(url.payAmount));
    // A missing address becomes an empty string, so the previous one does not remain in the
    // widget.
    m_scanCode->setText(url.url.value_or(QString()));
    m_urlTips->setText(displayText("use_qr_code_pay_tips"));

    // Done after the contents are filled, so the view that comes forward does not first appear
    // with old rows.
    switch (step) {
    case SecondSteps::paidCompleted:
        m_views->setCurrentIndex(paymentView);
        break;
    case SecondSteps::inOrdering:
    case SecondSteps::inPaying:
        m_views->setCurrentIndex(orderView);
        break;
    case SecondSteps::paymentUrl:
        m_views->setCurrentIndex(paymentUrlView);
        break;
    case SecondSteps::idle:
        m_views->setCurrentIndex(advertView);
        break;
    }
    // Has to follow the switch, because it works on the view that is current now.
    showAddedWidgets(m_views->currentWidget());
    emit refreshed();
}

SecondScreenPage::SecondScreenPage(QWidget *parent)
    : QWidget(parent)
    , m_controller(ServiceLocator::find<SecondscreenController>())
{
    // Shown without its binding (a picture of the page), it keeps a state of its own.
    if (!m_controller)
        m_controller = std::make_shared<SecondscreenController>();
    setObjectName(QStringLiteral("secondScreenPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_screen = new ScreenWidget(m_controller.get(), this);
    column->addWidget(m_screen);

    // Pictures need both the offscreen platform and a folder in the environment variable.
    // Otherwise m_snapshotDir stays empty and messageApplied is not connected.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        m_snapshotDir = qEnvironmentVariable("QIVPOS_DISPLAY_SNAPSHOTS");
    if (m_snapshotDir.isEmpty())
        return;
    // One picture per message, also when several arrive in one loop turn.
    connect(m_controller.get(), &SecondscreenController::messageApplied, this,
            [this](const QString &code) {
                // Refreshes at once instead of waiting for the queued refresh, so the rows exist
                // before the picture is queued.
                m_screen->refresh();
                // Once the new rows are shown and laid out.
                const QString name = snapshotName(m_controller->state.step.value());
                // The code and name are captured by value because the lambda runs after this
                // handler has returned, when the reference to code may no longer be valid.
                QMetaObject::invokeMethod(
                    this, [this, code, name] { snapshot(code, name); }, Qt::QueuedConnection);
            });
}

void SecondScreenPage::snapshot(const QString &code, const QString &name)
{
    // Creates missing parent folders as well, and does nothing if the folder exists.
    QDir().mkpath(m_snapshotDir);
    const QString path = QDir(m_snapshotDir).filePath(name + QStringLiteral(".png"));
    QWidget *root = window();
    // Delivers the pending layout requests of all widgets and then activates the window's own
    // layout, so the grab shows final positions instead of those from before the rebuild.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (root->layout())
        root->layout()->activate();
    // The picture covers the whole top-level window, not just this page. A failed save is only
    // logged, so the display carries on.
    if (!root->grab().save(path))
        logE(QStringLiteral("Customer display: the picture after ") + code + QStringLiteral(" was not saved"));
}
