/*
 * Builds SKU records by joining the stored products, variants, units and stock figures at the time
 * of the call, and supplies the demo's terminal and image rows. Both the single lookup and the
 * full list decide what counts as a SKU and then hand the product, an optional variant and the
 * product's units to skuOf, which fills the wire form. Nothing is written to the store here;
 * demoRows just returns its rows for the caller to seed.
 */
#include "sim_pub_data.h"

#include "sim_http.h"

#include <map>

namespace {

// Copied from the stock row under the same names, so a key added here appears in every SKU, null
// until the stock row has it.
const char *const s_quantityKeys[] = {
    "incomingQuantity",       "onHandQuantity",    "committedQuantity",
    "reservedQuantity",       "damagedQuantity",   "safetyStockQuantity",
    "qualityControlQuantity", "availableQuantity", "unavailableQuantity",
};

// Writes every key, with null where nothing is set, so all records have one shape; demoRows then
// overwrites the fields in which a till differs.
Json machine(const char *machineID, const char *dept, const char *flag)
{
    Json row = Json::object();
    row["machineID"] = machineID;
    row["deviceID"] = nullptr;
    row["deptCode"] = dept;
    row["asServerNode"] = false;
    row["machineIP"] = nullptr;
    row["machinePort"] = nullptr;
    row["deviceType"] = 1;
    row["isActive"] = true;
    row["stopFlag"] = false;
    row["connectToServerNode"] = false;
    row["serverNodeDeviceID"] = nullptr;
    row["serverNodeMachineID"] = nullptr;
    row["serverNodeIP"] = nullptr;
    row["serverNodePort"] = nullptr;
    row["simpleFlag"] = flag;
    row["updateAt"] = nullptr;
    row["bindChannels"] = "POS01";
    return row;
}

// A missing key reads as null instead of failing, so a SKU has all its fields even when the source
// row lacks some.
Json value(const Json &row, const char *key)
{
    const auto it = row.find(key);
    return it == row.end() ? Json() : *it;
}

QString textOf(const Json &row, const char *key)
{
    const Json v = value(row, key);
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
}

// Matches the relation the rows were stored with, not a field inside their JSON.
std::vector<Json> relatedRows(const SimStore &store, const char *collection,
                              const QString &materialCode)
{
    RowQuery query;
    query.collection = QString::fromLatin1(collection);
    query.relations = QStringList{materialCode};
    return SimHttp::parsedRows(store.query(query));
}

// The unit flagged as the product's HS unit.
std::optional<Json> hsUnitOf(const std::vector<Json> &units)
{
    // The flag may be true or 1. The first flagged unit wins; with none, the SKU's three HS unit
    // fields are null.
    for (const Json &unit : units)
        if (value(unit, "isHSUnit") == Json(true) || value(unit, "isHSUnit") == Json(1))
            return unit;
    return std::nullopt;
}

// A null variant means the product is itself the SKU. With a variant, the variant's code serves as
// both matInCode and identityCode, while names, prices and tax still come from the product.
Json skuOf(const SimStore &store, const Json &product, const Json *variant,
           const std::vector<Json> &units, const QString &dept)
{
    const std::optional<Json> hsUnit = hsUnitOf(units);
    const QString matInCode =
        variant ? textOf(*variant, "matInCode") : textOf(product, "materialCode");
    std::optional<Json> stock;
    // Stock is kept per SKU and department under a joined key, such as "M1-RED|D001" for SKU
    // M1-RED in D001. Without a row the quantities are null rather than 0, so unknown stock can be
    // told from none.
    if (const auto stored = store.get(SimPubData::skuStocks, matInCode + QLatin1Char('|') + dept))
        stock = PosJson::parse(stored->json);

    Json sku = Json::object();
    sku["matInCode"] = matInCode;
    sku["materialCode"] = value(product, "materialCode");
    sku["identityCode"] = variant ? Json(matInCode) : value(product, "identityCode");
    sku["materialName"] = value(product, "materialName");
    sku["materialName2"] = value(product, "materialName2");
    sku["materialName3"] = value(product, "materialName3");
    sku["materialName4"] = value(product, "materialName4");
    sku["simpleMaterialDescription"] = value(product, "helpName");
    sku["colorName"] = variant ? value(*variant, "colorName") : Json();
    sku["hsUnitCode"] = hsUnit ? value(*hsUnit, "unitCode") : Json();
    sku["hsUnitName"] = hsUnit ? value(*hsUnit, "unitName") : Json();
    // The cloud's spelling.
    sku["hsUnitRadio"] = hsUnit ? value(*hsUnit, "unitRatio") : Json();
    sku["barcode"] = value(product, "barCode");
    sku["materialSortCode"] = value(product, "materialSortCode");
    sku["materialSortName"] = value(product, "materialSortName");
    sku["model"] = value(product, "model");
    for (const char *key :
         {"consultPurchasePrice", "consultSalePrice", "wholeSalePrice", "costPrice"})
        sku[key] = value(product, key);
    // Only a null or missing variant image falls back to the product's; an empty text is kept as
    // it is.
    const Json image = variant ? value(*variant, "imagePathUrl") : Json();
    sku["imagePathUrl"] = image.is_null() ? value(product, "imagePathUrl") : image;
    for (const char *key : s_quantityKeys)
        sku[key] = stock ? value(*stock, key) : Json();
    sku["includeGst"] = value(product, "includeGST");
    sku["gstRate"] = value(product, "gstRate");
    return sku;
}

bool deleted(const Json &product)
{
    return value(product, "isDeleted") == Json(true) || value(product, "isDeleted") == Json(1);
}

} // namespace

