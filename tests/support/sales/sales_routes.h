#pragma once

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "data/model/sales/payment_view_model.h"
#include "routes/app_routes.h"
#include "core/guarded_zone.h"
#include "common/id_generator.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

#include <deque>
#include <memory>

// The routes the sales screen opens, played at their boundary on a real
// navigator: "/payment" pays the remaining due in cash through the screen's
// confirm callback, then runs the after-payment callback and pops;
// "/couponpayment" replaces itself with "/payment"; "/holdorder" and
// "/sales" close with the next scripted result (nothing when none is left);
// "/productinfo" and "/downpaymentorder" close at once.
// Each page acts once the event loop runs after it was opened.
class SalesRoutes {
public:
    SalesRoutes()
    {
        m_window.resize(400, 300);
        m_pages = new QStackedWidget(&m_window);
        m_overlays = new OverlayLayer(&m_window);
        m_navigator = new Navigator(m_pages, m_overlays, &m_window);
        m_navigator->setTransitionDuration(0);
        std::vector<RouteEntry> routes;
        routes.push_back(plain("/tabs"));
        addPaymentRoutes(routes);
        routes.push_back(makeRouteEntry(AppRoutes::holdorder, [this](const NoArguments &) {
            opened.append(QStringLiteral("/holdorder"));
            auto *page = new QLabel(QStringLiteral("/holdorder"));
            std::optional<SalesOrderMainDTO> result;
            if (!heldChoices.empty()) {
                result = heldChoices.front();
                heldChoices.pop_front();
            }
            later([this, result, page = QPointer<QWidget>(page)] { close(page, result); });
            return page;
        }));
        routes.push_back(makeRouteEntry(AppRoutes::sales, [this](const SalesOrderListArgs &arguments) {
            opened.append(arguments.onlyUnpid ? QStringLiteral("/sales unpaid") : QStringLiteral("/sales"));
            auto *page = new QLabel(QStringLiteral("/sales"));
            std::shared_ptr<OrderViewModel> result;
            if (!refunds.empty()) {
                result = refunds.front();
                refunds.pop_front();
            }
            later([this, result, page = QPointer<QWidget>(page)] {
                close(page, result ? std::optional<std::shared_ptr<OrderViewModel>>(result) : std::nullopt);
            });
            return page;
        }));
        // The lay-by list closes at once.
        routes.push_back(makeRouteEntry(AppRoutes::downpaymentorder, [this](const NoArguments &) {
            opened.append(QStringLiteral("/downpaymentorder"));
            auto *page = new QLabel(QStringLiteral("/downpaymentorder"));
            later([this, page = QPointer<QWidget>(page)] {
                if (page)
                    m_navigator->removePage(page);
            });
            return page;
        }));
        // The product information closes at once; it is named with its line.
        RouteEntry info;
        info.name = QString::fromLatin1(AppRoutes::productinfo.name);
        info.page = [this](const std::any &arguments) {
            const auto *args = std::any_cast<ProductInfoArgs>(&arguments);
            opened.append(QStringLiteral("/productinfo %1 %2").arg(args ? args->matInCode : QString(),
                                                                  args ? args->materialCode : QString()));
            auto *page = new QLabel(QStringLiteral("/productinfo"));
            later([this, page = QPointer<QWidget>(page)] {
                if (page)
                    m_navigator->removePage(page);
            });
            return page;
        };
        routes.push_back(info);
        m_navigator->setRoutes(std::move(routes));
        m_navigator->offAllNamed(RouteSettings{QStringLiteral("/tabs"), {}});
    }

    // Only the two payment routes, in place of those of the given table, on
    // a navigator of the caller's window.
    SalesRoutes(Navigator *navigator, std::vector<RouteEntry> routes)
        : m_navigator(navigator)
    {
        std::erase_if(routes, [](const RouteEntry &entry) {
            return entry.name == QLatin1String(AppRoutes::payment.name)
                   || entry.name == QLatin1String(AppRoutes::couponpayment.name);
        });
        addPaymentRoutes(routes);
        m_navigator->setRoutes(std::move(routes));
    }

