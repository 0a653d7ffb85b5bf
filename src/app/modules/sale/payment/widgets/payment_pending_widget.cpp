#include "payment_pending_widget.h"

#include "close_page_event.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/connectivity_widget.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "services/print/escpos/code_pictures.h"
#include "utils/text_tables.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel *pendingQrCodeLabel(const QString &content, int side, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("paymentQrCode"));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(side, side);
    // Drawn at the device's pixel ratio so that a scanner reads sharp edges.
    const qreal ratio = std::max<qreal>(1, parent ? parent->devicePixelRatioF() : 1);
    const int pixels = int(side * ratio);
    QPixmap pixmap = QPixmap::fromImage(CodePictures::rasterise(CodePictures::qrSvg(content), pixels, pixels));
    pixmap.setDevicePixelRatio(ratio);
    label->setPixmap(pixmap);
    return label;
}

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
    setObjectName(pageName);
    auto *body = new QWidget;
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

    const int side = int(ScreenUnits::w(230));
    column->addWidget(pendingQrCodeLabel(m_qrContent, side, body), 0, Qt::AlignHCenter);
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
    column->addWidget(new Logo(body), 0, Qt::AlignHCenter);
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
