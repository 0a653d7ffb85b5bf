/*
 * Fills a simulator store with a demo business: settings, two shops, people, customers,
 * categories, products, open bills, promotions and a menu. seed() runs the steps in a fixed order,
 * and their rows go through one Seeder, which gives them one time stamp and commits in batches.
 * Customers and then products draw from one generator, so an added draw changes everything drawn
 * after it. Steps also meet through codes built by the same rule, such as P000001, S0104 and D001,
 * so a numbering rule has to change everywhere at once. The answer holds the plain sign-in data
 * and the sample products.
 */
#include "demo_catalogue.h"

#include "demo_hold_ticket.h"

#include "resource_table.h"
#include "sim_auth.h"
#include "sim_files.h"
#include "sim_numbering.h"
#include "sim_pub_data.h"

#include "common/pos_error.h"

#include <QDateTime>
#include <QHash>

#include <random>

namespace {

// Code, name and branch id of each shop. Order and wording matter: the first entry owns the seeded
// receivables, customer relations pick an entry by index, and the last word of the name becomes
// part of the names of its people, as in "Manager City".
const char *const s_depts[][3] = {
    {"D001", "Demo Shop City", "BR-CITY"},
    {"D002", "Demo Shop Harbour", "BR-HARBOUR"},
};

const char *const s_topCategories[] = {"Grocery", "Drinks", "Household", "Fresh"};
// Row n holds the children of top category n, so both tables must be reordered together. "Snacks"
// as the fourth name of the first row yields the code S0104, which the promotion and the sample
// products use literally.
const char *const s_subCategories[][5] = {
    {"Pasta", "Rice", "Canned", "Snacks", "Spices"},
    {"Water", "Juice", "Soft drinks", "Coffee", "Tea"},
    {"Cleaning", "Paper", "Kitchen", "Garden", "Tools"},
    {"Fruit", "Vegetables", "Bakery", "Deli", "Dairy"},
};
// Drawn with random() % 10, as are the first and last names below, so the length of each table and
// that divisor belong together.
const char *const s_adjectives[] = {"Classic", "Organic", "Premium", "Family", "Value",
                                    "Fresh",   "Golden",  "Natural", "Select", "Daily"};
// The first text becomes the end of a variant's code, as in P000011-RED; the second is the name
// shown for it.
const char *const s_colours[][2] = {{"RED", "Red"}, {"BLU", "Blue"}, {"GRN", "Green"}};
const char *const s_firstNames[] = {"Alex",  "Sam",   "Jordan", "Taylor", "Morgan",
                                    "Casey", "Riley", "Jamie",  "Avery",  "Quinn"};
const char *const s_lastNames[] = {"Smith", "Brown",  "Wilson", "Taylor", "Nguyen",
                                   "Lee",   "Martin", "White",  "Clark",  "Walker"};

const QString s_digits = QStringLiteral("0123456789");
const QString s_passwordAlphabet =
    QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");

// Rows of one seeding: stamped with one time and written in batched transactions.
class Seeder {
public:
    // Opens the first transaction, so put can write at once. The store is only referenced and must
    // outlive the seeder.
    Seeder(SimStore &store, qint64 nowMs)
        : m_store(store)
        , m_nowMs(nowMs)
    {
        m_store.begin();
    }

    // An unknown collection name throws, so a misspelt one stops the seeding instead of losing
    // rows. The row is taken by value: a caller may move it in, or pass it and go on changing its
    // own copy. The department goes on to storeRow and stays empty unless the caller gives one, as
    // shop prices and receivables do.
    void put(const char *collection, Json row, const QString &dept = QString())
    {
        const Collection *c = ResourceTable::collection(QString::fromLatin1(collection));
        if (!c)
            throw PosError(QStringLiteral("no collection ") + QString::fromLatin1(collection));
        ResourceTable::storeRow(m_store, *c, std::move(row), m_nowMs, dept);
        // A new transaction opens as soon as the full one is committed, so one is open whenever
        // put returns. After 12,000 rows two batches are committed and 2,000 rows still wait for
        // finish.
        if (++m_inBatch >= 5000) {
            m_store.commit();
            m_store.begin();
            m_inBatch = 0;
        }
    }