namespace SimPubData {

std::vector<std::pair<const char *, Json>> demoRows()
{
    std::vector<std::pair<const char *, Json>> rows;
    // The city shop's first till serves the shop's other terminals.
    Json node = machine("POS-01", "D001", "A");
    node["deviceID"] = "DEMO-DEVICE-01";
    node["asServerNode"] = true;
    node["machineIP"] = "192.168.1.10";
    node["machinePort"] = 19527;
    rows.emplace_back("machines", node);
    // The server node fields repeat the device, machine and network values of the first till, so a
    // change to either record has to be made in both.
    Json client = machine("POS-02", "D001", "B");
    client["connectToServerNode"] = true;
    client["serverNodeDeviceID"] = "DEMO-DEVICE-01";
    client["serverNodeMachineID"] = "POS-01";
    client["serverNodeIP"] = "192.168.1.10";
    client["serverNodePort"] = 19527;
    rows.emplace_back("machines", client);
    // The same machineID in another department is a record of its own, since the key holds both.
    rows.emplace_back("machines", machine("POS-01", "D002", "A"));

    const char *const images[] = {"cds-welcome.png", "cds-offers.png"};
    for (const char *image : images) {
        Json row = Json::object();
        row["tag"] = "CdsScreen";
        row["metaId"] = image;
        row["metaType"] = 1;
        rows.emplace_back("display-images", row);
    }
    return rows;
}

// Tries the code as a product first, then as a variant. A product that has variants is no SKU
// itself, so its code goes on to the variant search, as does the code of a deleted product.
std::optional<Json> sku(const SimStore &store, const QString &matInCode, const QString &dept)
{
    if (matInCode.isEmpty())
        return std::nullopt;
    if (const auto stored = store.get(QStringLiteral("material-infos"), matInCode)) {
        const Json product = PosJson::parse(stored->json);
        if (!deleted(product) && relatedRows(store, "material-attrs", matInCode).empty())
            return skuOf(store, product, nullptr, relatedRows(store, "material-units", matInCode),
                         dept);
    }
    RowQuery variants;
    variants.collection = QStringLiteral("material-attrs");
    // The relation leads from a product to its variants, not from a variant's own code, so the
    // whole collection is read. The first match decides: if its product is missing or deleted, the
    // answer is nothing.
    for (const Json &variant : SimHttp::parsedRows(store.query(variants))) {
        if (textOf(variant, "matInCode") != matInCode)
            continue;
        const QString materialCode = textOf(variant, "materialCode");
        const auto stored = store.get(QStringLiteral("material-infos"), materialCode);
        if (!stored)
            return std::nullopt;
        const Json product = PosJson::parse(stored->json);
        if (deleted(product))
            return std::nullopt;
        return skuOf(store, product, &variant, relatedRows(store, "material-units", materialCode),
                     dept);
    }
    return std::nullopt;
}

// Reads all variants and units once and groups them by product, which spares two queries per
// product; skuOf still looks up the stock of each SKU.
std::vector<Json> skus(const SimStore &store, const QString &dept)
{
    std::map<QString, std::vector<Json>> variants;
    std::map<QString, std::vector<Json>> units;
    for (const auto &[collection, byProduct] :
         {std::pair{"material-attrs", &variants}, std::pair{"material-units", &units}}) {
        RowQuery query;
        query.collection = QString::fromLatin1(collection);
        for (Json &row : SimHttp::parsedRows(store.query(query)))
            (*byProduct)[textOf(row, "materialCode")].push_back(std::move(row));
    }
    RowQuery products;
    products.collection = QStringLiteral("material-infos");
    std::vector<Json> list;
    // The loop runs over products, so a variant whose product is missing or deleted is not listed,
    // in line with sku.
    for (const Json &product : SimHttp::parsedRows(store.query(products))) {
        if (deleted(product))
            continue;
        const QString code = textOf(product, "materialCode");
        const std::vector<Json> &ownUnits = units[code];
        const auto own = variants.find(code);
        // Entries in this map are made only by pushing a row, so a product that is found has at
        // least one variant.
        if (own == variants.end()) {
            list.push_back(skuOf(store, product, nullptr, ownUnits, dept));
            continue;
        }
        for (const Json &variant : own->second)
            list.push_back(skuOf(store, product, &variant, ownUnits, dept));
    }
    return list;
}

} // namespace SimPubData
