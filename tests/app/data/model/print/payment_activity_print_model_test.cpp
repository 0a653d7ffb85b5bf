/*
 * Turns a close bill, parsed from JSON into an ArCloseBillDTO, into the texts of a payment slip
 * and checks the JSON that comes out. A table holds pairs of bill and expected slip, and one loop
 * runs them all through the same steps: parse, fill a new model, write, compare as dumped text.
 * The expected money texts rely on the currency hook that the base fixture sets before the test
 * and clears after it.
 */
#include "data/model/print/payment_activity_print_model.h"

#include "app/data/model/print/print_model_test_support.h"

#include <gtest/gtest.h>

namespace {
namespace payment_activity_print_model_test {

// Adds nothing to DollarMoneyTest; a fixture of its own gives these tests their suite name while
// keeping the dollar hook.
class PaymentActivityPrintModelTest : public DollarMoneyTest {};

struct SlipCase {
    const char *name;
    // Input and expectation are both JSON texts that get parsed, so their line breaks and
    // indentation don't matter, but the key order in the model text does.
    const char *bill;
    const char *model;
};

// Keys are compared in order: the stored templates address them by name
// and a person reads the data documents.
TEST_F(PaymentActivityPrintModelTest, ACloseBillBecomesTheSlipsTexts)
{
    // In the first bill the type 100 line goes into totalPaymentNoteAmt and drops out of
    // matchNeedList, while type 3 and type 6 lines feed their totals and stay listed, type 6 as
    // "Invoice". A totalBalance of -5 prints as "$0.00", but 12.5 in the second bill prints as
    // "$12.50". Dates lose their padding, 2024-03-05 becoming 5/3/2024, and a missing date gives
    // an empty text, not null. Without payments the payActivityList key is left out, whereas
    // matchNeedList stays as an empty array.
    const SlipCase cases[] = {
        {"invoices, a credit note, a payment note and an overpayment",
         R"({"billDate": "2024-03-05T10:00:00", "cusCode": "C001", "cusName": "Acme & Sons", "totalBalance": -5,
             "items": [
               {"itemType": 1, "closeBalance": 100, "payAmount": 100, "needAmount": 120, "needBalance": 100,
                "needBillDate": "2024-02-01T00:00:00", "needBillCode": "INV001"},
               {"itemType": 100, "closeBalance": -20, "payAmount": 20, "needAmount": 20, "needBalance": 20,
                "needBillCode": "PN1"},
               {"itemType": 3, "closeBalance": -30, "payAmount": 30, "needAmount": 30, "needBalance": 30,
                "needBillDate": "2024-02-10T00:00:00", "needBillCode": "RINV001"},
               {"itemType": 6, "closeBalance": -10, "payAmount": 10, "needAmount": 10, "needBalance": 10,
                "needBillCode": "OP1"}],
             "payActivityList": [{"payActivityCode": "PA1", "billDate": "2024-03-05T10:00:00", "ssCode": "CASH",
                                  "payAmount": 50, "ssName": "Cash"}]})",
         R"({"pageTitle": null, "supplierFax": null, "supplierAbn": null, "supplierName": null,
             "supplierAddress": null, "supplierTelephone": null, "billNumber": null, "printTime": null,
             "paymentDate": "5/3/2024", "cusCode": "C001", "cusName": "Acme & Sons", "paymentAmount": "$100.00",
             "closeBalance": "$0.00", "totalCreditAmount": "$30.00", "roundingAmount": null,
             "totalPaymentNoteAmt": "$20.00", "totalOverpayAmt": "$10.00", "surcharge": null, "specialCharge": null,
             "specialChargeName": null, "cashOut": null, "tips": null,
             "matchNeedList": [
               {"needTypeDesc": "Invoice", "payAmount": "$100.00", "needBillDate": "1/2/2024", "needBillCode": "INV001",
                "needAmount": "$120.00", "needBalance": "$100.00"},
               {"needTypeDesc": "Credit Note", "payAmount": "$30.00", "needBillDate": "10/2/2024",
                "needBillCode": "RINV001", "needAmount": "$30.00", "needBalance": "$30.00"},
               {"needTypeDesc": "Invoice", "payAmount": "$10.00", "needBillDate": "", "needBillCode": "OP1",
                "needAmount": "$10.00", "needBalance": "$10.00"}],
             "payActivityList": [{"payActivityCode": "PA1", "billDate": "5/3/2024", "ssCode": "CASH",
                                  "payAmount": "$50.00", "ssName": "Cash"}]})"},
        {"no items, no payments, a rounding",
         R"({"cusName": "Walk-in", "totalBalance": 12.5, "totalRoundingAmount": 0.05})",
         R"({"pageTitle": null, "supplierFax": null, "supplierAbn": null, "supplierName": null,
             "supplierAddress": null, "supplierTelephone": null, "billNumber": null, "printTime": null,
             "paymentDate": "", "cusCode": null, "cusName": "Walk-in", "paymentAmount": "$0.00",
             "closeBalance": "$12.50", "totalCreditAmount": null, "roundingAmount": "$0.05",
             "totalPaymentNoteAmt": null, "totalOverpayAmt": null, "surcharge": null, "specialCharge": null,
             "specialChargeName": null, "cashOut": null, "tips": null, "matchNeedList": []})"},
    };
    for (const SlipCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so a total left by the first bill can't show up where the
        // second expects null.
        PaymentActivityPrintModel model;
        model.fromArCloseBillDTO(ArCloseBillDTO::fromJson(Json::parse(c.bill)));
        EXPECT_EQ(model.toJson().dump(2), Json::parse(c.model).dump(2));
    }
}

} // namespace payment_activity_print_model_test
} // namespace
