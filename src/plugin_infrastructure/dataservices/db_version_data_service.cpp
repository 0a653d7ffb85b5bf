/*
 * Instantiates the provider template for DbVersion in this translation unit.
 */
#include "db_version_data_service.h"

template class GenericDataProvider<DbVersion>;
