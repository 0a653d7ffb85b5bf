#include "common/logging/log_redaction.h"
#include "data/common/db_version.h"
#include "data/common/record_fields.h"
#include "dataservices/model/condition_request.h"
#include "dataservices/model/map_request.h"
#include "provider/sqlite_row.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace {

enum class Colour { red = 1, green = 2 };
std::optional<Colour> colourFromInt(qint64 code)
{
    if (code == 1 || code == 2)
        return Colour(code);
    return std::nullopt;
}

class Tag : public JsonRecord<Tag> {
public:
    std::optional<QString> name;
    static const RecordSchema<Tag> &schema()
    {
        using F = Fields<Tag>;
        static const RecordSchema<Tag> s{QStringLiteral("Tag"), {F::text("name", &Tag::name)}};
        return s;
    }
};

// One field of every kind, stored with a parent key placed before the id and
// a column order that differs from the JSON order.
class Sample : public StoredRecord<Sample> {
public:
    std::optional<QString> code;
    std::optional<QString> parentCode;
    std::optional<qint64> pid;
    std::optional<double> price;
    bool active = false;
    std::optional<bool> vip;
    std::optional<Colour> colour;
    std::optional<QStringList> aliases;
    std::optional<QList<Json>> values;
    std::optional<Json> extra;
    std::optional<Json> settings;
    std::optional<Tag> tag;
    std::optional<QList<Tag>> tags;
    std::optional<QString> legacyId;
    std::optional<QString> pin;
    std::optional<QString> branchToken;
    std::optional<QString> locationName;
    std::optional<QString> note;

    static const RecordSchema<Sample> &schema()
    {
        using F = Fields<Sample>;
        static const RecordSchema<Sample> s{
            QStringLiteral("Sample"),
            StoredTable(QStringLiteral("gy_sample"), 1.2)
                .indexes(
                    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_sample_pid ON gy_sample(pid)"))
                .columnsInOrder({"parentCode", "code", "pid", "price", "active", "vip", "colour",
                                 "settings", "legacyId", "pin", "branchToken", "note"}),
            {
                F::text("code", &Sample::code).column("nvarchar(50)").primaryKey(),
                F::text("parentCode", &Sample::parentCode).column("nvarchar(50)").parentKey(),
                F::integer("pid", &Sample::pid).column("BIGINT"),
                F::number("price", &Sample::price).column("DOUBLE"),
                F::flag("active", &Sample::active).column("BOOLEAN"),
                F::triState("vip", &Sample::vip).column("BOOLEAN", 1.2),
                F::enumeration("colour", &Sample::colour, colourFromInt).column("INT"),
                F::textList("aliases", &Sample::aliases).notColumn(),
                F::valueList("values", &Sample::values).notColumn(),
                F::object("extra", &Sample::extra).notColumn(),
                F::jsonText("settings", &Sample::settings).column("TEXT"),
                F::record("tag", &Sample::tag).notColumn(),
                F::recordList("tags", &Sample::tags).notColumn(),
                F::lenientId("legacyId", &Sample::legacyId).column("nvarchar(50)"),
                F::text("pin", &Sample::pin).column("nvarchar(50)").secretField(),
                F::text("branchToken", &Sample::branchToken)
                    .column("nvarchar(255)")
                    .omitIn("storedText"),
                F::text("locationName", &Sample::locationName).notColumn().whenPresent(),
                F::text("note", &Sample::note).column("nvarchar(255)").query(QueryTypes::like),
            }};
        return s;
    }
};

// As every record's source file does, so that its secret marks are known at start-up.
[[maybe_unused]] const auto &s_sampleSchema = Sample::schema();

Json fullSample()
{
    return PosJson::parse(QByteArray(
        R"({"code":"C1","parentCode":"P1","pid":1700000000000123457,"price":2.5,)"
        R"("active":1,"vip":0,"colour":2,"aliases":["a","b"],"values":["x",1,null,true],)"
        R"("extra":{"k":[1,2]},"settings":"{\"w\":80}","tag":{"name":"t"},)"
        R"("tags":[{"name":"u"},{"name":null}],"legacyId":"42","pin":"1234",)"
        R"("branchToken":"tok","locationName":"Kitchen","note":"n"})"));
}

TEST(RecordFieldsTest, WriterGivesEveryKeyInDeclaredOrder)
{
    const Json json = fullSample();
    EXPECT_EQ(Sample::fromJson(json).toJson(), json);
    EXPECT_EQ(PosJson::dump(Sample::fromJson(json).toJson()), PosJson::dump(json));

    const Json empty = Sample().toJson();
    std::vector<std::string> keys;
    for (auto it = empty.begin(); it != empty.end(); ++it) {
        keys.push_back(it.key());
        // The plain flag is never empty; everything else is written as null.
        if (it.key() == "active")
            EXPECT_EQ(it.value(), Json(0));
        else
            EXPECT_TRUE(it.value().is_null()) << it.key();
    }
    // locationName is written only when present.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"code", "parentCode", "pid", "price", "active", "vip",
                                        "colour", "aliases", "values", "extra", "settings", "tag",
                                        "tags", "legacyId", "pin", "branchToken", "note"}));
}

