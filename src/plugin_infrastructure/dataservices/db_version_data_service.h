#pragma once

#include "data/common/db_version.h"
#include "dataservices/generic_data_provider.h"

// The data service of the table-version rows.
class DbVersionDataService : public GenericDataProvider<DbVersion> {};
