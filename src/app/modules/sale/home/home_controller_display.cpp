#include "home_controller.h"

#include "common/logging/log_util.h"
#include "modules/sale/secondscreen/second_send_service.h"

#include <exception>

void HomeController::sendOrderToSecond()
{
    try {
        SecondSendService &sender = SecondSendService::instance();
        if (!sender.secondDisplayAvailable())
            return;
        // A message lost here is repaired by the next change's full state.
        sender.sendOrderingInfo(*orderModel);
    } catch (const std::exception &error) {
        logE(QStringLiteral("send order to second display failed"), error);
    }
}
