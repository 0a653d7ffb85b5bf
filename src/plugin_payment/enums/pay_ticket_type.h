#pragma once

#include <QString>

// What a purchase's display callback is handed: a payment link to show as a
// QR code, or a signature receipt to print.
enum class PayTicketType { qrUrl, sign };

// "PayTicketType." and the member's name.
QString payTicketTypeText(PayTicketType type);
