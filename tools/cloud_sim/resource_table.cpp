/*
 * Describes as data what the simulator stores and serves: which fields of a record become its key
 * and indexed columns, and which API path reads or writes which collection. Small helper functions
 * build the entries of two tables, and each table is made once, on first use, and is constant
 * afterwards. A resource refers to its collection by name, so the names in the two tables have to
 * agree. When a record is written, storeRow follows the collection's description to turn it into a
 * stored row.
 */
#include "resource_table.h"

#include "sim_loyalty.h"
#include "utils/time/time_text.h"

namespace {

// Keeps the order given. For a collection this is the order of the parts in the row key, so
// reordering the names changes the key of rows written from then on.
QStringList keys(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

// An empty name means that the records have no such field, and storeRow then reads nothing for it.
// The change-time field differs in its default: leaving the argument out gives "updateAt", so a
// collection without one has to pass "" itself, as "eft-transactions" does.
Collection make(const char *name, QStringList keyFields, const char *deptField = "",
                const char *relationField = "", const char *stampField = "updateAt")
{
    Collection c;
    c.name = QString::fromLatin1(name);
    c.keyFields = std::move(keyFields);
    c.deptField = QString::fromLatin1(deptField);
    c.relationField = QString::fromLatin1(relationField);
    c.stampField = QString::fromLatin1(stampField);
    return c;
}

// Adds the bill date column to what make() sets and fixes the department field to deptCode. The
// stamp field has no default because the documents differ in it: "sales-orders" uses
// updateTimestamp, "ar-closes" uses updateAt.
Collection document(const char *name, QStringList keyFields, const char *stampField)
{
    Collection c = make(name, std::move(keyFields), "deptCode", "", stampField);
    c.billDateField = QStringLiteral("billDate");
    return c;
}

// A key of several fields allows one row per combination: with userCode and deptCode the same user
// can stand in two departments as two rows. Names should be unique, since a lookup by name stops
// at the first match and a later entry with the same name would never be found.
std::vector<Collection> buildCollections()
{
    std::vector<Collection> list = {
        make("pos-acc-information", keys({"itemCode"})),
        make("all-org-depts", keys({"deptCode"})),
        make("dept-users", keys({"userCode", "deptCode"}), "deptCode"),
        make("dept-warehouses", keys({"wareHouseCode"}), "deptCode"),
        make("settlements", keys({"ssCode"})),
        make("paycons", keys({"payConCode"})),
        make("relation-codes", keys({"pid"}), "", "materialCode"),
        make("text-templates", keys({"templateCode"})),
        make("suppliers", keys({"supplierCode"})),
        make("person", keys({"personCode"}), "deptCode"),
        make("print-log", keys({"clientAttID"}), "deptCode"),
        make("endpoint-customers", keys({"clientCusID"}), "", "cusCode"),
        make("cus-person-relation", keys({"deptCode", "personCode", "cusCode"}), "deptCode",
             "cusCode", ""),
        make("cus-types", keys({"cusTypeCode"})),
        make("return-reasons", keys({"reasonCode"})),
        make("item-purchase-pricings", keys({"pid"})),
        make("printer-location", keys({"pid"}), "deptCode"),
        make("printer-location-category", keys({"pid"})),
        make("printer-location-product", keys({"pid"})),
        make("printer-device", keys({"deviceId"}), "deptCode"),
        make("materialsorts", keys({"materialSortCode"})),
        make("material-infos", keys({"materialCode"})),
        make("material-attrs", keys({"matInCode", "materialCode"}), "", "materialCode", ""),
        make("material-units", keys({"unitCode", "materialCode"}), "", "materialCode", ""),
        make("material-unit-prices", keys({"pid"}), "deptCode", "materialCode"),
        make("material-info-auxsorts", keys({"pid"}), "", "materialCode", ""),
        make("material-dimensions", keys({"dimensionsType", "materialCode"}), "", "materialCode",
             ""),
        make("main-sell-pricings", keys({"priceID"})),
        make("item-sell-pricings", keys({"priceSubID", "priceID"}), "", "priceID"),
        make("item-material-sell-pricings", keys({"pid"}), "", "priceID"),
        // The cloud's resource name is misspelled; kept as the terminal asks for it.
        make("family-promption", keys({"promotionID"})),
        make("product-promotions", keys({"promotionMainID"})),
        make("sell-promotions", keys({"sellPromotionID"})),
        make("bill", keys({"billCode"})),
        document("sales-orders", keys({"clientOrderMainID"}), "updateTimestamp"),
        document("ar-needs", keys({"clientArNeedMainID"}), "updateTimestamp"),
        make("eft-activities", keys({"buzTrxID"}), "deptCode"),
        make("eft-transactions", keys({"requestID"}), "deptCode", "", ""),
        // Payments the cloud runs itself, one per business transaction id.
        make("eft-channel-pays", keys({"buzTrxID"}), "deptCode"),
        // Terminals paired with tills, kept as put.
        make("eft-machines", keys({"machineID", "eftposType"}), "", "", ""),
        make("local-payments", keys({"requestID"}), "", "", ""),
        make("cash-floats", keys({"requestID"}), "deptCode", "", ""),
        make("cash-declaration", keys({"requestID"}), "deptCode"),
        make("finalise-takings", keys({"clientID"}), "deptCode", "", ""),
        document("ar-closes", keys({"requestID"}), "updateAt"),
        make("ar-payment-notes", keys({"requestID"}), "deptCode"),
        make("attendance", keys({"clientAttID"}), "deptCode"),
        make("login-log", keys({"clientCusID"}), "", "", "updateAt"),
        make("pos-supports", keys({"pid"}), "deptCode", "", ""),
        make("machines", keys({"machineID", "deptCode"}), "deptCode"),
        make("display-images", keys({"tag", "metaId"}), "", "tag", ""),
        make("sku-stocks", keys({"matInCode", "deptCode"}), "deptCode"),
        // Custom menus; the resource names say "customer" for "custom".
        make("customer-group", keys({"clientGroupID"}), "deptCode"),
        // The newest published version of each application id.
        make("app-info", keys({"appId"}), "", "", ""),
        // One daily summary per department, as the cloud computed it.
        make("daily-summary", keys({"deptCode"}), "deptCode", "", ""),
        // The cloud's own password forms and PIN marks; served by no resource.
        make("user-secrets", keys({"userCode", "deptCode"}), "deptCode", "", ""),
    };
    // make() has no argument for the channel columns, so this entry is completed by hand. The flag
    // has to be set before push_back, which stores a copy.
    Collection channels =
        make("dept-product-sales-channels", keys({"relationCode", "channelCode"}), "deptCode");
    channels.hasChannel = true;
    list.push_back(channels);
    // The loyalty collections are described elsewhere but join the same list, so that a lookup by
    // name finds them like the others.
    for (Collection &loyalty : SimLoyalty::collections())
        list.push_back(std::move(loyalty));
    return list;
}

// The base of the query-list resources. documents() and the sales channel entry start from its
// result and switch on one more filter.
Resource list(const char *path, const char *collection, DeptRule rule = DeptRule::none)
{
    Resource r;
    r.kind = ResourceKind::listQuery;
    r.path = QString::fromLatin1(path);
    r.collection = QString::fromLatin1(collection);
    r.deptRule = rule;
    return r;
}

// bodyKey names the list in the request, such as "materialCodes", while the collection's
// relationField names the single field in a row, "materialCode". They are set in different tables
// and have to be kept in step: without a relationField the rows are stored with no relation to
// match against.
Resource related(const char *path, const char *collection, const char *bodyKey,
                 DeptRule rule = DeptRule::none)
{
    Resource r;
    r.kind = ResourceKind::relationQuery;
    r.path = QString::fromLatin1(path);
    r.collection = QString::fromLatin1(collection);
    r.deptRule = rule;
    r.relationBodyKey = QString::fromLatin1(bodyKey);
    return r;
}

// Differs from list() only in the kind, so one collection can be offered both ways:
// "printer-location" has an entry of each.
Resource getAll(const char *path, const char *collection, DeptRule rule = DeptRule::none)
{
    Resource r;
    r.kind = ResourceKind::getAll;
    r.path = QString::fromLatin1(path);
    r.collection = QString::fromLatin1(collection);
    r.deptRule = rule;
    return r;
}

// Takes the resource by value and returns the changed copy, so it can wrap another helper's call
// right inside the table. The price list uses it, while the synced query on the same collection,
// "main-sell-pricings", does not have the flag.
Resource withoutDeleted(Resource resource)
{
    resource.leavesOutDeleted = true;
    return resource;
}

// keyFields name the client's key in the posted document. In the table below they are the same as
// the key fields of the collection, so that the client key and the row key mean the same record;
// keep it so when adding an upload. With the default arguments no record is answered and no field
// is assigned.
Resource upload(const char *path, const char *collection, QStringList keyFields,
                bool answersRecord = false, const char *assignedField = "")
{
    Resource r;
    r.kind = ResourceKind::upload;
    r.path = QString::fromLatin1(path);
    r.collection = QString::fromLatin1(collection);
    r.uploadKeyFields = std::move(keyFields);
    r.answersRecord = answersRecord;
    r.assignedField = QString::fromLatin1(assignedField);
    return r;
}

// The filter works on the bill date column, which storeRow fills only where the collection has a
// billDateField. The collection therefore has to be one built by document().
Resource documents(const char *path, const char *collection)
{
    Resource r = list(path, collection, DeptRule::exact);
    r.billDateFilter = true;
    return r;
}

// Collections are named by plain strings, which the compiler cannot check, so each name has to be
// one that buildCollections() lists. Several paths may share a collection: "data/attendance"
// writes the rows that "datasync/attendance" reads.
std::vector<Resource> buildResources()
{
    const DeptRule exact = DeptRule::exact;
    const DeptRule general = DeptRule::generalOrExact;
    std::vector<Resource> table = {
        list("datasync/pos-acc-information", "pos-acc-information"),
        list("datasync/all-org-depts", "all-org-depts"),
        list("datasync/dept-users", "dept-users", exact),
        list("datasync/dept-warehouses", "dept-warehouses", exact),
        list("datasync/settlements", "settlements"),
        list("datasync/paycons", "paycons"),
        list("datasync/relation-codes", "relation-codes"),
        list("datasync/text-templates", "text-templates"),
        list("datasync/suppliers", "suppliers"),
        list("datasync/person", "person", exact),
        list("datasync/print-log", "print-log", exact),
        list("datasync/endpoint-customers", "endpoint-customers"),
        related("datasync/cus-person-relation", "cus-person-relation", "cusCodes", exact),
        list("datasync/cus-types", "cus-types"),
        list("datasync/return-reasons", "return-reasons"),
        list("datasync/item-purchase-pricings", "item-purchase-pricings"),
        list("datasync/printer-location", "printer-location", general),
        list("datasync/printer-location-category", "printer-location-category"),
        list("datasync/printer-location-product", "printer-location-product"),
        list("datasync/materialsorts", "materialsorts"),
        list("datasync/material-infos", "material-infos"),
        related("datasync/material-attrs", "material-attrs", "materialCodes"),
        related("datasync/material-units", "material-units", "materialCodes"),
        related("datasync/material-unit-prices", "material-unit-prices", "materialCodes", general),
        related("datasync/material-info-auxsorts", "material-info-auxsorts", "materialCodes"),
        related("datasync/material-dimensions", "material-dimensions", "materialCodes"),
        list("datasync/main-sell-pricings", "main-sell-pricings"),
        related("datasync/item-sell-pricings", "item-sell-pricings", "priceIDs"),
        related("datasync/item-material-sell-pricings", "item-material-sell-pricings", "priceIDs"),
        // Misspelled on the wire; kept as the terminal asks for it.
        list("datasync/family-promption", "family-promption"),
        list("datasync/product-promotions", "product-promotions"),
        list("datasync/sell-promotions", "sell-promotions"),
        list("datasync/bill", "bill"),
        documents("datasync/sales-orders", "sales-orders"),
        documents("datasync/ar-needs", "ar-needs"),
        list("payment/eft-activities", "eft-activities", exact),
        list("datasync/cash-declaration", "cash-declaration", exact),
        list("datasync/attendance", "attendance", exact),
        withoutDeleted(getAll("data/pricelist", "main-sell-pricings")),
        getAll("data/printer-device", "printer-device", general),
        getAll("data/printer-location", "printer-location", general),
        getAll("data/printer-location-product", "printer-location-product"),
        getAll("data/printer-location-category", "printer-location-category"),
        upload("payment/add-activity", "eft-activities", keys({"buzTrxID"})),
        upload("payment/add-transaction", "eft-transactions", keys({"requestID"})),
        upload("cashfloat", "cash-floats", keys({"requestID"})),
        upload("cashdeclaration", "cash-declaration", keys({"requestID"})),
        upload("artakings/finalise-takings", "finalise-takings", keys({"clientID"})),
        upload("data/attendance", "attendance", keys({"clientAttID"}), true, "pid"),
        upload("data/endpoint", "endpoint-customers", keys({"clientCusID"}), true, "cusCode"),
        // The login log's key is named clientCusID, the print log's clientAttID.
        upload("data/login-log", "login-log", keys({"clientCusID"}), true),
        upload("data/print-log", "print-log", keys({"clientAttID"}), true),
        list("datasync/customer-group", "customer-group", exact),
        upload("data/customer-group", "customer-group", keys({"clientGroupID"}), true, "pid"),
    };
    // The channel filter needs a collection with hasChannel, or else the channel columns stay
    // empty. The flag is set through back(), so nothing may be added between the two statements.
    table.push_back(
        list("datasync/dept-product-sales-channels", "dept-product-sales-channels", general));
    table.back().channelFilter = true;
    return table;
}

} // namespace

namespace ResourceTable {

// Null gives an empty text, a string its content without the JSON quotes, and another value its
// JSON form. The number 42 and the string "42" thus give the same key, so an id matches whichever
// way it was sent.
QString keyText(const Json &value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// The stamp is written before anything is read from the row, so the columns, the stored JSON and
// the returned record all agree. The row is a copy, so the caller's own record stays unstamped and
// only the returned one shows the new time.
Json storeRow(SimStore &store, const Collection &collection, Json row, qint64 nowMs,
              const QString &dept)
{
    if (!collection.stampField.isEmpty())
        row[collection.stampField.toStdString()] =
            TimeText::utcText(QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC));
    // A field that the record lacks is read as null and so becomes an empty text instead of an
    // error.
    const auto field = [&row](const QString &name) {
        return keyText(row.value(name.toStdString(), Json()));
    };
    StoredRow stored;
    QStringList keyParts;
    // For "cus-person-relation" the values D1, P7 and C3 give "D1|P7|C3". A missing part stays
    // empty but keeps its separator, as in "D1||C3", so the later parts do not move.
    for (const QString &name : collection.keyFields)
        keyParts.append(field(name));
    stored.key = keyParts.join(QLatin1Char('|'));
    // The condition groups as "dept is given, or the collection has no department field"; in both
    // cases dept is used, even if empty. Only the column takes this value. A deptCode inside the
    // JSON is left alone, so the two can differ.
    stored.dept =
        !dept.isEmpty() || collection.deptField.isEmpty() ? dept : field(collection.deptField);
    // Set for each row, also in collections without a stamp field, so the time of the last write
    // is known even when the JSON does not show it.
    stored.changedMs = nowMs;
    // Ten characters keep the day and drop the time: "2024-05-01T09:30:00" is stored as
    // "2024-05-01".
    if (!collection.billDateField.isEmpty())
        stored.billDate = field(collection.billDateField).left(10);
    if (!collection.relationField.isEmpty())
        stored.relation = field(collection.relationField);
    if (collection.hasChannel) {
        stored.channel = field(QStringLiteral("channelCode"));
        stored.channelId = field(QStringLiteral("channelIdentityCode"));
    }
    stored.json = PosJson::dumpUtf8(row);
    store.put(collection.name, stored);
    return row;
}

// The list is built at the first call, and the language makes sure that this happens once even
// with several threads. It is constant and lives until the program ends, so pointers to its
// entries stay valid.
const std::vector<Collection> &collections()
{
    static const std::vector<Collection> s_collections = buildCollections();
    return s_collections;
}

// Compares the names exactly, including case, and answers nullptr for an unknown one. The close
// routes use the result directly, so the collections they name have to remain in
// buildCollections().
const Collection *collection(const QString &name)
{
    for (const Collection &c : collections())
        if (c.name == name)
            return &c;
    return nullptr;
}

const std::vector<Resource> &resources()
{
    static const std::vector<Resource> s_resources = buildResources();
    return s_resources;
}

} // namespace ResourceTable
