#pragma once

#include "data/common/record_fields.h"
#include "data/model/print/print_document_header.h"

#include <QList>

#include <optional>

// One line of a job list. Texts are already formatted.
class JobListPrintItemModel : public JsonRecord<JobListPrintItemModel>, public PrintLineTexts {
public:
    QString imagePathUrl;
    QString netSize;
    QString packageSize;
    bool weightChanged = false;
    std::optional<qint64> needBillSubID;
    // Each {"attributeCode", "attributeName"}; empty when there are none.
    std::optional<Json> materialAttributes;
    std::optional<QString> materialSortName;
    std::optional<QString> materialSortCode;
    bool showDesc = false;
    bool showDesc2 = false;
    bool showDesc3 = false;
    bool showDesc4 = false;
    std::optional<QString> itemIndexNo;

    // The names the flags ask for, "#" first for a weighed line, then the sub-model.
    QString desc() const;
    // "2 x $5.00/ea", after "(RRP $5.00) " when the normal price is not the amount.
    QString pricePrint() const;

    // Price, product, quantity, amount and bill line decide.
    bool operator==(const JobListPrintItemModel &other) const;

    static const RecordSchema<JobListPrintItemModel> &schema();
};

size_t qHash(const JobListPrintItemModel &item, size_t seed = 0);

// The lines of one category on one job list.
class JobListPrintCategoryModel : public JsonRecord<JobListPrintCategoryModel> {
public:
    std::optional<QString> categoryName;
    std::optional<QString> categoryCode;
    std::optional<QList<JobListPrintItemModel>> items;

    static const RecordSchema<JobListPrintCategoryModel> &schema();
};

// The data document of a job list: the sales document's header keys, of
// which a job list fills some, and the lines.
class JobListPrintModel : public JsonRecord<JobListPrintModel>, public PrintDocumentHeader {
public:
    std::optional<QList<JobListPrintItemModel>> items;
    std::optional<QList<JobListPrintCategoryModel>> categories;

    bool existWeight() const;

    static const RecordSchema<JobListPrintModel> &schema();
};

extern template class RecordSchema<JobListPrintItemModel>;
extern template class RecordSchema<JobListPrintCategoryModel>;
extern template class RecordSchema<JobListPrintModel>;
