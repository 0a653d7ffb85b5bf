/*
 * Shows a centred column with a waiting text, a QR code, a hint and a logo inside a scaffold, and
 * waits to be told to close. An event filter watches the column, and each resize runs fitCode(),
 * which works out how large the code may be. A bus subscription made at the end of the constructor
 * delivers close requests to onClosePage(), which drops the subscription and has the navigator
 * remove this page.
 */
#include "payment_pending_widget.h"

#include "close_page_event.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "modules/sale/secondscreen/widgets/scan_code_widget.h"
#include "modules/sale/secondscreen/widgets/second_screen_widgets.h"
#include "utils/text_tables.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QWidget *pendingAppBar(QWidget *parent)
{
    auto *bar = new QLabel(Texts::lookup(QStringLiteral("Payment pending")), parent);
    bar->setObjectName(QStringLiteral("paymentPendingTitle"));
    bar->setAlignment(Qt::AlignCenter);
    bar->setMinimumHeight(int(ScreenUnits::h(56)));
    AppTextStyle::largeSemibold().applyTo(bar);
    return bar;
}

} // namespace

PaymentPendingWidget::PaymentPendingWidget(QString qrContent, QWidget *parent)
    : QWidget(parent)
    , m_qrContent(std::move(qrContent))
{
    // The object name equals the name that close events are compared with.
    setObjectName(pageName);
    auto *body = new QWidget;
    m_body = body;
    // The scaffold decides the column's size, so the resize is watched on the column itself and
    // not on this page.
    body->installEventFilter(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(int(ScreenUnits::w(20)), 0, int(ScreenUnits::w(20)), 0);
    column->setSpacing(0);
    column->addStretch(1);

    auto *waiting = new QLabel(Texts::lookup(QStringLiteral("Waiting for user payment")), body);
    waiting->setObjectName(QStringLiteral("paymentPendingWaiting"));
    waiting->setAlignment(Qt::AlignCenter);
    waiting->setWordWrap(true);
    TextStyle waitingStyle;
    waitingStyle.size = ScreenUnits::sp(38);
    waitingStyle.weight = 600;
    waitingStyle.color = Qt::black;
    waitingStyle.applyTo(waiting);
    column->addWidget(waiting);
    column->addSpacing(40);

    // This is only a starting size; fitCode() sets the real one once the column has been laid out.
    m_code = new ScanCodeWidget(int(ScreenUnits::w(230)), m_qrContent, body);
    m_code->setObjectName(QStringLiteral("paymentQrCode"));
    column->addWidget(m_code, 0, Qt::AlignHCenter);
    column->addSpacing(20);

    auto *hint = new QLabel(
        Texts::lookup(QStringLiteral("Use your Wechat/AliPay app to scan this QR code to pay.")),
        body);
    hint->setObjectName(QStringLiteral("paymentPendingHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    AppTextStyle::normalRegular().withColor(Qt::black).applyTo(hint);
    column->addWidget(hint);
    column->addStretch(1);

    column->addSpacing(60);
    column->addWidget(new SecondLogoWidget(body));
    column->addSpacing(20);

    QivScaffoldSettings settings;
    settings.appBar = pendingAppBar(this);
    settings.backgroundColor = Qt::white;
    settings.resizeToAvoidBottomInset = false;
    auto *scaffold = new QivScaffold(body, settings, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    m_closeSubscription = EventBusUtil::listen<ClosePageEvent>(
        [this](const ClosePageEvent &event) { onClosePage(event.pageName); });
}

// Events for other pages are ignored. The subscription is cancelled before the page is removed, so
// a repeated event cannot ask for a second removal. Removing is the last step, and nothing here
// touches the page after it.
void PaymentPendingWidget::onClosePage(const QString &name)
{
    if (name != pageName)
        return;
    m_closeSubscription.cancel();
    // Its own route, wherever it is: a page pushed above it stays open.
    MainWindow *window = MainWindow::primary();
    if (window && window->navigator())
        window->navigator()->removePage(this);
}

bool PaymentPendingWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        fitCode();
    return QWidget::eventFilter(watched, event);
}

// With a scale of 1, a mobile column of 360 by 640 with side margins of 20 and other rows of 150
// leaves 320 across and 640 - 150 - 140 - 40 = 310 down, so the code gets 310. If only 180 were
// free it would stay at 230. Off mobile it is 230 scaled, whatever is free.
void PaymentPendingWidget::fitCode()
{
    if (!m_body || !m_code)
        return;
    // Scaled from the landscape design, 230 units is small on a phone held
    // upright: there the code takes whatever the column leaves free.
    const int base = int(ScreenUnits::w(230));
    const QMargins margins = m_body->layout()->contentsMargins();
    const int freeWidth = m_body->width() - margins.left() - margins.right();
    int others = 0;
    // Wrapped labels grow taller as the column narrows, so their height is asked for at the free
    // width; their plain size hint could be wrong for it.
    for (const QWidget *child : m_body->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child != m_code)
            others += child->hasHeightForWidth() ? child->heightForWidth(freeWidth)
                                                 : child->sizeHint().height();
    }
    // The fixed spacings between the rows (40, 20, 60, 20), and room above
    // and below the column.
    const int freeHeight = m_body->height() - others - 140 - int(ScreenUnits::h(40));
    const bool upright = ScreenUnits::instance()->isMobile();
    const int side = upright ? std::max(base, std::min(freeWidth, freeHeight)) : base;
    // The full size has to be set first, because the code side read below follows from it. A side
    // of 0 leaves the full size in place.
    m_code->setCodeSize(side);
    // Cut to whole modules, so the code sits centred with no blank edge.
    if (m_code->code().codeSide() > 0)
        m_code->setCodeSize(m_code->code().codeSide());
}
