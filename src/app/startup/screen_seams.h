#pragma once

#include "data/services/application/payment/channel_payment_service.h"

// What the layers below the screens reach of them, bound once per process:
// the message notice, the idle lock's restart on a press and the payment
// service's window outlets.
void bindScreenSeams();

// The payment service's own outlets with the screen's: the pending page, the
// loading overlay and the customer display.
ChannelPaymentService::Outlets channelWindowOutlets();
