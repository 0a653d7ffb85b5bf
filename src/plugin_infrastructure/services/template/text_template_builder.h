#pragma once

#include "common/api_response.h"
#include "common/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

// Finds the shop's text templates by code and kind: HTML templates (kind 1)
// are filled with their values here; the JSON print templates (kinds 4 and 5,
// and any other) go back as stored, for the print layer to fill. Every
// failure is answered as "1001".
class TextTemplateBuilder {
public:
    static constexpr qint64 htmlTemplateType = 1;

    // The HTML template of that code rendered over values, a JSON object of
    // the template's variables.
    [[nodiscard]] static QCoro::Task<ApiResponse<QString>> getTemplateText(QString templateCode,
                                                                           Json values);
    // The stored text of the template of that code and kind, unrendered.
    [[nodiscard]] static QCoro::Task<ApiResponse<QString>> getJsonTemplateText(QString templateCode,
                                                                               qint64 templateType);

    // Renders a template text itself; a parse or render failure answers
    // "1001" with liquidjs' message.
    [[nodiscard]] static QCoro::Task<ApiResponse<QString>> renderText(QString templateText,
                                                                      Json values);
};