TEST(RecordFieldsTest, FormLeavesOutItsFields)
{
    const Sample sample = Sample::fromJson(fullSample());
    const Json stored = sample.toJsonForm(QStringLiteral("storedText"));
    EXPECT_FALSE(stored.contains("branchToken"));
    EXPECT_TRUE(stored.contains("pin"));
    EXPECT_TRUE(sample.toJson().contains("branchToken"));
}

TEST(RecordFieldsTest, AbsentAndNullReadAlike)
{
    const Json full = fullSample();
    for (auto it = full.begin(); it != full.end(); ++it) {
        Json withoutKey = full;
        withoutKey.erase(it.key());
        Json withNull = full;
        withNull[it.key()] = nullptr;
        EXPECT_EQ(Sample::fromJson(withoutKey).toJson(), Sample::fromJson(withNull).toJson())
            << it.key();
    }
}

TEST(RecordFieldsTest, ReadsFlagsIdsAndJsonTextInTheirForms)
{
    Json json = Json::object();
    json["active"] = true;
    json["vip"] = 1;
    json["legacyId"] = 1700000000000123457LL;
    json["settings"] = Json::parse(R"({"w":80})");
    const Sample sample = Sample::fromJson(json);
    EXPECT_TRUE(sample.active);
    EXPECT_EQ(sample.vip, true);
    EXPECT_EQ(sample.legacyId, "1700000000000123457");
    EXPECT_EQ(PosJson::dump(*sample.settings), R"({"w":80})");
    const Json written = sample.toJson();
    EXPECT_EQ(written["active"], Json(1));
    EXPECT_EQ(written["vip"], Json(1));
    EXPECT_EQ(written["legacyId"], Json("1700000000000123457"));
    EXPECT_EQ(written["settings"], Json(R"({"w":80})"));

    json["active"] = 2;
    json["vip"] = false;
    EXPECT_FALSE(Sample::fromJson(json).active);
    EXPECT_EQ(Sample::fromJson(json).vip, false);
}

TEST(RecordFieldsTest, WideIntegerStaysExact)
{
    Sample sample;
    sample.pid = 1700000000000123457LL;
    const QByteArray text = PosJson::dumpUtf8(sample.toJson());
    EXPECT_TRUE(text.contains("\"pid\":1700000000000123457,")) << text.toStdString();
    EXPECT_EQ(Sample::fromJson(PosJson::parse(text)).pid, 1700000000000123457LL);
}

struct WrongKind {
    const char *name;
    std::function<void()> read;
    const char *message;
};

void readSample(const char *text)
{
    Sample::fromJson(PosJson::parse(QByteArray(text)));
}