    // Has to be the last call: it commits the partly filled batch and opens no new transaction for
    // further rows.
    void finish() { m_store.commit(); }
    qint64 nowMs() const { return m_nowMs; }

private:
    SimStore &m_store;
    qint64 m_nowMs;
    // Rows written since the last commit.
    int m_inBatch = 0;
};

// Pads with zeros to a minimum width: code("P", 7, 4) gives "P0007" and code("", 3, 2) gives "03".
// A longer number is not cut, so 12345 at width 4 keeps its five digits.
QString code(const char *prefix, qint64 number, int width)
{
    return QString::fromLatin1(prefix) +
           QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

// Rounds to whole cents, halves away from zero: 19.99 * 0.6 = 11.994 becomes 11.99. Negative
// amounts of a credit note round by the same rule.
double money(double value)
{
    return std::round(value * 100.0) / 100.0;
}

Json accSettings()
{
    // Every item code the account settings are built from; the first ten are required.
    const char *const items[][2] = {
        {"QtyFormat", "1"},
        {"PriceFormat", "3"},
        {"MoneyFormat", "2"},
        {"DateFormat", "2"},
        {"DateTimeFormat", "2"},
        {"Currency", "0"},
        {"CurrencyFormat", "0"},
        {"EFTPOSNotPrintCustomerCopy", "0"},
        {"EFTPOSMerchantReceipt", "0"},
        {"EFTPOSDeclinedPrint", "0"},
        {"GyItemName1Enabled", "1"},
        {"GyItemName2Enabled", "0"},
        {"GyItemName3Enabled", "0"},
        {"GyItemName4Enabled", "0"},
        {"PrintPointsOnReceipt", "0"},
        {"PrintGiftReceipt", "0"},
        {"PrintJobList", "0"},
        {"ShippingLaterEnabled", "0"},
        {"PaymentTermsEnabled", "1"},
        {"PrintCompanyLogo", "0"},
        {"PrintQRCode", "0"},
        {"OnlyOutboundSerialEntry", "0"},
        {"SyncDaysOfDataToPos", "60"},
        {"PaymentSpecialChargeName", "Special Charge"},
        {"QuickPayAndAutoConfirmEnabled", "1"},
        // Off, so that the demo's login grid lists every person for a PIN sign-in.
        {"AttendanceEnabled", "0"},
        {"CCTVEnabled", "0"},
        {"SellPromotionActivePolicy", "1"},
        {"DefaultUnitSalesEnabled", "0"},
        {"SpecialPriceManualDiscountDisabled", "0"},
        {"AttributeSelector", "0"},
        {"VoidItemFrequency", "0"},
    };
    Json list = Json::array();
    // The code doubles as the identity code, and values stay texts even where they look like
    // numbers, such as "60".
    for (const auto &item : items)
        list.push_back(
            Json{{"itemCode", item[0]}, {"identityCode", item[0]}, {"itemValue", item[1]}});
    return list;
}

void seedNumberingRules(Seeder &seeder)
{
    for (const Json &rule : SimNumbering::standardRules())
        seeder.put("bill", rule);
}

// The permission keys the terminal's screens check: the manager may do
// everything but is not held to the per-order void allowance; cashiers sell,
// void within the allowance, discount, pick the warehouse and move cash.
const char *const s_managerFunctions =
    "Pos_VoidItem,Pos_CancelOrder,Pos_ChangePrice,Pos_Discount,Pos_CheckOut,Pos_Refund,"
    "Pos_WareHouse,Pos_CreditSale,Pos_CreditNote,Pos_CashFloat,Pos_ShowMargin,"
    "POS_Takings_Edit,Pos_DailyReportView,POS_TakingsHistory,Pos_ManualOpenDrawer,Pos_Customer,"
    "Pos_ChangeProductPrice";
const char *const s_cashierFunctions =
    "Pos_CheckOut,Pos_VoidItem,Pos_AllowVoidItems,Pos_Discount,Pos_WareHouse,Pos_CashFloat";

// Makes three people per shop, each as three rows joined by user and department code: the person,
// the user with the encoded PIN, and the secrets with the encoded password. The plain password and
// PIN go only into the returned list, so a caller that drops it cannot read them back from the
// store.
Json seedPeople(Seeder &seeder, const QString &salt)
{
    const char *const roles[][2] = {
        {"manager", "Manager"}, {"cashier1", "Cashier One"}, {"cashier2", "Cashier Two"}};
    Json credentials = Json::array();
    // Runs on across the shops: D001 gets P0001 to P0003 and D002 gets P0004 to P0006.
    // seedCustomers works out the managers' codes from this, so another number or order of roles
    // has to be followed there.
    int personNumber = 1;
    for (const auto &dept : s_depts) {
        const QString deptCode = QString::fromLatin1(dept[0]);
        for (const auto &role : roles) {
            // The same three user codes occur in both shops; a user is told apart by user code and
            // department together.
            const QString userCode = QString::fromLatin1(role[0]);
            const QString personCode = code("P", personNumber++, 4);
            const QString personName = QString::fromLatin1(role[1]) + QStringLiteral(" ") +
                                       QString::fromLatin1(dept[1]).section(QLatin1Char(' '), -1);
            // Password and PIN do not come from the catalogue's generator, so drawing them leaves
            // the seeded prices and names as they are.
            const QString password = secureRandomText(10, s_passwordAlphabet);
            const QString pin = secureRandomText(4, s_digits);

            Json person = Json::object();
            person["deptCode"] = deptCode;
            person["personCode"] = personCode;
            person["personName"] = personName;
            person["phoneNumber"] = nullptr;
            person["verifyCode"] = nullptr;
            person["identityCode"] = personCode;
            person["userCode"] = userCode;
            person["isLoginUser"] = true;
            // The PIN is checked through the user row; it never travels in clear.
            person["pinPassWord"] = nullptr;
            person["attendanceEnabled"] = true;
            person["attendancePwd"] = nullptr;
            person["stopFlag"] = false;
            seeder.put("person", person);

            Json user = Json::object();
            user["userCode"] = userCode;
            user["userName"] = personName;
            user["personCode"] = personCode;
            user["personName"] = personName;
            // In this row "password" is the encoded PIN; the encoded sign-in password is
            // "passwordForm" in the secrets row below. The user code is part of what is encoded,
            // so a renamed user needs both made again.
            user["password"] = SimAuth::encodePassword(userCode, pin, salt);
            user["email"] = userCode + QStringLiteral("@demo.invalid");
            user["remark"] = nullptr;
            user["deptCode"] = deptCode;
            user["stopFlag"] = false;
            // Chosen by the user code and not by the displayed role, so renaming "manager" in the
            // roles table would give that person the cashier's keys.
            user["functionIDs"] =
                userCode == QStringLiteral("manager") ? s_managerFunctions : s_cashierFunctions;
            seeder.put("dept-users", user);

            Json secrets = Json::object();
            secrets["userCode"] = userCode;
            secrets["deptCode"] = deptCode;
            secrets["passwordForm"] = SimAuth::encodePassword(userCode, password, salt);
            secrets["hasPasscode"] = true;
            seeder.put("user-secrets", secrets);

            credentials.push_back(Json{{"deptCode", deptCode},
                                       {"userCode", userCode},
                                       {"password", password},
                                       {"pin", pin}});
        }
    }
    return credentials;
}

// Writes the rows that depend neither on the random draws nor on the number of products: shops
// with their company, warehouse and return reasons, then payment methods, payment terms and
// customer types.
void seedMasterData(Seeder &seeder)
{
    for (const auto &dept : s_depts) {
        Json row = Json::object();
        row["deptCode"] = dept[0];
        row["deptName"] = dept[1];
        row["identityCode"] = dept[0];
        row["branchID"] = dept[2];
        row["logoPath"] = nullptr;
        // The .invalid domain is reserved and never resolves, so mail sent to a demo address
        // reaches nobody.
        row["replyTo"] =
            QStringLiteral("%1@demo.invalid").arg(QString::fromLatin1(dept[0]).toLower());
        row["qivID"] = nullptr;
        row["qivBranchToken"] = nullptr;
        // The EFTPOS terminal type a new till takes: 4, Linkly on premises,
        // the payment simulator's card terminal in the demo.
        row["eftposLink"] = 4;
        row["eftposNotPrintCustomerCopy"] = 0;
        row["eftposMerchantReceipt"] = 0;
        row["eftposDeclinedPrint"] = 0;
        row["scaleScanMethod"] = nullptr;
        row["customScaleScanMethod"] = nullptr;
        row["maxDiscountPerValue"] = 20;
        row["maxDiscountCashValue"] = 50;
        seeder.put("all-org-depts", row);

        // The shop's own company, linked to its department: every ticket's
        // heading (name, address, tax number, telephone) is read from it.
        Json company = Json::object();
        company["supplierCode"] = QStringLiteral("SUP-") + QString::fromLatin1(dept[0]);
        company["identityCode"] = company["supplierCode"];
        company["supplierName"] = dept[1];
        company["innerOrg"] = true;
        company["linkAsDeptCode"] = dept[0];
        company["stopFlag"] = false;
        // qstrcmp gives 0 for equal texts. Whatever is not D001 takes the second value of each
        // pair below, so a third shop added to the table would share the address, telephone and
        // tax number of the harbour shop.
        const bool city = qstrcmp(dept[0], "D001") == 0;
        company["address"] = city ? "12 George Street" : "3 Wharf Road";
        company["suburb"] = city ? "Sydney" : "Balmain";
        company["state"] = "NSW";
        company["postCode"] = city ? "2000" : "2041";
        company["country"] = "Australia";
        company["telephone"] = city ? "02 9000 0001" : "02 9000 0002";
        company["email"] = row["replyTo"];
        company["abn"] = city ? "51 824 753 556" : "53 004 085 616";
        seeder.put("suppliers", company);

        Json warehouse = Json::object();
        warehouse["wareHouseCode"] = QStringLiteral("WH-") + QString::fromLatin1(dept[0]);
        warehouse["identityCode"] = QStringLiteral("WH-") + QString::fromLatin1(dept[0]);
        warehouse["wareHouseName"] = QString::fromLatin1(dept[1]) + QStringLiteral(" store room");
        warehouse["deptCode"] = dept[0];
        warehouse["positionEnabled"] = false;
        warehouse["isDefectiveLocation"] = false;
        seeder.put("dept-warehouses", warehouse);

        for (int i = 1; i <= 3; ++i) {
            static const char *const reasons[] = {"Damaged", "Wrong item", "Changed mind"};
            Json reason = Json::object();
            // The reason code carries the shop, as in "D001-R1", and so differs between shops; the
            // identity code "R1" repeats in each of them.
            reason["reasonCode"] =
                QStringLiteral("%1-R%2").arg(QString::fromLatin1(dept[0])).arg(i);
            reason["identityCode"] = QStringLiteral("R%1").arg(i);
            reason["deptCode"] = dept[0];
            // The loop counts from 1 for the codes, the table from 0.
            reason["reason"] = reasons[i - 1];
            // One stopped reason of the demo shop, which the refund panel leaves out.
            reason["stopFlag"] = i == 3 && qstrcmp(dept[0], "D001") == 0;
            seeder.put("return-reasons", reason);
        }
    }

    // One line of the table below, filled by position, so the order of the fields must match it.
    // Card, coupon, gift card and deposit share kind 0 and differ by their link: 1, 8, 2 and 7.
    struct Method {
        const char *code;
        const char *name;
        int kind;
        int link;
        bool offered;
        bool isDefault;
        bool drawer;
        double surcharge;
    };
    // Cash is taken with the cash keys and opens the drawer; the card method is
    // an ordinary method taken on the EFTPOS terminal (link 1). Change and
    // rounding are the methods a saved payment books its change and its cash
    // rounding with; they are never tendered. The credit-note offset pays open
    // invoices from a credit note and is never offered either.
    const Method methods[] = {
        {"CASH", "Cash", 3, 0, true, true, true, 0},
        {"CARD", "Card", 0, 1, true, false, false, 1.5},
        {"ACCOUNT", "On account", 6, 0, true, false, false, 0},
        {"CHANGE", "Change", 1, 0, false, false, false, 0},
        {"ROUNDING", "Rounding", 2, 0, false, false, false, 0},
        {"CREDIT", "Credit note offset", 8, 0, false, false, false, 0},
        // The member's coupons taken at the payment's coupon step; no button.
        {"COUPON", "Coupon", 0, 8, false, false, false, 0},
        // Paid from a gift card (link 2) or the member's stored value (link 7),
        // each checked with its payment password.
        {"GIFTCARD", "Gift card", 0, 2, true, false, false, 0},
        {"DEPOSIT", "Member deposit", 0, 7, true, false, false, 0},
    };
    for (const Method &m : methods) {
        Json row = Json::object();
        row["ssCode"] = m.code;
        row["ssName"] = m.name;
        row["stopFlag"] = false;
        row["showOnSelectPanel"] = m.offered;
        // No surcharge is written as null and not as 0, so of these methods only the card carries
        // a rate, 1.5.
        row["surchargeRate"] = m.surcharge > 0 ? Json(m.surcharge) : Json();
        // Derived from the link, so a method with link 1 cannot disagree with its EFTPOS flag.
        row["eftposPayment"] = m.link == 1;
        row["kind"] = m.kind;
        row["linkToDevice"] = m.link;
        row["defaultMethod"] = m.isDefault;
        row["identityCode"] = m.code;
        row["openDrawer"] = m.drawer;
        row["specialChargeRate"] = nullptr;
        seeder.put("settlements", row);
    }

    // One payment term, filled by position like the methods; months and days are kept as separate
    // steps and are not added up here.
    struct Term {
        const char *code;
        const char *name;
        bool endOfMonth;
        int months;
        int days;
        bool isDefault;
    };
    const Term terms[] = {{"COD", "Pay now", false, 0, 0, true},
                          {"NET30", "30 days", false, 0, 30, false},
                          {"EOM30", "30 days after month end", true, 0, 30, false}};
    int sort = 1;
    for (const Term &t : terms) {
        Json row = Json::object();
        row["payConCode"] = t.code;
        row["payConName"] = t.name;
        row["identityCode"] = t.code;
        row["deptCode"] = nullptr;
        row["toEndOfMonth"] = t.endOfMonth;
        row["isDefault"] = t.isDefault;
        row["shippingLater"] = false;
        row["paymentNoteType"] = 1;
        row["increaseMonths"] = t.months;
        row["increaseDays"] = t.days;
        // The order of the table becomes the sort order, stored as text: COD "1", NET30 "2", EOM30
        // "3".
        row["sortIndex"] = QString::number(sort++);
        // Only the default term asks for full payment; the two credit terms ask for nothing up
        // front.
        row["minPayPercent"] = t.isDefault ? 100 : 0;
        seeder.put("paycons", row);
    }

    const char *const types[][2] = {{"RETAIL", "Retail"}, {"TRADE", "Trade"}};
    int typeNumber = 1;
    for (const auto &type : types) {
        Json row = Json::object();
        row["cusTypeCode"] = type[0];
        row["identityCode"] = type[0];
        row["cusTypeName"] = type[1];
        row["treeCode"] = code("", typeNumber, 2);
        row["parentCode"] = nullptr;
        row["codeLevel"] = "1";
        // The increment sits in the last use of the number, because the tree code above needs the
        // same value: RETAIL gets "01" and "1", TRADE "02" and "2".
        row["sortCode"] = QString::number(typeNumber++);
        row["endFlag"] = true;
        seeder.put("cus-types", row);
    }
}

// Builds a customer row without storing it, so the caller can keep a copy. Each call takes one
// draw from the generator, for the telephone number, which shifts all draws after it.
Json customer(int number, const QString &cusCode, const QString &name, const QString &identity,
              const char *type, const char *payCon, std::mt19937_64 &random)
{
    Json row = Json::object();
    // Ids derived from the number keep the catalogue the same for the same seed.
    row["clientCusID"] =
        QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0'));
    row["cusCode"] = cusCode;
    row["cusName"] = name;
    row["identityCode"] = identity;
    row["cusTypeCode"] = type;
    row["customerType"] = "03";
    row["cusGrade"] = nullptr;
    row["payConCode"] = payCon;
    row["birthday"] = nullptr;
    row["stopFlag"] = false;
    row["contactName"] = name;
    row["region"] = "+61";
    // The draw is padded to eight digits, so a small one such as 4217 still makes a number of full
    // length.
    row["cellTel"] =
        QStringLiteral("04%1").arg(qint64(random() % 100000000), 8, 10, QLatin1Char('0'));
    row["email"] = cusCode.toLower() + QStringLiteral("@demo.invalid");
    row["postCode"] = "2000";
    row["country"] = "Australia";
    row["state"] = "NSW";
    row["suburb"] = "Sydney";
    row["address"] = QStringLiteral("%1 Demo Street").arg(number);
    row["priceID"] = nullptr;
    row["syncStatus"] = 2;
    return row;
}

// The trade customer's open receivables at the first shop: two invoices
// (the second with two serial numbers) and a credit note, made today.
void seedReceivables(Seeder &seeder, const Json &customer, const QHash<QString, QString> &productNames)
{
    // The bill times are zoneless local texts, as the terminal reads them:
    // UTC ones put the bills on another day for part of the shop's day.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(seeder.nowMs(), Qt::LocalTime);
    // Taken from the seeding's own time and shared by the three bills, so they all carry the same
    // moment.
    const QString made = now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // The 30 days repeat the NET30 term of the trade customer by hand; a change of that term in
    // the table does not reach this line.
    const QString due = now.addDays(30).toString(QStringLiteral("yyyy-MM-dd"));
    // One billed product: the price is the bill's own and is not looked up in the catalogue. The
    // serial numbers may be left empty.
    struct Line {
        const char *materialCode;
        double quantity;
        double price;
        QStringList serials;
    };
    // Builds and stores one bill. Need type 3 is the credit note: it gets bill code 0220 and
    // negative quantities, amounts and tax, while its prices stay positive. Other types get 0210
    // and positive figures.
    const auto bill = [&](qint64 id, const char *number, qint64 needType, std::vector<Line> lines) {
        Json row = Json::object();
        // The group "9000" keeps bill ids apart from customer ids, which have "8000" in that
        // place.
        const QString clientId = QStringLiteral("00000000-0000-4000-9000-%1").arg(id, 12, 10, QLatin1Char('0'));
        row["needBillID"] = id;
        row["needBillCode"] = number;
        row["clientNeedBillID"] = clientId;
        row["clientArNeedMainID"] = clientId;
        row["needType"] = needType;
        row["billCode"] = needType == 3 ? "0220" : "0210";
        // Made from a sale (or a refund) of the shop, as a receipt names it.
        row["referBillCode"] = "1220";
        // Bill ids start above 900000, so 900001 refers to SO-DEMO-0001.
        row["referMainCode"] = QStringLiteral("SO-DEMO-%1").arg(id - 900000, 4, 10, QLatin1Char('0'));
        row["checkState"] = 1;
        row["deptCode"] = s_depts[0][0];
        row["cusCode"] = customer.value("cusCode", Json());
        row["cusName"] = customer.value("cusName", Json());
        row["clientCusID"] = customer.value("clientCusID", Json());
        row["payConCode"] = customer.value("payConCode", Json());
        row["billDate"] = made;
        row["localBillTime"] = made;
        row["makeTime"] = made;
        // The shop's manager made the sale; the receipt names the cashier so.
        row["maker"] = "manager";
        // Repeats the naming rule of seedPeople, the role and the last word of the shop's name, so
        // that the bill shows the manager's name as the person row has it.
        row["makerName"] = QStringLiteral("Manager ") + QString::fromLatin1(s_depts[0][1]).section(QLatin1Char(' '), -1);
        row["dueDate"] = due;
        double amount = 0;
        double gst = 0;
        Json items = Json::array();
        for (const Line &line : lines) {
            const double sign = needType == 3 ? -1 : 1;
            Json item = Json::object();
            // Read before the item is appended, so the first line of a bill gets 1.
            item["needBillSubID"] = qint64(items.size()) + 1;
            item["materialCode"] = line.materialCode;
            // Read from the names seedProducts collected, which is why the products are seeded
            // first. A code it did not seed gives an empty name.
            item["materialName"] = productNames.value(QString::fromLatin1(line.materialCode));
            item["quantity"] = sign * line.quantity;
            item["price"] = line.price;
            item["billPrice"] = line.price;
            // Two at 12.50 make 25.00; one at 12.50 on the credit note makes -12.50.
            item["fAmount"] = money(sign * line.quantity * line.price);
            item["billAmount"] = item["fAmount"];
            // The billed products are plain ones: sold by the piece at their
            // normal price, GST included, so the receipt prints no RRP.
            item["unitCode"] = "EA";
            item["unitName"] = "Each";
            item["normalPrice"] = line.price;
            item["gstRate"] = 10;
            // The price includes 10 % tax, so the tax is one eleventh of the amount: 25.00 / 11
            // gives 2.27 and -12.50 / 11 gives -1.14. The total adds up these rounded figures, so
            // it agrees with the lines.
            item["gstAmount"] = money(item["fAmount"].get<double>() / 11);
            gst += item["gstAmount"].get<double>();
            Json serials = Json::array();
            for (const QString &serial : line.serials)
                serials.push_back(Json{{"serialNumber", serial}, {"serialNumberQuantity", 1}});
            // A line without serial numbers leaves the field out altogether and does not send an
            // empty list.
            if (!serials.empty())
                item["serialItems"] = serials;
            amount += item["fAmount"].get<double>();
            items.push_back(std::move(item));
        }
        row["items"] = std::move(items);
        // Rounded again, since adding doubles can leave a tiny remainder even when each line is
        // whole cents.
        row["billAmount"] = money(amount);
        row["totalGSTAmount"] = money(gst);
        row["ePayAmount"] = 0;
        row["orderDiscount"] = 0;
        // Equal to the bill amount: nothing has been paid yet, so the whole bill is open. The
        // credit note's balance is negative.
        row["balance"] = money(amount);
        row["creditNotes"] = false;
        // The department is passed beside the row as well as inside it, so storeRow receives it
        // too.
        seeder.put("ar-needs", std::move(row), s_depts[0][0]);
    };
    // The three bills come to 25.00, 90.00 and -12.50. The second line of data has quantity 2 and
    // therefore two serial numbers.
    bill(900001, "INV-DEMO-0001", 1, {{"P000001", 2, 12.5, {}}});
    bill(900002, "INV-DEMO-0002", 1, {{"P000002", 2, 45.0, {QStringLiteral("SN-0001"), QStringLiteral("SN-0002")}}});
    bill(900003, "CN-DEMO-0001", 3, {{"P000001", 1, 12.5, {}}});
}

// The customers; answers the trade customer whose receivables are seeded.
Json seedCustomers(Seeder &seeder, std::mt19937_64 &random)
{
    Json trade;
    // The walk-in customer is found by its identity code, which differs from its customer code;
    // for the customers below the two are equal.
    seeder.put("endpoint-customers",
               customer(0, QStringLiteral("C0000"), QStringLiteral("Walk-in customer"),
                        QStringLiteral("POS-DEFAULT-USER"), "RETAIL", "COD", random));
    for (int i = 1; i <= 50; ++i) {
        const QString name = QString::fromLatin1(s_firstNames[random() % 10]) + QLatin1Char(' ') +
                             QString::fromLatin1(s_lastNames[random() % 10]);
        const QString cusCode = code("C", i, 4);
        // Every fifth customer is a trade customer on 30 days, ten of the fifty; the rest are
        // retail and pay now.
        Json row = customer(i, cusCode, name, cusCode, i % 5 == 0 ? "TRADE" : "RETAIL",
                            i % 5 == 0 ? "NET30" : "COD", random);
        // Customer 5 is the first trade customer. It has to be copied here, since the next
        // statement moves the row away.
        if (i == 5)
            trade = row;
        seeder.put("endpoint-customers", std::move(row));
        if (i <= 10) {
            Json relation = Json::object();
            // Odd numbers go to the second shop, even ones to the first. The person follows the
            // same choice: (i % 2) * 3 + 1 gives P0004 or P0001, the manager of that shop, where 3
            // is the number of people per shop. Customer 1 thus belongs to D002 and P0004.
            relation["deptCode"] = s_depts[i % 2][0];
            relation["personCode"] = code("P", (i % 2) * 3 + 1, 4);
            relation["cusCode"] = cusCode;
            seeder.put("cus-person-relation", relation);
        }
    }
    return trade;
}

// What a product needs to know of its category: the code and tree code it stores, and the name
// that becomes part of its own.
struct Category {
    QString code;
    QString name;
    QString treeCode;
};

// Stores four top categories with four children each and answers only the sixteen children, so
// products are never attached to a top category. The order of the answer decides which product
// falls into which category.
std::vector<Category> seedCategories(Seeder &seeder)
{
    std::vector<Category> leaves;
    // Writes a category together with its sales-channel row. The channel refers to it by relation
    // code with relation type 1; products use the same collection with type 2.
    const auto put = [&](const QString &sortCode, const QString &name, const QString &parent,
                         const QString &treeCode) {
        Json row = Json::object();
        row["deptCode"] = nullptr;
        row["materialSortCode"] = sortCode;
        row["materialSortName"] = name;
        row["materialSortName2"] = nullptr;
        row["materialSortName3"] = nullptr;
        row["materialSortName4"] = nullptr;
        row["identityCode"] = sortCode;
        // A top category passes no parent and gets null, not an empty text.
        row["parentCode"] = parent.isEmpty() ? Json() : Json(parent);
        row["treeCode"] = treeCode;
        row["isDeleted"] = false;
        seeder.put("materialsorts", row);
        Json channel = Json::object();
        channel["deptCode"] = nullptr;
        channel["channelCode"] = "POS01";
        channel["relationCode"] = sortCode;
        channel["channelIdentityCode"] = "POS-SALE";
        channel["relationType"] = 1;
        channel["showOnDisplay"] = true;
        channel["stopFlag"] = false;
        seeder.put("dept-product-sales-channels", channel);
    };
    // Codes grow from the parent's code: the first top category is S01 with tree code "01", and
    // its fourth child is S0104 with tree code "0104". A tree code therefore begins with the tree
    // code of its parent.
    for (int top = 0; top < 4; ++top) {
        const QString topCode = code("S", top + 1, 2);
        const QString topTree = code("", top + 1, 2);
        put(topCode, QString::fromLatin1(s_topCategories[top]), QString(), topTree);
        for (int sub = 0; sub < 4; ++sub) {
            const QString subCode = topCode + code("", sub + 1, 2);
            const QString subTree = topTree + code("", sub + 1, 2);
            const QString name = QString::fromLatin1(s_subCategories[top][sub]);
            put(subCode, name, topCode, subTree);
            leaves.push_back({subCode, name, subTree});
        }
    }
    return leaves;
}

// Products of the generated catalogue that sell as they are: no price list,
// family or tiers of their own, each one of a kind a cashier tries first.
struct Sample {
    qint64 number;
    const char *kind;
};
// The kinds must agree with the rules in seedProducts: 12 is divisible by 3 and has a carton, 7 is
// a weighed number, 11 a coloured one. With sixteen categories, 20 and 52 both land on index 3,
// the snacks: 19 % 16 and 51 % 16 are 3. Another number of categories would move them.
const Sample s_samples[] = {{8, "plain"},   {12, "carton"}, {7, "weighed"},
                            {11, "coloured"}, {20, "snack"},  {52, "snack"}};

// Null means that the number is no sample, so the answer serves as a test as well as a label.
const char *sampleKind(qint64 number)
{
    for (const Sample &sample : s_samples)
        if (sample.number == number)
            return sample.kind;
    return nullptr;
}

// Writes products 1 to the given number, each with its units, prices, second barcode and sales
// channel. A uniform catalogue drops the special kinds, samples, pictures and extra rows and gives
// each product a carton, so its products differ only in name, price, category and codes. The
// samples and names are filled for the later steps.
void seedProducts(Seeder &seeder, std::mt19937_64 &random, const std::vector<Category> &leaves,
                  qint64 products, bool uniform, Json &samples, const QString &filesBase,
                  QHash<QString, QString> &names)
{
    // These counters run across all products, because each numbers the rows of a whole collection
    // and not those of one product.
    qint64 unitPricePid = 1;
    qint64 relationPid = 1;
    qint64 auxPid = 1;
    for (qint64 i = 1; i <= products; ++i) {
        // Deals the products out in turn, so 1 and 17 share a category. The list must not be
        // empty, or the remainder would divide by zero.
        const Category &category = leaves[size_t((i - 1) % qint64(leaves.size()))];
        const QString materialCode = code("P", i, 6);
        // Weighed are 7, 107, 207 and so on, coloured 11, 161, 311. Their remainders by 50 are 7
        // and 11, so no product is both.
        const bool weighed = !uniform && i % 100 == 7;
        const bool colour = !uniform && i % 150 == 11;
        // The two before the last bill gift-card sales and top-ups, found by
        // their identity codes: by the piece, at each sale's amount, free of GST.
        const char *storedValue = nullptr;
        // Of 1000 products, 998 becomes the gift card and 999 the top-up. With more than three
        // products these numbers start at 2, which leaves P000001 an ordinary product. A number
        // that is already weighed or coloured keeps that kind.
        if (!uniform && products > 3 && !weighed && !colour)
            storedValue = i == products - 2 ? "giftcard" : i == products - 1 ? "recharge" : nullptr;
        // Gift card and top-up are sold by the piece only and weighed goods by the kilogram, so
        // neither gets a carton, even on a number divisible by 3.
        const bool carton = uniform || (!weighed && !storedValue && i % 3 == 0);
        // Gives 1.00 to 40.99. Price and name are drawn for the gift card and top-up too, although
        // they do not use them, so each product takes the same number of draws and the ones after
        // it stay the same.
        const double drawnPrice = money(1.0 + double(random() % 4000) / 100.0);
        const double price = storedValue ? 0.0 : drawnPrice;
        const double cost = money(price * 0.6);
        const QString drawnName = QString::fromLatin1(s_adjectives[random() % 10]) +
                                  QLatin1Char(' ') + category.name + QStringLiteral(" %1").arg(i);
        // The first letter is enough to tell "giftcard" from "recharge", the two texts possible
        // here; a third kind would need a real comparison.
        const QString name = !storedValue          ? drawnName
                             : *storedValue == 'g' ? QStringLiteral("Gift card")
                                                   : QStringLiteral("Member top-up");
        // Products, cartons and relation codes take their barcodes from three ranges starting at
        // 93, 94 and 95, so the three codes of one product, and those of different products, do
        // not collide.
        const QString barcode = DemoCatalogue::ean13(930000000000LL + i);
        const QString baseUnit = weighed ? QStringLiteral("KG") : QStringLiteral("EA");
        // The last product takes a lay-by's deposit at the price the cashier
        // types; the receivable conversion knows it by its identity code.
        const bool deposit = !uniform && products > 1 && i == products && !weighed && !colour;

        Json product = Json::object();
        product["materialCode"] = materialCode;
        product["deptCode"] = nullptr;
        // A coloured product has no single article code: its variants, stored further down, each
        // bring their own.
        product["uniqueMatInCode"] = colour ? Json() : Json(materialCode);
        product["identityCode"] = deposit       ? QStringLiteral("downpayment")
                                  : storedValue ? QString::fromLatin1(storedValue)
                                                : materialCode;
        product["materialName"] = deposit ? QStringLiteral("Down payment") : name;
        // Keeps the name as stored, so the seeded bills show a product under the same name as the
        // catalogue.
        names.insert(materialCode, deposit ? QStringLiteral("Down payment") : name);
        product["materialName2"] = nullptr;
        product["materialName3"] = nullptr;
        product["materialName4"] = nullptr;
        product["isColor"] = colour;
        product["isShelfLife"] = false;
        product["trackingType"] = nullptr;
        product["openPrice"] = deposit || storedValue;
        product["allowDiscount"] = !deposit && !storedValue;
        product["itemDiscountRate"] = nullptr;
        product["gstRate"] = storedValue ? 0 : 10;
        product["includeGST"] = true;
        product["defaultSalesQty"] = 1;
        product["minAddQty"] = nullptr;
        product["model"] = nullptr;
        product["materialSortCode"] = category.code;
        product["materialSortTreeCode"] = category.treeCode;
        product["shelfLifeDays"] = nullptr;
        product["advCourse"] = nullptr;
        product["stopFlag"] = false;
        product["minUnitCode"] = baseUnit;
        product["minUnitName"] = weighed ? "Kilogram" : "Each";
        product["hsUnitCode"] = baseUnit;
        product["hsUnitRatio"] = 1;
        // Cut to the first 20 characters; a longer name keeps its full form in "materialName"
        // only.
        product["helpName"] = deposit ? QStringLiteral("Down payment") : name.left(20);
        product["firstPinYinChar"] = nullptr;
        product["firstPinYinName"] = nullptr;
        product["fullPinYinName"] = nullptr;
        product["barCode"] = barcode;
        // The cartons other than the samples show a picture.
        const bool pictured = !uniform && !sampleKind(i) && i % 3 == 0 && filesBase.startsWith(QLatin1String("http"));
        // Without a files base that begins with "http" no address can be formed, and the field is
        // null for all products.
        product["imagePathUrl"] =
            pictured ? Json(filesBase + SimFiles::productPicturePrefix + materialCode + QStringLiteral(".png")) : Json();
        product["consultPurchasePrice"] = cost;
        product["consultSalePrice"] = price;
        product["wholeSalePrice"] = money(price * 0.85);
        product["costPrice"] = cost;
        product["showOnPos"] = true;
        product["scalable"] = weighed;
        product["tareWeight"] = weighed ? Json(0.005) : Json();
        // Misspelled on the wire; kept.
        product["allowCustomeName"] = false;
        product["unitRoundingUp"] = false;
        // Joins products 5, 102, 199 and so on to family promotion 1, the id seedPromotions gives
        // its row; the two must stay equal.
        product["familyPromotionID"] = !uniform && !storedValue && i % 97 == 5 ? Json(1) : Json();
        product["wholesaleFamilyPromotionID"] = nullptr;
        product["isDeleted"] = false;
        // The demo terminals sell in the city shop, where its lookups look.
        product["useDeptCode"] = "D001";
        product["materialSortName"] = category.name;
        product["hsUnitName"] = weighed ? "Kilogram" : "Each";
        product["allowRewardPoint"] = !storedValue;
        product["rewardPointsMultiplier"] = 1;
        seeder.put("material-infos", product);

        // Adds one selling unit. The ratio counts base units, 1 for the base unit itself and 12
        // for the carton. The last argument marks the unit as main and smallest at once, so
        // exactly one call per product passes true.
        const auto unit = [&](const QString &unitCode, const char *unitName, double ratio,
                              const QString &unitBarcode, bool main) {
            Json row = Json::object();
            row["materialCode"] = materialCode;
            row["unitCode"] = unitCode;
            row["unitName"] = unitName;
            row["barCode"] = unitBarcode;
            row["subModel"] = nullptr;
            row["unitRatio"] = ratio;
            row["isHSUnit"] = main;
            row["isMinUnit"] = main;
            row["isSerialUnit"] = false;
            row["isUse"] = true;
            row["stopFlag"] = false;
            seeder.put("material-units", row);
        };
        // Adds one price. Without a department the field is null and the price is the general one;
        // with one, the department goes into the row and to the seeder as well. Cost and wholesale
        // price follow from the sale price here, so a carton's cost is 60 % of the carton price.
        const auto unitPrice = [&](const QString &unitCode, double unitPrice, const QString &dept) {
            Json row = Json::object();
            row["pid"] = unitPricePid++;
            row["materialCode"] = materialCode;
            row["matInCode"] = nullptr;
            row["unitCode"] = unitCode;
            row["deptCode"] = dept.isEmpty() ? Json() : Json(dept);
            row["consultPurchasePrice"] = money(unitPrice * 0.6);
            row["consultSalePrice"] = unitPrice;
            row["wholeSalePrice"] = money(unitPrice * 0.85);
            seeder.put("material-unit-prices", row, dept);
        };
        unit(baseUnit, weighed ? "Kilogram" : "Each", 1, barcode, true);
        unitPrice(baseUnit, price, QString());
        if (carton) {
            // The carton is priced at eleven pieces for twelve: at 10.00 each it costs 110.00
            // instead of 120.00.
            const QString cartonBarcode = DemoCatalogue::ean13(940000000000LL + i);
            unit(QStringLiteral("CTN"), "Carton", 12, cartonBarcode, false);
            unitPrice(QStringLiteral("CTN"), money(price * 11), QString());
        }
        // Every 25th product also gets a price of its own in the second shop, 5 % below the
        // general one: 9.50 against 10.00. The general price stays in place beside it.
        if (!uniform && !storedValue && i % 25 == 0)
            unitPrice(baseUnit, money(price * 0.95), QStringLiteral("D002"));

        Json relation = Json::object();
        relation["pid"] = relationPid++;
        // A further barcode for the base unit, stored apart from the one in the unit row, so a
        // product can be tried with either code.
        relation["relationCode"] = DemoCatalogue::ean13(950000000000LL + i);
        relation["encodingType"] = 1;
        relation["materialCode"] = materialCode;
        relation["matInCode"] = nullptr;
        relation["unitCode"] = baseUnit;
        relation["supplierCode"] = nullptr;
        relation["deptCode"] = nullptr;
        relation["stopFlag"] = false;
        seeder.put("relation-codes", relation);

        Json channel = Json::object();
        channel["deptCode"] = nullptr;
        channel["channelCode"] = "POS01";
        channel["relationCode"] = materialCode;
        channel["channelIdentityCode"] = "POS-SALE";
        channel["relationType"] = 2;
        channel["showOnDisplay"] = true;
        channel["stopFlag"] = false;
        seeder.put("dept-product-sales-channels", channel);
        if (!uniform && i % 10 == 0) {
            // The same row is changed and stored a second time for the web channel. This works
            // because put received a copy; relation and flags carry over unchanged.
            channel["channelCode"] = "WEB01";
            channel["channelIdentityCode"] = "WEB-SALE";
            seeder.put("dept-product-sales-channels", channel);
        }

        // A sample is a short description for the person trying the demo. For the carton it
        // repeats the price, unit and barcode of the carton rows above, so both places must be
        // changed together.
        if (const char *kind = uniform ? nullptr : sampleKind(i)) {
            const bool isCarton = QString::fromLatin1(kind) == QStringLiteral("carton");
            Json sample = Json::object();
            sample["kind"] = kind;
            sample["materialCode"] = materialCode;
            sample["name"] = name;
            sample["price"] = isCarton ? money(price * 11) : price;
            sample["unit"] = isCarton ? QStringLiteral("CTN") : baseUnit;
            sample["barcode"] = isCarton ? DemoCatalogue::ean13(940000000000LL + i) : barcode;
            if (isCarton)
                sample["unitRatio"] = 12;
            if (weighed)
                sample["tareWeight"] = 0.005;
            // The category named in the scope of promotion B2G1, so the snack samples announce the
            // offer they take part in.
            if (category.code == QStringLiteral("S0104"))
                sample["promotion"] = "B2G1";
            samples.push_back(sample);
        }

        if (colour) {
            // Numbers the variants of one product and so starts again at 1 for each.
            int serial = 1;
            for (const auto &c : s_colours) {
                Json variant = Json::object();
                variant["matInCode"] = materialCode + QLatin1Char('-') + QString::fromLatin1(c[0]);
                variant["materialCode"] = materialCode;
                variant["serialNo"] = serial++;
                variant["colorCode"] = c[0];
                variant["colorName"] = c[1];
                variant["stopFlag"] = false;
                variant["imagePathUrl"] = nullptr;
                seeder.put("material-attrs", variant);
            }
        }
        if (!uniform && i % 50 == 3) {
            Json dimensions = Json::object();
            dimensions["materialCode"] = materialCode;
            dimensions["dimensionsType"] = 1;
            dimensions["length"] = 30;
            dimensions["width"] = 20;
            dimensions["height"] = 10;
            dimensions["weight"] = 1.25;
            dimensions["stopFlag"] = false;
            seeder.put("material-dimensions", dimensions);
        }
        // Products 9, 49, 89 and so on; the row number comes from the counter and not from the
        // product.
        if (!uniform && i % 40 == 9) {
            Json aux = Json::object();
            aux["pid"] = auxPid++;
            aux["materialCode"] = materialCode;
            aux["auxSortCode"] = "AUX-SPECIALS";
            seeder.put("material-info-auxsorts", aux);
        }
    }
}

// Seeds one example of each kind of price rule: a price list with one line, a family offer, a
// tiered offer and a buy-two-get-one promotion. The ids are written by hand, so an id on a parent
// row must be repeated on the rows that belong to it.
void seedPromotions(Seeder &seeder, qint64 products)
{
    // Fixed dates and not the seeding time: the rules keep the same period whenever the store is
    // filled.
    const QString start = QStringLiteral("2024-01-01T00:00:00");
    const QString end = QStringLiteral("2099-12-31T00:00:00");
    Json priceList = Json::object();
    priceList["priceID"] = 1;
    priceList["priceCode"] = "PL-DEMO";
    priceList["pricelistName"] = "Demo specials";
    priceList["deptCode"] = nullptr;
    priceList["isDefault"] = true;
    priceList["invalid"] = false;
    priceList["priceApply"] = 0;
    priceList["assignType"] = nullptr;
    priceList["priority"] = 1;
    priceList["lastUpdateTime"] = nullptr;
    priceList["isDeleted"] = false;
    seeder.put("main-sell-pricings", priceList);

    Json line = Json::object();
    // The pair 1 and 1 is what ties the five product rows below to this line of price list 1.
    line["priceID"] = 1;
    line["priceSubID"] = 1;
    line["calcType"] = 1;
    line["baseOnType"] = 0;
    // Scope 7: the products listed under the line.
    line["applyOnType"] = 7;
    line["baseOnPriceID"] = nullptr;
    line["materialSortCode"] = nullptr;
    line["auxSortCode"] = nullptr;
    line["materialSortTreeCode"] = nullptr;
    line["effectStartDate"] = start;
    line["effectEndDate"] = end;
    line["weekCodes"] = nullptr;
    line["quantity"] = 1;
    line["priceType"] = 1;
    // 1: retail; a rule applies only to its own kind of sale.
    line["sellOperateType"] = 1;
    line["priceValue"] = 10;
    line["extendValue"] = nullptr;
    // Misspelled on the wire; kept.
    line["roudingType"] = 0;
    line["keepWhenExceed"] = false;
    // A rule applies only once published.
    line["publishTime"] = start;
    line["invalid"] = false;
    seeder.put("item-sell-pricings", line);
    // P000001 to P000005, or fewer when the catalogue is smaller, so the list names no product
    // that was not seeded.
    for (qint64 i = 1; i <= std::min<qint64>(products, 5); ++i) {
        Json product = Json::object();
        product["pid"] = i;
        product["priceID"] = 1;
        product["priceSubID"] = 1;
        product["materialCode"] = code("P", i, 6);
        product["matInCode"] = nullptr;
        seeder.put("item-material-sell-pricings", product);
    }

    Json family = Json::object();
    // The id products 5, 102 and so on carry as their family.
    family["promotionID"] = 1;
    family["promotionCode"] = "FAM-3FOR";
    family["promotionName"] = "Any three for a set price";
    family["sellOperateType"] = 1;
    family["baseOnType"] = 0;
    family["priceType"] = 1;
    family["quantity"] = 3;
    family["priceValue"] = 9.99;
    family["extendValue"] = nullptr;
    family["roudingType"] = 0;
    family["keepWhenExceed"] = false;
    family["effectStartDate"] = start;
    family["effectEndDate"] = end;
    family["weekCodes"] = nullptr;
    family["invalid"] = false;
    family["remark"] = nullptr;
    family["deptCode"] = nullptr;
    family["publishTime"] = start;
    family["isDeleted"] = false;
    seeder.put("family-promption", family);

    Json tiered = Json::object();
    tiered["promotionMainID"] = 1;
    tiered["sellOperateType"] = 1;
    tiered["deptCode"] = nullptr;
    // Product 6, right after the five of the price list; a smaller catalogue uses its last product
    // instead.
    tiered["materialCode"] = code("P", std::min<qint64>(products, 6), 6);
    tiered["orderIndex"] = 1;
    tiered["isDeleted"] = false;
    Json tiers = Json::array();
    // Quantity and value of each tier: 5 from two pieces, 10 from five. The tiers are nested in
    // the offer's own row, not stored as rows of their own.
    const double tierValues[][2] = {{2, 5}, {5, 10}};
    int tierId = 1;
    for (const auto &tier : tierValues) {
        Json item = Json::object();
        item["promotionMainID"] = 1;
        item["promotionSubID"] = tierId++;
        item["calcType"] = 1;
        item["priceType"] = 2;
        item["quantity"] = tier[0];
        item["priceValue"] = tier[1];
        item["extendValue"] = nullptr;
        item["roudingType"] = 0;
        item["keepWhenExceed"] = false;
        item["effectStartDate"] = start;
        item["effectEndDate"] = end;
        item["weekCodes"] = nullptr;
        tiers.push_back(item);
    }
    tiered["items"] = tiers;
    seeder.put("product-promotions", tiered);

    // Builds the category scope of either a condition or a reward. A 0 stands for "not this side"
    // and becomes null, so an item points to one of the two. The name "Snacks" is fixed here, so
    // the code passed in has to be that category's.
    const auto scope = [](int buzId, int ruleId, int rewardId, const char *amongCode) {
        Json item = Json::object();
        item["buzId"] = buzId;
        item["sellPromotionID"] = 1;
        item["conditionRuleBuzId"] = ruleId ? Json(ruleId) : Json();
        item["rewardBuzId"] = rewardId ? Json(rewardId) : Json();
        item["amongCode"] = amongCode;
        // 3: a category.
        item["amongType"] = 3;
        item["isExcluded"] = false;
        item["identityCode"] = amongCode;
        item["amongName"] = "Snacks";
        return Json{{"items", Json::array({item})}};
    };
    Json promotion = Json::object();
    promotion["maker"] = "manager";
    promotion["makeTime"] = start;
    promotion["checker"] = "manager";
    promotion["checkTime"] = start;
    promotion["sellPromotionID"] = 1;
    promotion["sellPromotionCode"] = "B2G1";
    promotion["deptCode"] = nullptr;
    promotion["sellPromotionName"] = "Buy two snacks, get one free";
    promotion["sellOperateType"] = 1;
    promotion["effectStartDate"] = start;
    promotion["effectEndDate"] = end;
    promotion["weekCodes"] = nullptr;
    promotion["priority"] = 1;
    promotion["promotionGroup"] = 1;
    promotion["invalid"] = false;
    promotion["includeTax"] = true;
    promotion["remark"] = nullptr;
    promotion["webSalesEnabled"] = false;
    promotion["posEnabled"] = true;
    promotion["eCommerceEnabled"] = false;
    Json rule = Json::object();
    rule["buzId"] = 1;
    rule["sellPromotionID"] = 1;
    // Two bought here and one given by the reward below make the third snack free; both scopes
    // name the same category.
    rule["minQuantity"] = 2;
    rule["minAmount"] = nullptr;
    rule["among"] = scope(1, 1, 0, "S0104");
    promotion["conditionRules"] = Json::array({rule});
    Json reward = Json::object();
    reward["buzId"] = 1;
    reward["sellPromotionID"] = 1;
    // 2: free items.
    reward["rewardType"] = 2;
    reward["discountOn"] = nullptr;
    reward["discountType"] = nullptr;
    reward["priceValue"] = nullptr;
    reward["descriptionOnOrder"] = "Third snack free";
    reward["multiTimesEnabled"] = true;
    reward["maxDiscountAmount"] = nullptr;
    reward["quantityRewarded"] = 1;
    // The rewarded piece is reduced by 100 %, which is what makes it free.
    reward["discountRateRewarded"] = 100;
    reward["among"] = scope(2, 0, 1, "S0104");
    promotion["rewards"] = Json::array({reward});
    promotion["isDeleted"] = false;
    seeder.put("sell-promotions", promotion);
}

} // namespace

namespace DemoCatalogue {

// Takes a number of up to twelve digits, pads it with zeros and appends the EAN-13 check digit;
// longer numbers lose their leading digits to the remainder.
QString ean13(qint64 number)
{
    const QString digits =
        QStringLiteral("%1").arg(number % 1000000000000LL, 12, 10, QLatin1Char('0'));
    int sum = 0;
    // Digits weigh 1 and 3 in turn from the left. For 930000000001 the sum is 9 + 3 * 3 + 1 * 3 =
    // 21, so the check digit is 9 and the code 9300000000019.
    for (int i = 0; i < 12; ++i)
        sum += digits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return digits + QString::number((10 - sum % 10) % 10);
}

// Custom-menu desktop: a group of D001 of two pages, the sample products on
// the first, the catalogue's first products on the second.
void seedCustomMenu(Seeder &seeder, const Json &samples, qint64 products)
{
    // A button's cell, size and colours on a grid of five columns and four rows, counted from 0 at
    // the top left.
    struct Place {
        int left, top, width, height;
        const char *background;
        const char *text;
    };
    // Six places for the six samples, together filling the top two rows. Samples arrive in product
    // order, so the large button goes to product 7. Colours are written in two notations, with and
    // without "#", and some are left empty.
    const Place first[] = {{0, 0, 2, 2, "FFE3F2FD", "FF0D47A1"}, {2, 0, 1, 1, "", ""},
                           {3, 0, 2, 1, "#FFF3E0", "#E65100"},   {2, 1, 1, 1, "", ""},
                           {3, 1, 1, 1, "FFE8F5E9", "FF1B5E20"}, {4, 1, 1, 1, "", ""}};
    Json items = Json::array();
    // Counts on over both pages, so a button's number is unique in the whole group.
    int subId = 1;
    auto button = [&](int page, const Place &place, const QString &materialCode, const Json &name) {
        Json item = Json::object();
        item["clientGroupID"] = "DEMO-MENU";
        item["groupSubID"] = subId++;
        item["pageNum"] = page;
        item["materialCode"] = materialCode;
        item["materialName"] = name;
        item["left"] = place.left;
        item["top"] = place.top;
        item["width"] = place.width;
        item["height"] = place.height;
        item["fontSize"] = 18;
        item["textColor"] = place.text;
        item["backgroundColor"] = place.background;
        item["borderColor"] = "";
        item["stopFlag"] = false;
        items.push_back(item);
    };
    size_t placed = 0;
    for (const Json &sample : samples) {
        // Stops at the last place, so an added sample without a place of its own is left off the
        // menu and does not read past the table.
        if (placed == std::size(first))
            break;
        button(1, first[placed++], PosJson::toQString(sample.at("materialCode")), sample.at("name"));
    }
    // Lies under the samples in columns 0 to 2 of rows 2 and 3 and so overlaps none of them. In a
    // uniform catalogue, which has no samples, it is the only button of the page.
    const Place wide{0, 2, 3, 2, "FFFCE4EC", "FF880E4F"};
    if (products >= 1)
        button(1, wide, code("P", 1, 6), Json());
    for (qint64 i = 2; i <= std::min<qint64>(products, 9); ++i) {
        // Fills rows of four from the left: product 7 has n = 5 and sits at column 1 of row 1.
        // Products 2 to 9 give at most two rows.
        const int n = int(i - 2);
        button(2, Place{n % 4, n / 4, 1, 1, "", ""}, code("P", i, 6), Json());
    }
    Json group = Json::object();
    group["deptCode"] = "D001";
    group["clientGroupID"] = "DEMO-MENU";
    group["groupName"] = "Demo menu";
    group["row"] = 4;
    group["column"] = 5;
    group["pageCount"] = 2;
    // A JSON text inside a text field, not a nested list. Its page numbers must match those given
    // to the buttons and the page count above.
    group["pageJson"] = R"([{"pageNum":1,"pageName":"Favourites"},{"pageNum":2,"pageName":"More"}])";
    group["dVersion"] = 1.0;
    group["stopFlag"] = false;
    group["items"] = items;
    seeder.put("customer-group", group);
}

// Products need the categories; the bills need the trade customer and the product names; the menu
// needs the samples. Steps may be moved only as far as these allow. An unknown collection anywhere
// throws out of here before the credentials are answered.
Json seed(SimStore &store, qint64 nowMs, quint64 seed, qint64 products, const QString &passwordSalt,
          bool uniformProducts, const QString &filesBase)
{
    // Shared by reference between customers and products, so the second continues where the first
    // stopped.
    std::mt19937_64 random(seed);
    Seeder seeder(store, nowMs);
    for (Json &row : accSettings())
        seeder.put("pos-acc-information", row);
    seedMasterData(seeder);
    for (auto &[collection, row] : SimPubData::demoRows())
        seeder.put(collection, std::move(row));
    const Json users = seedPeople(seeder, passwordSalt);
    seedNumberingRules(seeder);
    // Takes 151 draws, one for the walk-in customer and three for each of the fifty others, before
    // the first product is made. Another customer would therefore change the prices and names of
    // the products.
    const Json trade = seedCustomers(seeder, random);
    const std::vector<Category> leaves = seedCategories(seeder);
    Json samples = Json::array();
    QHash<QString, QString> productNames;
    seedProducts(seeder, random, leaves, products, uniformProducts, samples, filesBase, productNames);
    seedReceivables(seeder, trade, productNames);
    seedPromotions(seeder, products);
    seedCustomMenu(seeder, samples, products);
    Json holdTicket = Json::object();
    holdTicket["templateCode"] = "T-HOLD";
    holdTicket["identityCode"] = "pos-hold-ticket";
    holdTicket["templateName"] = "Hold ticket";
    holdTicket["templateText"] = demoHoldTicketTemplate();
    holdTicket["templateType"] = 4;
    seeder.put("text-templates", holdTicket);
    // Without this the rows written since the last full batch would stay uncommitted.
    seeder.finish();
    Json credentials = Json::object();
    // Holds the passwords and PINs in plain text, as the stored rows have only their encoded
    // forms.
    credentials["users"] = users;
    credentials["demoProducts"] = samples;
    return credentials;
}

} // namespace DemoCatalogue
