#pragma once

#include "dataservices/data_service_base.h"

// Root of the application services (authentication, public data, images,
// product SKUs, attendance and the like). One is made where it is needed and
// keeps no state of its own; each operation answers an ApiResponse.
class AbstractAppService : public DataServiceBase {};
