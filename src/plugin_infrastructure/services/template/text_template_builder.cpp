/*
 * Looks up a stored template text by code and type and either returns it as it is or renders it
 * with TemplateReader. Both lookups share storedText and differ only in the type asked for and in
 * the wording of their failures. The public methods catch std::exception, so lookup and render
 * errors reach the caller as failed answers.
 */
#include "text_template_builder.h"

#include "dataservices/text_template_data_service.h"
#include "services/template/template_reader.h"

namespace {

// The JSON templates answer the same failures in braces.
struct MissingTexts {
    QString notExists;
    QString empty;
};

MissingTexts htmlTexts()
{
    return {QStringLiteral("Template is not exists."),
            QStringLiteral("Template content is empty.")};
}

MissingTexts jsonTexts()
{
    return {QStringLiteral("{Template is not exists.}"),
            QStringLiteral("{Template content is empty.}")};
}

// The stored text of the template, or the failure that stands for it.
QCoro::Task<ApiResponse<QString>> storedText(QString templateCode, qint64 templateType,
                                             MissingTexts texts)
{
    TextTemplateQuery query;
    query.identityCode = std::move(templateCode);
    query.templateType = templateType;
    TextTemplateDataService templates;
    const ApiResponse<TextTemplateBrief> found =
        co_await templates.queryUniqueTemplateAsync(std::move(query));
    // Three cases are told apart in this order: a failed query passes on its own message, a query
    // without a row gives notExists, and a row whose text is absent or empty gives empty. A
    // success therefore holds a text that is not empty.
    if (!found.isSuccess())
        co_return ApiResponse<QString>::failure(found.message);
    if (!found.data)
        co_return ApiResponse<QString>::failure(texts.notExists);
    if (!found.data->templateText || found.data->templateText->isEmpty())
        co_return ApiResponse<QString>::failure(texts.empty);
    co_return ApiResponse<QString>::success(*found.data->templateText);
}

} // namespace

QCoro::Task<ApiResponse<QString>> TextTemplateBuilder::getTemplateText(QString templateCode,
                                                                       Json values)
{
    try {
        const ApiResponse<QString> stored =
            co_await storedText(std::move(templateCode), htmlTemplateType, htmlTexts());
        // A failed lookup is returned unchanged, so stored.data is read only when there is a text.
        if (!stored.isSuccess())
            co_return stored;
        co_return co_await renderText(*stored.data, std::move(values));
    } catch (const std::exception &error) {
        co_return ApiResponse<QString>::failure(error);
    }
}

QCoro::Task<ApiResponse<QString>> TextTemplateBuilder::getJsonTemplateText(QString templateCode,
                                                                           qint64 templateType)
{
    try {
        // Awaited inside the try, because an exception from the lookup is thrown at the co_await;
        // handing the task on unawaited would let it pass this catch.
        co_return co_await storedText(std::move(templateCode), templateType, jsonTexts());
    } catch (const std::exception &error) {
        co_return ApiResponse<QString>::failure(error);
    }
}

QCoro::Task<ApiResponse<QString>> TextTemplateBuilder::renderText(QString templateText, Json values)
{
    try {
        // The render error also surfaces at the co_await below, which is why that stands inside
        // the try as well.
        auto render = TemplateReader::render(std::move(templateText), std::move(values));
        QString text = co_await render;
        co_return ApiResponse<QString>::success(std::move(text));
    } catch (const std::exception &error) {
        co_return ApiResponse<QString>::failure(error);
    }
}
