#include "widgets/overlay_view/overlay_view.h"

#include "common/payment_ui_host.h"

#include <QVBoxLayout>

namespace payment {

OverlayView::OverlayView(QString name, QWidget *page, QWidget *parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_page(page)
{
    setObjectName(QStringLiteral("eftposOverlay_") + m_name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    place();
    show();
}

void OverlayView::changeSize(qreal width, qreal height)
{
    m_box = QRectF(0, 0, width, height);
    place();
}

void OverlayView::place()
{
    setGeometry(m_box.toRect());
    raise();
}

QHash<QString, QPointer<OverlayView>> &OverlayViewService::keyMap()
{
    static QHash<QString, QPointer<OverlayView>> map;
    return map;
}

bool OverlayViewService::init(const QString &name, QWidget *page, QPointer<QWidget> context)
{
    if (keyMap().contains(name))
        return false;
    PaymentUiHost *host = paymentUiHost();
    QWidget *parent = host ? host->overlayParent(context) : context.data();
    if (!parent)
        return false;
    keyMap().insert(name, new OverlayView(name, page, parent));
    return true;
}

void OverlayViewService::onShow(QPointer<QWidget> context, const QString &name)
{
    OverlayView *view = overlay(name);
    if (!view)
        return;
    // The size of the window at this moment; a later resize leaves it.
    const QWidget *window = view->parentWidget() ? view->parentWidget() : context.data();
    if (!window)
        return;
    view->changeSize(window->width(), window->height());
}

void OverlayViewService::onHide(const QString &name)
{
    if (OverlayView *view = overlay(name))
        view->changeSize(0, 0);
}

bool OverlayViewService::isShown(const QString &name)
{
    const OverlayView *view = overlay(name);
    return view && view->box().left() == 0 && view->box().width() > 0;
}

OverlayView *OverlayViewService::overlay(const QString &name)
{
    return keyMap().value(name);
}

void OverlayViewService::resetForTests()
{
    for (const QPointer<OverlayView> &view : std::as_const(keyMap()))
        delete view.data();
    keyMap().clear();
}

} // namespace payment
