#include "cash_declaration_data_service.h"

template class GenericDataProvider<CashDeclarationReq>;
