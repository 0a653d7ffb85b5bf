#pragma once

#include "data/common/record_fields.h"

#include <vector>

// Field groups that several business documents carry alike. A document
// splices each group into its field table (Fields<R>::spliced) at the place
// its JSON form has it, so key order stays the document's own.
namespace DocumentFields {

// The approval trail after the maker: when it was made, who submitted,
// rejected and checked it and when, and the maker's name.
template<typename R> std::vector<FieldDef<R>> approval()
{
    using F = Fields<R>;
    return {
        F::text("makeTime", &R::makeTime),
        F::text("submitter", &R::submitter),
        F::text("submitTime", &R::submitTime),
        F::text("rejectedBy", &R::rejectedBy),
        F::text("rejectTime", &R::rejectTime),
        // Misspelled in the cloud's wire form; kept so the cloud reads it.
        F::text("rejecteReason", &R::rejecteReason),
        F::text("checker", &R::checker),
        F::text("checkTime", &R::checkTime),
        F::text("checkerName", &R::checkerName),
        F::text("makerName", &R::makerName),
    };
}

// The document this one was made from.
template<typename R> std::vector<FieldDef<R>> reference()
{
    using F = Fields<R>;
    return {
        F::text("referBillCode", &R::referBillCode),
        F::text("referMainCode", &R::referMainCode),
        F::integer("referMainID", &R::referMainID),
    };
}

// The unit a line is counted in, with its auxiliary unit.
template<typename R> std::vector<FieldDef<R>> lineUnit()
{
    using F = Fields<R>;
    return {
        F::text("unitCode", &R::unitCode),
        F::text("unitName", &R::unitName),
        F::text("subModel", &R::subModel),
        F::number("unitRatio", &R::unitRatio),
        // The auxiliary unit.
        F::text("hsUnitCode", &R::hsUnitCode),
        F::text("hsUnitName", &R::hsUnitName),
        F::number("hsUnitRatio", &R::hsUnitRatio),
    };
}

// A line's prices and amounts, then the deduction given on it.
template<typename R> std::vector<FieldDef<R>> linePrices()
{
    using F = Fields<R>;
    return {
        F::number("normalPrice", &R::normalPrice),
        F::number("primePrice", &R::primePrice),
        F::number("primeAmount", &R::primeAmount),
        F::number("billPrice", &R::billPrice),
        F::number("billAmount", &R::billAmount),
        // The deduction.
        F::number("deductRate", &R::deductRate),
        F::number("deductAmount", &R::deductAmount),
    };
}

} // namespace DocumentFields
