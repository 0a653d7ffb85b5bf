#include "dataservices/model/constants/link_to_pay_types.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace link_to_pay_types_test {

TEST(LinkToPayTypes, TablesListTheirCodesInScreenOrder)
{
    struct Case {
        const char *table;
        std::function<PayTypeTable()> make;
        QList<int> codes;
        QStringList names;
    };
    const Case all[] = {
        {"supportEftPosTypes",
         &LinkToEftPosType::supportEftPosTypes,
         {0, 1, 5, 4, 6, 7, 9, 10, 11},
         {"Disabled", "Tyro", "Windcave", "Linkly On Perm", "Worldline", "Fiserv", "SPI",
          "Corvessa", "Adyen"}},
        {"cloudEftPosTypes",
         &LinkToEftPosType::cloudEftPosTypes,
         {1, 2, 5, 9},
         {"Tyro", "Westpac", "Windcave", "SPI"}},
        {"supportQrPayTypes",
         &LinkToQrPayType::supportQrPayTypes,
         {0, 1, 2},
         {"Disabled", "Supay", "Huepay"}},
    };
    for (const Case &c : all) {
        SCOPED_TRACE(c.table);
        QList<int> codes;
        QStringList names;
        for (const auto &[code, name] : c.make()) {
            codes.append(code);
            names.append(name);
        }
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(names, c.names);
    }
}

} // namespace link_to_pay_types_test
} // namespace
