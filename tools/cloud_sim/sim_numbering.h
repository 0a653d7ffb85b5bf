#pragma once

#include "api_server/http_router.h"
#include "common/json.h"
#include "sim_store.h"

// The cloud's bill numbers: counters by bill code and counter key, and
// numbers made from the rules the cloud holds, read from their wire form.
namespace SimNumbering {

// The cloud's standard numbering rules, as "bill" rows in their wire form:
// the demo seeds them, and a bill code without a stored rule uses its own.
Json standardRules();

// "datasync/bill-numbers" add: never lowers a counter; answers the stored one.
Json addCounter(SimStore &store, const Json &counter);
// "datasync/bill-numbers" list: the counters of the listed bill codes whose
// key is among itemCode1 to itemCode3 and itemCodes.
std::vector<QByteArray> listCounters(const SimStore &store, const Json &query);
// "data/billNumber": a BillNumberResult; takes a serial when "option" is 1.
Json billNumber(SimStore &store, const Json &request);

} // namespace SimNumbering