TEST(RecordFieldsTest, WrongKindFailsNamingRecordKeyAndKind)
{
    const std::vector<WrongKind> cases{
        {"real version as text", [] { DbVersion::fromJson(Json::parse(R"({"version":"1.0"})")); },
         R"(DbVersion: key "version" expects a number, found text "1.0")"},
        {"integer given 1.0", [] { readSample(R"({"pid":1.0})"); },
         R"(Sample: key "pid" expects an integer, found real 1.0)"},
        {"integer given text", [] { readSample(R"({"pid":"7"})"); },
         R"(Sample: key "pid" expects an integer, found text "7")"},
        {"columns holding a number",
         [] {
             ConditionRequest::fromJson(Json::parse(R"({"whereSql":"a = ?","columns":["a",3]})"));
         },
         R"(ConditionRequest: key "columns" expects a list of texts, found a list holding integer at index 1)"},
        {"text given a number", [] { readSample(R"({"code":5})"); },
         R"(Sample: key "code" expects a text, found integer 5)"},
        {"flag given text", [] { readSample(R"({"active":"yes"})"); },
         R"(Sample: key "active" expects a flag (true, false, 1 or 0), found text "yes")"},
        {"flag given a real", [] { readSample(R"({"vip":1.0})"); },
         R"(Sample: key "vip" expects a flag (true, false, 1 or 0), found real 1.0)"},
        {"unknown code", [] { readSample(R"({"colour":9})"); },
         R"(Sample: key "colour" expects a known code, found integer 9)"},
        {"code as real", [] { readSample(R"({"colour":1.5})"); },
         R"(Sample: key "colour" expects an integer, found real 1.5)"},
        {"list given text", [] { readSample(R"({"values":"x"})"); },
         R"(Sample: key "values" expects a list, found text "x")"},
        {"object given list", [] { MapRequest::fromJson(Json::parse(R"({"map":[1]})")); },
         R"(MapRequest: key "map" expects an object, found list)"},
        {"JSON text that is none", [] { readSample(R"({"settings":"{oops"})"); },
         R"(Sample: key "settings" expects JSON as text, found a text that is no JSON)"},
        {"nested record given text", [] { readSample(R"({"tag":"t"})"); },
         R"(Sample: key "tag" expects an object, found text "t")"},
        {"nested record's own key", [] { readSample(R"({"tag":{"name":1}})"); },
         R"(Sample: key "tag": Tag: key "name" expects a text, found integer 1)"},
        {"record list holding text", [] { readSample(R"({"tags":[{"name":"a"},"b"]})"); },
         R"(Sample: key "tags" expects a list of objects, found a list holding text at index 1)"},
        {"lenient id given real", [] { readSample(R"({"legacyId":4.2})"); },
         R"(Sample: key "legacyId" expects a text or an integer, found real 4.2)"},
        {"secret value kept out", [] { readSample(R"({"pin":1234})"); },
         R"(Sample: key "pin" expects a text, found integer)"},
        {"not an object", [] { DbVersion::fromJson(Json::array()); },
         "DbVersion: expects an object, found list"},
    };
    for (const auto &c : cases) {
        try {
            c.read();
            ADD_FAILURE() << c.name << ": read did not fail";
        } catch (const PosError &e) {
            EXPECT_EQ(e.message().toStdString(), c.message) << c.name;
        }
    }
}

TEST(RecordFieldsTest, TableDefinitionFollowsTheColumnOrder)
{
    const TableDefine define = Sample::tableDefine();
    EXPECT_EQ(define.entityKey, "sample");
    EXPECT_EQ(define.version, 1.2);
    ASSERT_EQ(define.columns.size(), 12u);
    EXPECT_EQ(define.columns[0].columnId, "parentCode");
    EXPECT_TRUE(define.columns[0].isParentId);
    EXPECT_EQ(define.columns[5].columnId, "vip");
    EXPECT_EQ(define.columns[5].version, 1.2);
    EXPECT_EQ(define.findColumn("note")->queryType, QueryTypes::like);
    EXPECT_EQ(define.getColumnParanetId(), "parentCode");
    // The key clause names the id first, whatever the column order.
    const QString sql = define.generateCreateSql();
    EXPECT_TRUE(sql.contains(
        "parentCode nvarchar(50) not null ,code nvarchar(50) not null ,pid BIGINT null ,"));
    EXPECT_TRUE(sql.contains("note nvarchar(255) null , primary key (code, parentCode) \n"));
    // Built anew on each call: a caller's change does not stick.
    TableDefine changed = Sample::tableDefine();
    changed.columns.clear();
    EXPECT_EQ(Sample::tableDefine().columns.size(), 12u);
}

TEST(RecordFieldsTest, SecretMarksAreListed)
{
    EXPECT_EQ(RecordFields::secretFieldsOf(QStringLiteral("Sample")), QStringList{"pin"});
    EXPECT_TRUE(RecordFields::secretFieldNames().contains("pin"));
    EXPECT_FALSE(RecordFields::secretFieldNames().contains("code"));
    // The log redaction masks the marked field of any record.
    const QString logged =
        LogRedaction::redactText(QStringLiteral(R"({"code":"A1","pin":"4321"})"));
    EXPECT_FALSE(logged.contains("4321")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("A1"));
}

TEST(RecordFieldsTest, BadDeclarationsAreRefused)
{
    using F = Fields<Sample>;
    const auto declare = [](std::vector<FieldDef<Sample>> fields) {
        RecordSchema<Sample>(QStringLiteral("Broken"), StoredTable("gy_broken", 1.0),
                             std::move(fields));
    };
    EXPECT_THROW(declare({F::text("code", &Sample::code)}), PosError);
    EXPECT_THROW(declare({F::text("code", &Sample::code).column("TEXT"),
                          F::text("code", &Sample::note).column("TEXT")}),
                 PosError);
    EXPECT_THROW((RecordSchema<Sample>(QStringLiteral("Broken"),
                                       {F::text("code", &Sample::code).column("TEXT")})),
                 PosError);
}

TEST(RecordFieldsTest, ColumnTypesThatWouldChangeTheKindAreRefused)
{
    using F = Fields<Sample>;
    const auto declare = [](FieldDef<Sample> field) {
        std::vector<FieldDef<Sample>> fields;
        fields.push_back(std::move(field));
        RecordSchema<Sample>(QStringLiteral("Kinds"), StoredTable("gy_kinds", 1.0),
                             std::move(fields));
    };
    // SQLite gives 5 back as 5.0 from a DOUBLE column and as "5" from a text one.
    EXPECT_THROW(declare(F::integer("pid", &Sample::pid).column("DOUBLE")), PosError);
    EXPECT_THROW(declare(F::flag("active", &Sample::active).column("nvarchar(5)")), PosError);
    EXPECT_THROW(declare(F::number("price", &Sample::price).column("TEXT")), PosError);
    for (const char *type : {"INT", "INTEGER", "BIGINT", "TINYINT", "BOOLEAN"})
        EXPECT_NO_THROW(declare(F::integer("pid", &Sample::pid).column(type))) << type;
    EXPECT_NO_THROW(declare(F::number("price", &Sample::price).column("INT")));
}

TEST(RecordFieldsTest, TableWithoutKeysHasNoKeyClause)
{
    using F = Fields<Sample>;
    const RecordSchema<Sample> schema(QStringLiteral("Keyless"), StoredTable("gy_keyless", 1.0),
                                      {F::text("code", &Sample::code).column("nvarchar(50)"),
                                       F::text("note", &Sample::note).column("TEXT")});
    const TableDefine define = schema.tableDefine();
    EXPECT_TRUE(define.generateCreateSql().contains("code nvarchar(50) null ,note TEXT null \n"));
    EXPECT_FALSE(define.generateCreateSql().contains("primary key"));
    EXPECT_FALSE(define.getColumnParanetId().has_value());
    EXPECT_THROW(define.getColumnId(), PosError);
}

TEST(RecordFieldsTest, HooksOverrideOnlyTheirRule)
{
    using F = Fields<Sample>;
    // An extension read from either of two keys, the rest from the table.
    auto schema = std::make_unique<RecordSchema<Sample>>(
        QStringLiteral("Hooked"),
        std::vector<FieldDef<Sample>>{
            F::text("code", &Sample::code),
            F::text("note", &Sample::note).readWith([](Sample &s, const Json &v) {
                s.note = v.is_string() ? v.get<QString>() : PosJson::dump(v);
            }),
        });
    schema->afterRead = [](Sample &s, const Json &json) {
        if (!s.note && json.contains("jsonContent"))
            s.note = json["jsonContent"].get<QString>();
    };
    const Sample a = schema->read(Json::parse(R"({"code":"c","note":7})"));
    EXPECT_EQ(a.note, "7");
    const Sample b = schema->read(Json::parse(R"({"code":"c","jsonContent":"x"})"));
    EXPECT_EQ(b.note, "x");
    EXPECT_EQ(PosJson::dump(schema->write(b)), R"({"code":"c","note":"x"})");
}

// A column of every sort a row may hold or leave out: one written only when
// present, one held as text in its column, one kept out of the row form, one
// no field writes, and a key that is no column.
class RowSample : public StoredRecord<RowSample> {
public:
    std::optional<QString> code;
    std::optional<QString> label;
    std::optional<QStringList> aliases;
    std::optional<QString> draft;
    std::optional<QString> remark;
    std::optional<qint64> rank;

    static const RecordSchema<RowSample> &schema()
    {
        using F = Fields<RowSample>;
        static const RecordSchema<RowSample> s{
            QStringLiteral("RowSample"),
            StoredTable(QStringLiteral("gy_row_sample"), 1.0),
            {
                F::text("code", &RowSample::code).column("nvarchar(50)").primaryKey(),
                F::text("label", &RowSample::label).column("nvarchar(50)").whenPresent(),
                F::textList("aliases", &RowSample::aliases)
                    .column("TEXT")
                    .writeInForm(RecordRows::rowForm,
                                 [](const RowSample &r) {
                                     return r.aliases ? Json(PosJson::dump(Json(*r.aliases)))
                                                      : Json();
                                 }),
                F::text("draft", &RowSample::draft)
                    .column("nvarchar(50)")
                    .omitIn(RecordRows::rowForm),
                F::columnOnly("legacy").column("nvarchar(50)"),
                F::text("remark", &RowSample::remark).notColumn(),
                F::integer("rank", &RowSample::rank).column("INT"),
            }};
        return s;
    }
};

// The same record whose hook rewrites its JSON after the field table.
class HookedRowSample : public StoredRecord<HookedRowSample> {
public:
    std::optional<QString> code;
    std::optional<qint64> rank;

    static const RecordSchema<HookedRowSample> &schema()
    {
        using F = Fields<HookedRowSample>;
        static const RecordSchema<HookedRowSample> s = [] {
            RecordSchema<HookedRowSample> schema{
                QStringLiteral("HookedRowSample"),
                StoredTable(QStringLiteral("gy_hooked"), 1.0),
                {
                    F::text("code", &HookedRowSample::code).column("nvarchar(50)").primaryKey(),
                    F::integer("rank", &HookedRowSample::rank).column("INT"),
                }};
            schema.afterWrite = [](const HookedRowSample &, Json &json) {
                json.erase("rank");
                json["derived"] = "d";
                json["code"] = "renamed";
            };
            return schema;
        }();
        return s;
    }
};

// A table the provider may hold in an older shape, without some columns.
template<typename T> TableDefine withoutColumns(QStringList dropped)
{
    TableDefine define = T::tableDefine();
    std::erase_if(define.columns, [&](const TableColumnDefine &column) {
        return dropped.contains(column.columnId);
    });
    return define;
}

// The rows a batch writes are each the record's row form cut to the table's
// columns, keys in the same order, whatever the record leaves out.
TEST(RecordFieldsTest, RowMakerGivesTheRowFormCutToTheColumns)
{
    const auto sample = [](const char *json) { return RowSample::fromJson(Json::parse(json)); };
    const std::vector<RowSample> records{
        RowSample(),
        sample(R"({"code":"A","label":"l","aliases":["x","y"],"draft":"d","remark":"r","rank":3})"),
        sample(R"({"code":"B","aliases":[],"rank":0})"),
        sample(R"({"label":"only"})"),
    };
    const std::vector<std::pair<const char *, TableDefine>> tables{
        {"the record's own table", RowSample::tableDefine()},
        {"an older table without label and rank", withoutColumns<RowSample>({"label", "rank"})},
        {"a table without the text column", withoutColumns<RowSample>({"aliases"})},
    };
    for (const auto &[name, define] : tables) {
        SCOPED_TRACE(name);
        const RecordRows::RowMaker<RowSample> rowOf(define);
        for (const RowSample &record : records) {
            const Json expected = RecordRows::filterColumns(RecordRows::rowJson(record), define);
            EXPECT_EQ(PosJson::dump(rowOf(record)), PosJson::dump(expected));
        }
    }
    const Json row = RecordRows::RowMaker<RowSample>(RowSample::tableDefine())(records[1]);
    EXPECT_EQ(PosJson::dump(row), R"({"code":"A","label":"l","aliases":"[\"x\",\"y\"]","rank":3})");

    HookedRowSample hooked;
    hooked.code = QStringLiteral("H");
    hooked.rank = 5;
    TableDefine hookedTable = HookedRowSample::tableDefine();
    TableColumnDefine derived;
    derived.columnId = QStringLiteral("derived");
    derived.columnType = QStringLiteral("nvarchar(10)");
    hookedTable.columns.push_back(derived);
    EXPECT_EQ(PosJson::dump(RecordRows::RowMaker<HookedRowSample>(hookedTable)(hooked)),
              R"({"code":"renamed","derived":"d"})");
}

struct SqliteCloser {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};

TEST(RecordFieldsTest, RowOfARealTableReadsThroughTheSameReader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(dir.filePath("rows.db").toUtf8().constData(), &raw), SQLITE_OK);
    std::unique_ptr<sqlite3, SqliteCloser> db(raw);
    ASSERT_EQ(sqlite3_exec(db.get(), Sample::tableDefine().generateCreateSql().toUtf8().constData(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    Sample sample = Sample::fromJson(fullSample());
    sample.vip.reset();
    const Json row = RecordRows::toRow(sample);
    EXPECT_FALSE(row.contains("tags"));
    EXPECT_FALSE(row.contains("locationName"));
    EXPECT_EQ(row.size(), 12u);

    QStringList keys;
    for (auto it = row.begin(); it != row.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    const QByteArray insert = QStringLiteral("INSERT INTO gy_sample (%1) VALUES (%2)")
                                  .arg(keys.join(", "), QStringList(keys.size(), "?").join(", "))
                                  .toUtf8();
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.get(), insert.constData(), -1, &statement, nullptr), SQLITE_OK);
    int index = 1;
    for (auto it = row.begin(); it != row.end(); ++it, ++index) {
        const Json &v = it.value();
        if (v.is_null())
            sqlite3_bind_null(statement, index);
        else if (v.is_number_integer())
            sqlite3_bind_int64(statement, index, v.get<sqlite3_int64>());
        else if (v.is_number_float())
            sqlite3_bind_double(statement, index, v.get<double>());
        else
            sqlite3_bind_text(statement, index, v.get<std::string>().c_str(), -1, SQLITE_TRANSIENT);
    }
    ASSERT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);

    ASSERT_EQ(sqlite3_prepare_v2(db.get(), "SELECT * FROM gy_sample", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const Json read = SqliteRow::toJson(statement);
    sqlite3_finalize(statement);

    EXPECT_TRUE(read["pid"].is_number_integer());
    EXPECT_EQ(read["pid"], Json(1700000000000123457LL));
    EXPECT_TRUE(read["price"].is_number_float());
    EXPECT_EQ(read["active"], Json(1));
    EXPECT_TRUE(read["vip"].is_null());
    const Sample back = RecordRows::fromRow<Sample>(read);
    EXPECT_EQ(RecordRows::toRow(back), row);
    EXPECT_EQ(back.pid, 1700000000000123457LL);
}

} // namespace

namespace {
namespace column_reading {

// A row read by column position must give what reading the row's object
// gives: the same record, or the same failure.
TEST(RecordFieldsTest, ReadingByColumnPositionEqualsReadingTheRowObject)
{
    using F = Fields<Sample>;
    auto schema = std::make_unique<RecordSchema<Sample>>(
        QStringLiteral("Columns"),
        std::vector<FieldDef<Sample>>{
            F::text("code", &Sample::code).requiredKey(),
            F::integer("pid", &Sample::pid).orKey(QStringLiteral("legacyPid")),
            F::number("price", &Sample::price),
            F::flag("active", &Sample::active),
            F::jsonText("settings", &Sample::settings),
            F::text("note", &Sample::note),
            // A hook replaces the text's own read, also when the column is read as text.
            F::text("pin", &Sample::pin).readWith([](Sample &s, const Json &v) {
                s.pin = QStringLiteral("hook:") + v.get<QString>();
            }),
        });
    schema->afterRead = [](Sample &s, const Json &json) {
        if (const auto it = json.find("jsonContent"); it != json.end() && it->is_string())
            s.locationName = it->get<QString>();
    };
    schema->afterReadKeys = std::vector<std::string>{"jsonContent"};

    struct Case {
        const char *what;
        std::vector<std::string> columns;
        const char *values;
    };
    const Case cases[] = {
        {"every field in another order",
         {"note", "price", "code", "pid", "active", "settings"},
         R"(["n", 2.5, "C1", 7, 1, "{\"w\":80}"])"},
        {"the second key when the first is null",
         {"code", "pid", "legacyPid"},
         R"(["C1", null, 9])"},
        {"the first key over the second", {"code", "legacyPid", "pid"}, R"(["C1", 9, 8])"},
        {"columns no field reads, the hook's among them",
         {"code", "jsonContent", "other"},
         R"(["C1", "Kitchen", 3])"},
        {"a name twice: the last one", {"code", "note", "note"}, R"(["C1", "a", "b"])"},
        {"nulls and absent columns", {"code", "price", "note"}, R"(["C1", null, null])"},
        {"a required key that is null", {"code", "note"}, R"([null, "n"])"},
        {"a required key that is absent", {"note"}, R"(["n"])"},
        {"a value of the wrong kind", {"code", "price"}, R"(["C1", "cheap"])"},
        {"the second key of the wrong kind", {"code", "legacyPid"}, R"(["C1", "x"])"},
        {"texts beyond ASCII and an empty one", {"code", "note"}, R"(["Café 東京", ""])"},
        {"a number in a text field", {"code", "note"}, R"(["C1", 12])"},
        {"a text field with its own hook", {"code", "pin"}, R"(["C1", "1234"])"},
    };
    const auto outcome = [](const std::function<Sample()> &read) {
        try {
            return PosJson::dump(read().toJson()) + QStringLiteral(" ") +
                   read().locationName.value_or(QStringLiteral("-"));
        } catch (const PosError &failure) {
            return QStringLiteral("fails: ") + failure.message();
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Json values = Json::parse(c.values);
        ASSERT_EQ(values.size(), c.columns.size());
        Json object = Json::object();
        for (std::size_t i = 0; i < c.columns.size(); ++i)
            object[c.columns[i]] = values[i];
        const auto plan = schema->columnPlan(c.columns);
        ASSERT_TRUE(plan);
        const QString byObject = outcome([&] { return schema->read(object); });
        const auto valueAt = [&](int column) { return values[std::size_t(column)]; };
        const QString byColumn = outcome([&] {
            Sample s;
            schema->readColumnsInto(s, *plan, valueAt);
            return s;
        });
        EXPECT_EQ(byColumn, byObject);
        // Texts handed over as their UTF-8, as a statement's text columns are.
        const QString byText = outcome([&] {
            Sample s;
            schema->readColumnsInto(s, *plan, valueAt, [&](int column) {
                const Json &v = values[std::size_t(column)];
                return v.is_string()
                           ? std::optional<std::string_view>(v.get_ref<const std::string &>())
                           : std::nullopt;
            });
            return s;
        });
        EXPECT_EQ(byText, byObject);
    }

    // A hook that reads keys it does not name needs the row's object.
    schema->afterReadKeys.reset();
    EXPECT_FALSE(schema->columnPlan({"code"}));
}

} // namespace column_reading
} // namespace
