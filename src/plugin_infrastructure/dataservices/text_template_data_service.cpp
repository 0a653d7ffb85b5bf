#include "text_template_data_service.h"

QCoro::Task<ApiResponse<TextTemplateBrief>>
TextTemplateDataService::queryUniqueTemplateAsync(TextTemplateQuery query)
{
    SqlArgs args{Json(query.identityCode.value_or(QString())), Json(query.templateType)};
    co_return co_await queryOneAsync(QStringLiteral("identityCode = ? AND templateType = ?"),
                                     std::nullopt, std::move(args));
}
