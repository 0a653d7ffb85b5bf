#pragma once

#include "data/business/cash_declaration_req.h"
#include "data/common/json_number.h"
#include "dataservices/model/gy/cash_declaration_info_dto.h"
#include "utils/decimal.h"

#include <QString>

#include <array>
#include <optional>

// One note or coin of the drawer count: its exact value, the declaration's
// field and JSON key for its count, and its cell in the counting grids
// (four rows of three, filled down the columns).
struct CashDenomination {
    Decimal value;
    const char *key;
    std::optional<qint64> CashDeclarationReq::*member;
    std::optional<qint64> CashDeclarationInfoDTO::*summaryMember;
    int row;
    int column;
};

namespace CashDenominations {

inline constexpr int count = 11;
inline constexpr int gridRows = 4;
inline constexpr int gridColumns = 3;

// 0.05 first: the order of the sum and of the grids (the tickets list 100 first).
const std::array<CashDenomination, count> &all();

// The most pieces of one note or coin a count takes. No drawer holds more,
// while a scanner read into a count field makes hundreds of millions.
inline constexpr qint64 maxCount = 9999;

// A count field's text as a count: whole numbers of digits only; any other
// text, a sign or a point included, and a count above maxCount, counts 0.
qint64 countOf(const QString &text);
// Whether the text is a count a drawer can hold (an empty field is none yet).
bool countAccepted(const QString &text);
// The words that refuse a count above maxCount.
QString countRefusal();

// Σ count × value, exact; counts in the order of all().
Decimal total(const std::array<qint64, count> &counts);

// A stored amount as the exact decimal of its shortest text; none is 0.00.
Decimal amountOf(const std::optional<JsonNumber> &number);

} // namespace CashDenominations
