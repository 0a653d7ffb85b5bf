#pragma once

#include "data/basic/text_template_brief.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/text_template_query.h"

// The data service of the text templates of printed documents.
class TextTemplateDataService : public GenericDataProvider<TextTemplateBrief> {
public:
    // The one template of the query's identity code and type; success
    // without data when there is none.
    [[nodiscard]] QCoro::Task<ApiResponse<TextTemplateBrief>>
    queryUniqueTemplateAsync(TextTemplateQuery query);
};
