#pragma once

#include "common/api_response.h"
#include "common/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

// Fills the shop's HTML text templates (receipts, mails) with their values.
class TextTemplateBuilder {
public:
    // A parse or render failure answers "1001" with liquidjs' message.
    [[nodiscard]] static QCoro::Task<ApiResponse<QString>> getTemplateText(QString templateText,
                                                                           Json values);
};
