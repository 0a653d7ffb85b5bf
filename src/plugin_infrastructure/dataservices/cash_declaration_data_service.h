#pragma once

#include "data/business/cash_declaration_req.h"
#include "dataservices/generic_data_provider.h"

// The data service of the cash declarations.
class CashDeclarationDataService : public GenericDataProvider<CashDeclarationReq> {};
