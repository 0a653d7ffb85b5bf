#include "text_template_builder.h"

#include "services/template/template_reader.h"

QCoro::Task<ApiResponse<QString>> TextTemplateBuilder::getTemplateText(QString templateText,
                                                                       Json values)
{
    try {
        auto render = TemplateReader::render(std::move(templateText), std::move(values));
        QString text = co_await render;
        co_return ApiResponse<QString>::success(std::move(text));
    } catch (const std::exception &error) {
        co_return ApiResponse<QString>::failure(error);
    }
}
