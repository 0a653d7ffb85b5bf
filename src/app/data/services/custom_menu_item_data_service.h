#pragma once

#include "data/model/custom_menu_item_dto.h"
#include "dataservices/generic_data_provider.h"

// The data service of the custom menus' buttons.
class CustomMenuItemDataService : public GenericDataProvider<CustomMenuItemDTO> {};