    Navigator *navigator() const { return m_navigator; }
    // Every opened fixture page has done its part and the sales screen's
    // route is on top again.
    bool settled() const { return m_paying == 0 && m_navigator->currentRoute() == QStringLiteral("/tabs"); }

    // The routes opened, in order.
    QStringList opened;
    // What the "/payment" fixture's confirmations answered.
    QList<ApiResponse<CommonActionResult>> confirmations;
    // The amount each confirmation paid.
    QList<double> paidAmounts;
    std::deque<std::optional<SalesOrderMainDTO>> heldChoices;
    std::deque<std::shared_ptr<OrderViewModel>> refunds;
    // False: "/payment" closes without paying, as a cashier who backs out.
    bool payOnPayment = true;

private:
    void addPaymentRoutes(std::vector<RouteEntry> &routes)
    {
        routes.push_back(makeRouteEntry(AppRoutes::payment, [this](const PaymentArgs &arguments) {
            opened.append(QStringLiteral("/payment"));
            auto *page = new QLabel(QStringLiteral("/payment"));
            later([this, arguments, page = QPointer<QWidget>(page)] { GuardedZone::start(pay(arguments, page)); });
            return page;
        }));
        routes.push_back(makeRouteEntry(AppRoutes::couponpayment, [this](const PaymentArgs &arguments) {
            opened.append(QStringLiteral("/couponpayment"));
            later([this, arguments] { m_navigator->replace(AppRoutes::payment, arguments); });
            return new QLabel(QStringLiteral("/couponpayment"));
        }));
    }

    static RouteEntry plain(const char *name)
    {
        RouteEntry entry;
        entry.name = QString::fromLatin1(name);
        entry.page = [name](const std::any &) { return new QLabel(QString::fromLatin1(name)); };
        return entry;
    }

    void later(std::function<void()> step)
    {
        QMetaObject::invokeMethod(m_navigator, std::move(step), Qt::QueuedConnection);
    }

    template<typename Result> void close(QPointer<QWidget> page, std::optional<Result> result)
    {
        if (!page)
            return;
        if (result)
            m_navigator->removePage(page, std::any(*result));
        else
            m_navigator->removePage(page);
    }

    QCoro::Task<> pay(PaymentArgs arguments, QPointer<QWidget> page)
    {
        ++m_paying;
        QCoro::Task<> paying = payOnce(std::move(arguments), page);
        co_await std::move(paying);
        --m_paying;
    }

    QCoro::Task<> payOnce(PaymentArgs arguments, QPointer<QWidget> page)
    {
        if (!payOnPayment) {
            if (page)
                m_navigator->removePage(page);
            co_return;
        }
        const PaymentViewModel &payment = *ServiceLocator::get<PaymentViewModel>();
        const double due = payment.remainingDue.value();
        PaymentActivityDTO cash;
        cash.ssCode = QStringLiteral("CASH");
        cash.payAmount = due;
        cash.paymentFlag = 3;
        PaymentBillReq bill;
        bill.requestID = IdGenerator::instance().uuidV4();
        bill.deptCode = configXService().deptCode;
        bill.machineID = configXService().machineID;
        bill.paymentItems = QList<PaymentActivityDTO>{cash};
        SalesPaymentBillReq request;
        request.clientOrderMainID = payment.clientEntityMainID;
        request.paymentReq = bill;
        paidAmounts.append(due);
        QCoro::Task<ApiResponse<CommonActionResult>> confirming = arguments.onPaymentConfirm(request);
        const ApiResponse<CommonActionResult> answer = co_await std::move(confirming);
        confirmations.append(answer);
        if (answer.isSuccess()) {
            QCoro::Task<> after = arguments.onAfterPayment();
            co_await std::move(after);
        }
        if (page)
            m_navigator->removePage(page);
    }

    QWidget m_window;
    QStackedWidget *m_pages = nullptr;
    OverlayLayer *m_overlays = nullptr;
    Navigator *m_navigator = nullptr;
    int m_paying = 0;
};
