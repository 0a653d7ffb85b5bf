#pragma once

// The one field table every record is declared with. A record lists each field
// once (JSON key, member, kind, column attributes, marks); its reader, writer,
// row mapping and table definition all come from that list.
//
// A record's header declares `static const RecordSchema<R> &schema();` and
// `extern template class RecordSchema<R>;`; its .cpp builds the table with the
// Fields<R> factories and instantiates RecordSchema<R> there, so the template
// machinery is compiled once per record.

#include "common/json.h"
#include "common/pos_error.h"
#include "data/common/json_number.h"
#include "data/common/record_base.h"
#include "data/common/table_define.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <any>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

template<typename T> using RecordReader = std::function<T(const Json &)>;

enum class FieldKind {
    text,
    integer,
    number,
    flag,
    triState,
    enumeration,
    textList,
    valueList,
    object,
    jsonText,
    record,
    recordList,
    lenientId,
    custom,
    // An integer also read from a text of digits (a text column's row).
    integerOrText,
};

// What an enumeration field does with a code no member has: fail the read, or
// leave the field empty.
enum class UnknownCode { fails, empty };

// How a flag reads: true/false or an integer (1 is true, any other false); a
// truth value only; true/1 as true and anything else as false, never failing;
// or only the integer 1 as true and anything else (true included) as false.
enum class FlagRead { trueOrOne, booleanOnly, trueOrOneElseFalse, oneOnly };
// Flags are written as 1/0 unless a record says true/false.
enum class FlagWrite { oneZero, trueFalse };
// How an integer read from an integer or a numeric text is written.
enum class IntegerWrite { integer, decimalText };

// What a read is given beyond the JSON: the reader of a generic record's
// entity type (EntityRequest<T>, ListFilter<T>, PagerRecord<T>).
struct ReadContext {
    std::any entityReader;

    template<typename T> static ReadContext withReader(RecordReader<T> reader)
    {
        ReadContext context;
        context.entityReader = std::move(reader);
        return context;
    }
};

namespace RecordFields {

// Raised by a field codec; the schema turns it into a PosError that names the
// record and the key.
struct KindMismatch {
    QString expected;
    // Replaces the description of the value found (elements of lists).
    QString found;
};

QString describeFound(const Json &value, bool secret);
[[noreturn]] void failRead(const QString &recordName, const QString &key, const QString &expected,
                           const QString &found);
[[noreturn]] void failNested(const QString &recordName, const QString &key, const QString &inner);
[[noreturn]] void failNotObject(const QString &recordName, const Json &value);
// A required key that is absent (present = false) or null.
[[noreturn]] void failMissing(const QString &recordName, const QString &key, bool present);
[[noreturn]] void failDeclaration(const QString &recordName, const QString &problem);
// Refuses a column whose SQLite type affinity would hand the field's values
// back in a kind its reader refuses (an integer in a DOUBLE or text column).
void checkColumnKind(const QString &recordName, const QString &key, FieldKind kind,
                     const QString &sqlType);

// Secret field names of every declared record (password forms, PINs), for the
// server node's denied columns and the log redaction. A record registers its
// own when its table is built; each record's source file builds it at start-up.
void registerSecretFields(const QString &recordName, const QStringList &keys);
QStringList secretFieldNames();
QStringList secretFieldsOf(const QString &recordName);
// A person's data (names, contacts, birthdays, codes sent to them): masked
// wherever a body is logged, but no secret to the node's SQL.
void registerPersonalFields(const QStringList &keys);

// Codecs shared by the field factories and the list helpers.
QString readText(const Json &value);
qint64 readInteger(const Json &value);
double readNumber(const Json &value);
bool readFlag(const Json &value, FlagRead form);
Json writeFlag(bool value, FlagWrite form);
QStringList readTextList(const Json &value);
QList<Json> readValueList(const Json &value);
Json writeValueList(const QList<Json> &values);
Json readObject(const Json &value);
Json readJsonText(const Json &value);
QString readLenientId(const Json &value);
// A whole number, or a text of its decimal digits (an optional "-" first),
// held exactly; a real, another text or a value beyond 64 bits fails.
qint64 readLenientInteger(const Json &value);
// The given keys of an object, in the given order, absent ones left out.
Json pick(const Json &object, const QStringList &keys);
// The array itself; each element must be an object.
const Json &requireObjectList(const Json &value);

} // namespace RecordFields

template<typename M> struct FieldMember {
    using Value = M;
    static constexpr bool isOptional = false;
};
template<typename V> struct FieldMember<std::optional<V>> {
    using Value = V;
    static constexpr bool isOptional = true;
};

// One row of a record's field table.
template<typename R> struct FieldDef {
    QString key;
    // The key as the JSON library holds it; set by the schema.
    std::string jsonKey;
    FieldKind kind = FieldKind::text;
    // Present for a stored column; columnId is the key.
    std::optional<TableColumnDefine> columnDefine;
    // Travels in JSON but is no column of the record's table.
    bool jsonOnly = false;
    // Left out of the JSON when empty instead of written as null.
    bool writtenWhenPresent = false;
    bool secret = false;
    // A person's data: masked in the log, yet open to the server node's SQL.
    bool personal = false;
    // An absent key or null fails the read instead of leaving the field empty.
    bool required = false;
    // Names of JSON forms the field is kept out of (see RecordSchema::write).
    QStringList omittedForms;
    // Read from this key when the field's own key is absent or null.
    QString fallbackKey;
    // Read (and checked) but never written: columns without a field.
    bool neverWritten = false;
    // Forms in which the field is written by its own writer (see writeInForm).
    std::vector<std::pair<QString, std::function<Json(const R &)>>> formWriters;

    // Given a value that is neither absent nor null; throws KindMismatch.
    std::function<void(R &, const Json &, const ReadContext &)> read;
    // Leaves the field empty: absent and null read alike.
    std::function<void(R &)> clear;
    // Null when the field is empty.
    std::function<Json(const R &)> write;
    // Set for a text field read as read does: the UTF-8 of a text column,
    // taken straight from the row without a JSON value.
    std::function<void(R &, std::string_view)> readUtf8;

    // Stored column with its SQL type text, copied unchanged into the create statement.
    FieldDef column(QString sqlType, double columnVersion = 1) &&
    {
        TableColumnDefine define;
        define.columnId = key;
        define.columnType = std::move(sqlType);
        define.version = columnVersion;
        columnDefine = std::move(define);
        return std::move(*this);
    }
    FieldDef primaryKey() &&
    {
        requireColumn("primaryKey");
        columnDefine->isId = true;
        return std::move(*this);
    }
    FieldDef parentKey() &&
    {
        requireColumn("parentKey");
        columnDefine->isParentId = true;
        return std::move(*this);
    }
    FieldDef query(QueryTypes type) &&
    {
        requireColumn("query");
        columnDefine->queryType = type;
        return std::move(*this);
    }
    FieldDef notColumn() &&
    {
        jsonOnly = true;
        return std::move(*this);
    }
    FieldDef whenPresent() &&
    {
        writtenWhenPresent = true;
        return std::move(*this);
    }
    FieldDef secretField() &&
    {
        secret = true;
        return std::move(*this);
    }
    FieldDef personalField() &&
    {
        personal = true;
        return std::move(*this);
    }
    FieldDef requiredKey() &&
    {
        required = true;
        return std::move(*this);
    }
    FieldDef omitIn(QString form) &&
    {
        omittedForms.append(std::move(form));
        return std::move(*this);
    }
    // A second key accepted on read; the field is written under its own key.
    FieldDef orKey(QString key2) &&
    {
        fallbackKey = std::move(key2);
        return std::move(*this);
    }
    // An absent or null key reads as this value, through the field's read as
    // it stands (so give it after readWith).
    FieldDef absentAs(Json value) &&
    {
        clear = [r = read, value = std::move(value)](R &record) { r(record, value, {}); };
        return std::move(*this);
    }
    // An empty field is written as this value instead of null.
    FieldDef emptyAs(Json value) &&
    {
        write = [w = write, value = std::move(value)](const R &record) {
            Json written = w(record);
            return written.is_null() ? value : written;
        };
        return std::move(*this);
    }
    // The column copies the same-named key of the JSON document held in
    // `jsonColumn`, so that an upgrade adding it can fill it from there.
    FieldDef headerCopyIn(QString jsonColumn) &&
    {
        requireColumn("headerCopyIn");
        columnDefine->jsonCopySource = std::move(jsonColumn);
        return std::move(*this);
    }
    // Per-field hook: replaces the read of this one field.
    FieldDef readWith(std::function<void(R &, const Json &)> reader) &&
    {
        readUtf8 = nullptr;
        read = [reader = std::move(reader)](R &record, const Json &value, const ReadContext &) {
            reader(record, value);
        };
        return std::move(*this);
    }
    // Per-field hook: replaces the write of this one field.
    FieldDef writeWith(std::function<Json(const R &)> writer) &&
    {
        write = std::move(writer);
        return std::move(*this);
    }
    // Per-field hook: what an absent key or null leaves in the field.
    FieldDef clearWith(std::function<void(R &)> clearer) &&
    {
        clear = std::move(clearer);
        return std::move(*this);
    }
    // Per-field hook: the field's value in one named form only (a list kept
    // as JSON text in its column, for the row form).
    FieldDef writeInForm(QString form, std::function<Json(const R &)> writer) &&
    {
        formWriters.emplace_back(std::move(form), std::move(writer));
        return std::move(*this);
    }

private:
    void requireColumn(const char *what) const
    {
        if (!columnDefine)
            RecordFields::failDeclaration(
                QStringLiteral("key ") + key,
                QStringLiteral("%1 needs a column type first").arg(QLatin1String(what)));
    }
};

// Table attributes of a stored record. The record's table name is written
// here and nowhere else: code that names the table asks the record for it.
// The entity key is not given: it is the record's name in lower case.
struct StoredTable {
    QString tableName;
    double version = 1.0;
    std::optional<QString> attachSql;
    std::optional<QString> defaultOrderBy;
    // Column order when it differs from the JSON order; empty = JSON order.
    QStringList columnOrder;

    StoredTable(QString tableName_, double version_)
        : tableName(std::move(tableName_))
        , version(version_)
    {
    }
    // Index statements separated by ";"; "%1" stands for the table name.
    StoredTable indexes(QString sql) &&
    {
        attachSql = sql.replace(QStringLiteral("%1"), tableName);
        return std::move(*this);
    }
    StoredTable orderedBy(QString orderBy) &&
    {
        defaultOrderBy = std::move(orderBy);
        return std::move(*this);
    }
    StoredTable columnsInOrder(QStringList keys) &&
    {
        columnOrder = std::move(keys);
        return std::move(*this);
    }
};

template<typename R> class RecordSchema {
public:
    // A record that only travels as JSON.
    RecordSchema(QString recordName, std::vector<FieldDef<R>> fields)
        : m_recordName(std::move(recordName))
        , m_fields(std::move(fields))
    {
        prepare();
    }

    // A record stored in a local table.
    RecordSchema(QString recordName, StoredTable table, std::vector<FieldDef<R>> fields)
        : m_recordName(std::move(recordName))
        , m_table(std::move(table))
        , m_fields(std::move(fields))
    {
        prepare();
    }

    const QString &recordName() const { return m_recordName; }
    bool isStored() const { return m_table.has_value(); }
    // The record's name in lower case for a stored record, else empty.
    QString entityKey() const { return m_table ? m_recordName.toLower() : QString(); }
    // Empty for a record that only travels as JSON.
    const QString &tableName() const { return m_table ? m_table->tableName : s_noTable; }
    const std::vector<FieldDef<R>> &fields() const { return m_fields; }
    const FieldDef<R> *field(const QString &key) const;
    // Keys of the columns marked as copies of the document in `jsonColumn`,
    // in field order.
    QStringList headerCopyKeys(const QString &jsonColumn) const;

    // Per-record hooks, run after the table's own read and write.
    std::function<void(R &, const Json &)> afterRead;
    std::function<void(const R &, Json &)> afterWrite;

    // The keys afterRead reads, for the reading by column position; unset,
    // a row is read through its object.
    std::optional<std::vector<std::string>> afterReadKeys;

    R read(const Json &json, const ReadContext &context = {}) const;
    void readInto(R &record, const Json &json, const ReadContext &context = {}) const;

    // Reading a row by column position, without the object keyed by column
    // name: each field's column, found once for a statement's columns.
    struct ColumnPlan {
        std::vector<int> column;
        std::vector<int> fallbackColumn;
        std::vector<std::pair<std::string, int>> afterReadColumns;
    };
    // Nullopt when afterRead reads keys that afterReadKeys does not name.
    std::optional<ColumnPlan> columnPlan(const std::vector<std::string> &columnNames) const;
    // As readInto from the object of the plan's columns; value(c) answers
    // the Json of column c, text(c) the UTF-8 of column c when it holds a
    // text (std::nullopt otherwise), which text fields take without a Json.
    template<typename ColumnValue>
    void readColumnsInto(R &record, const ColumnPlan &plan, ColumnValue &&value,
                         const ReadContext &context = {}) const
    {
        readColumnsInto(record, plan, std::forward<ColumnValue>(value),
                        [](int) { return std::optional<std::string_view>(); }, context);
    }
    template<typename ColumnValue, typename ColumnText>
    void readColumnsInto(R &record, const ColumnPlan &plan, ColumnValue &&value,
                         ColumnText &&text, const ReadContext &context = {}) const;
    // Every key in the declared order, empty fields as null unless marked;
    // `form` leaves out the fields kept out of that form.
    Json write(const R &record, const QString &form = QString()) const;

    // A field of write(record, form) as a column of one table.
    struct ColumnField {
        const std::string *key;
        const std::function<Json(const R &)> *write;
        bool writtenWhenPresent;
    };
    // The fields of write(record, form) whose keys are columns of define, in
    // field order; nullopt when afterWrite may change what the form holds.
    std::optional<std::vector<ColumnField>> columnFields(const TableDefine &define,
                                                         const QString &form) const;
    // What write(record, form) holds of those columns, in the same order.
    static Json writeColumns(const R &record, const std::vector<ColumnField> &fields);
    // Built anew on each call.
    TableDefine tableDefine() const;

private:
    void prepare();
    void validate() const;
    // One field from its value; nullptr when the key is absent.
    void readField(R &record, const FieldDef<R> &f, const Json *value, const QString &key,
                   const ReadContext &context) const;
    static Json writeField(const FieldDef<R> &f, const R &record, const QString &form);

    static inline const QString s_noTable;

    QString m_recordName;
    std::optional<StoredTable> m_table;
    std::vector<FieldDef<R>> m_fields;
};

template<typename R> const FieldDef<R> *RecordSchema<R>::field(const QString &key) const
{
    for (const auto &f : m_fields) {
        if (f.key == key)
            return &f;
    }
    return nullptr;
}

template<typename R> QStringList RecordSchema<R>::headerCopyKeys(const QString &jsonColumn) const
{
    QStringList keys;
    for (const auto &f : m_fields) {
        if (f.columnDefine && f.columnDefine->jsonCopySource == jsonColumn)
            keys.append(f.key);
    }
    return keys;
}

template<typename R> R RecordSchema<R>::read(const Json &json, const ReadContext &context) const
{
    R record{};
    readInto(record, json, context);
    return record;
}

template<typename R>
void RecordSchema<R>::readInto(R &record, const Json &json, const ReadContext &context) const
{
    if (!json.is_object())
        RecordFields::failNotObject(m_recordName, json);
    // JSON written by a record and rows read in column order mostly follow
    // the field order, so the next key is tried before a search.
    auto cursor = json.begin();
    for (const auto &f : m_fields) {
        auto it = json.end();
        if (cursor != json.end() && cursor.key() == f.jsonKey) {
            it = cursor++;
        } else {
            it = json.find(f.jsonKey);
            if (it != json.end())
                cursor = std::next(it);
        }
        const QString *key = &f.key;
        if ((it == json.end() || it->is_null()) && !f.fallbackKey.isEmpty()) {
            it = json.find(f.fallbackKey.toStdString());
            key = &f.fallbackKey;
        }
        readField(record, f, it == json.end() ? nullptr : &*it, *key, context);
    }
    if (afterRead)
        afterRead(record, json);
}

template<typename R>
void RecordSchema<R>::readField(R &record, const FieldDef<R> &f, const Json *value,
                                const QString &key, const ReadContext &context) const
{
    if (!value || value->is_null()) {
        if (f.required)
            RecordFields::failMissing(m_recordName, f.key, value != nullptr);
        f.clear(record);
        return;
    }
    try {
        f.read(record, *value, context);
    } catch (const RecordFields::KindMismatch &mismatch) {
        RecordFields::failRead(m_recordName, key, mismatch.expected,
                               mismatch.found.isEmpty()
                                   ? RecordFields::describeFound(*value, f.secret)
                                   : mismatch.found);
    } catch (const PosError &nested) {
        RecordFields::failNested(m_recordName, key, nested.message());
    }
}

template<typename R>
std::optional<typename RecordSchema<R>::ColumnPlan>
RecordSchema<R>::columnPlan(const std::vector<std::string> &columnNames) const
{
    if (afterRead && !afterReadKeys)
        return std::nullopt;
    // A name twice is read as the row's object holds it: the last one.
    const auto columnOf = [&](const std::string &name) {
        for (int c = int(columnNames.size()) - 1; c >= 0; --c) {
            if (columnNames[std::size_t(c)] == name)
                return c;
        }
        return -1;
    };
    ColumnPlan plan;
    plan.column.reserve(m_fields.size());
    plan.fallbackColumn.reserve(m_fields.size());
    for (const auto &f : m_fields) {
        plan.column.push_back(columnOf(f.jsonKey));
        plan.fallbackColumn.push_back(f.fallbackKey.isEmpty() ? -1
                                                              : columnOf(f.fallbackKey.toStdString()));
    }
    if (afterReadKeys) {
        for (const std::string &key : *afterReadKeys) {
            if (const int c = columnOf(key); c >= 0)
                plan.afterReadColumns.emplace_back(key, c);
        }
    }
    return plan;
}

template<typename R>
template<typename ColumnValue, typename ColumnText>
void RecordSchema<R>::readColumnsInto(R &record, const ColumnPlan &plan, ColumnValue &&value,
                                      ColumnText &&text, const ReadContext &context) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const auto &f = m_fields[i];
        if (f.readUtf8 && plan.column[i] >= 0) {
            if (const std::optional<std::string_view> utf8 = text(plan.column[i])) {
                f.readUtf8(record, *utf8);
                continue;
            }
        }
        Json own;
        const Json *found = nullptr;
        const QString *key = &f.key;
        if (plan.column[i] >= 0) {
            own = value(plan.column[i]);
            found = &own;
        }
        if ((!found || found->is_null()) && !f.fallbackKey.isEmpty()) {
            found = nullptr;
            key = &f.fallbackKey;
            if (plan.fallbackColumn[i] >= 0) {
                own = value(plan.fallbackColumn[i]);
                found = &own;
            }
        }
        readField(record, f, found, *key, context);
    }
    if (afterRead) {
        Json json = Json::object();
        for (const auto &[key, column] : plan.afterReadColumns)
            json[key] = value(column);
        afterRead(record, json);
    }
}

template<typename R> Json RecordSchema<R>::write(const R &record, const QString &form) const
{
    Json json = Json::object();
    // The keys are unique (validate), so each is appended without a search.
    auto &members = json.get_ref<Json::object_t &>();
    members.reserve(m_fields.size());
    for (const auto &f : m_fields) {
        if (f.neverWritten || (!form.isEmpty() && f.omittedForms.contains(form)))
            continue;
        Json value = writeField(f, record, form);
        if (value.is_null() && f.writtenWhenPresent)
            continue;
        members.emplace_back(f.jsonKey, std::move(value));
    }
    if (afterWrite)
        afterWrite(record, json);
    return json;
}

template<typename R>
std::optional<std::vector<typename RecordSchema<R>::ColumnField>>
RecordSchema<R>::columnFields(const TableDefine &define, const QString &form) const
{
    if (afterWrite)
        return std::nullopt;
    std::vector<ColumnField> fields;
    for (const auto &f : m_fields) {
        if (f.neverWritten || (!form.isEmpty() && f.omittedForms.contains(form)) ||
            !define.findColumn(f.key))
            continue;
        const std::function<Json(const R &)> *write = &f.write;
        if (!form.isEmpty()) {
            for (const auto &[name, writer] : f.formWriters) {
                if (name == form) {
                    write = &writer;
                    break;
                }
            }
        }
        fields.push_back({&f.jsonKey, write, f.writtenWhenPresent});
    }
    return fields;
}

template<typename R>
Json RecordSchema<R>::writeColumns(const R &record, const std::vector<ColumnField> &fields)
{
    Json json = Json::object();
    auto &members = json.get_ref<Json::object_t &>();
    members.reserve(fields.size());
    for (const ColumnField &f : fields) {
        Json value = (*f.write)(record);
        if (value.is_null() && f.writtenWhenPresent)
            continue;
        members.emplace_back(*f.key, std::move(value));
    }
    return json;
}

template<typename R>
Json RecordSchema<R>::writeField(const FieldDef<R> &f, const R &record, const QString &form)
{
    if (!form.isEmpty()) {
        for (const auto &[name, writer] : f.formWriters) {
            if (name == form)
                return writer(record);
        }
    }
    return f.write(record);
}

template<typename R> TableDefine RecordSchema<R>::tableDefine() const
{
    if (!m_table)
        throw PosError(QStringLiteral("%1 is not stored in a table").arg(m_recordName));
    TableDefine define;
    define.entityKey = entityKey();
    define.tableName = m_table->tableName;
    define.version = m_table->version;
    define.attachSql = m_table->attachSql;
    define.defaultOrderBy = m_table->defaultOrderBy;
    if (m_table->columnOrder.isEmpty()) {
        for (const auto &f : m_fields) {
            if (f.columnDefine)
                define.columns.push_back(*f.columnDefine);
        }
    } else {
        for (const QString &key : m_table->columnOrder)
            define.columns.push_back(*field(key)->columnDefine);
    }
    return define;
}

template<typename R> void RecordSchema<R>::prepare()
{
    for (auto &f : m_fields)
        f.jsonKey = f.key.toStdString();
    validate();
}

template<typename R> void RecordSchema<R>::validate() const
{
    QStringList keys;
    QStringList secrets;
    QStringList personal;
    for (const auto &f : m_fields) {
        if (keys.contains(f.key))
            RecordFields::failDeclaration(m_recordName,
                                          QStringLiteral("key %1 is declared twice").arg(f.key));
        keys.append(f.key);
        if (!f.read || !f.write || !f.clear)
            RecordFields::failDeclaration(m_recordName,
                                          QStringLiteral("key %1 has no codec").arg(f.key));
        if (f.secret)
            secrets.append(f.key);
        if (f.personal)
            personal.append(f.key);
        if (f.columnDefine)
            RecordFields::checkColumnKind(m_recordName, f.key, f.kind, f.columnDefine->columnType);
        if (!m_table && f.columnDefine)
            RecordFields::failDeclaration(
                m_recordName,
                QStringLiteral("key %1 has a column but the record has no table").arg(f.key));
        // A stored record states for every field whether it is a column.
        if (m_table && !f.columnDefine && !f.jsonOnly)
            RecordFields::failDeclaration(
                m_recordName,
                QStringLiteral("key %1 is neither a column nor marked notColumn").arg(f.key));
        if (f.columnDefine && f.jsonOnly)
            RecordFields::failDeclaration(
                m_recordName, QStringLiteral("key %1 is both a column and notColumn").arg(f.key));
    }
    if (m_table && !m_table->columnOrder.isEmpty()) {
        qsizetype columnCount = 0;
        for (const auto &f : m_fields)
            columnCount += f.columnDefine ? 1 : 0;
        QStringList seen;
        for (const QString &key : m_table->columnOrder) {
            const FieldDef<R> *f = field(key);
            if (!f || !f->columnDefine || seen.contains(key))
                RecordFields::failDeclaration(
                    m_recordName, QStringLiteral("column order names %1 wrongly").arg(key));
            seen.append(key);
        }
        if (seen.size() != columnCount)
            RecordFields::failDeclaration(m_recordName,
                                          QStringLiteral("column order misses columns"));
    }
    if (!secrets.isEmpty())
        RecordFields::registerSecretFields(m_recordName, secrets);
    if (!personal.isEmpty())
        RecordFields::registerPersonalFields(personal);
}

// Factories of field-table rows for record R. A member may be of R or of one
// of its bases; an optional member is empty when absent and written as null,
// a plain one reads as its default when absent and is always written.
template<typename R> struct Fields {
    template<typename M, typename C, typename Decode, typename Encode>
    requires std::is_base_of_v<C, R>
    static FieldDef<R> make(QString key, FieldKind kind, M C::*member, Decode decode, Encode encode)
    {
        using Traits = FieldMember<M>;
        M R::*m = member;
        FieldDef<R> f;
        f.key = std::move(key);
        f.kind = kind;
        f.read = [m, decode](R &record, const Json &value, const ReadContext &context) {
            record.*m = decode(value, context);
        };
        f.clear = [m](R &record) { record.*m = M{}; };
        f.write = [m, encode](const R &record) -> Json {
            if constexpr (Traits::isOptional) {
                const auto &value = record.*m;
                return value ? Json(encode(*value)) : Json(nullptr);
            } else {
                return Json(encode(record.*m));
            }
        };
        return f;
    }

    template<typename M, typename C> static FieldDef<R> text(QString key, M C::*member)
    {
        static_assert(std::is_same_v<typename FieldMember<M>::Value, QString>,
                      "text needs a QString member");
        FieldDef<R> f = make(
            std::move(key), FieldKind::text, member,
            [](const Json &v, const ReadContext &) { return RecordFields::readText(v); },
            [](const QString &s) { return Json(s); });
        M R::*m = member;
        f.readUtf8 = [m](R &record, std::string_view utf8) {
            record.*m = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        };
        return f;
    }

    // A whole JSON number only (1.0 fails), held exactly as qint64.
    template<typename M, typename C> static FieldDef<R> integer(QString key, M C::*member)
    {
        static_assert(std::is_same_v<typename FieldMember<M>::Value, qint64>,
                      "integer needs a qint64 member");
        return make(
            std::move(key), FieldKind::integer, member,
            [](const Json &v, const ReadContext &) { return RecordFields::readInteger(v); },
            [](qint64 i) { return Json(i); });
    }

    // Integer or real. A double member holds and writes it as a real; a
    // JsonNumber member keeps the form it arrived in (12 stays 12, 12.0 stays 12.0).
    template<typename M, typename C> static FieldDef<R> number(QString key, M C::*member)
    {
        using V = typename FieldMember<M>::Value;
        static_assert(std::is_same_v<V, double> || std::is_same_v<V, JsonNumber>,
                      "number needs a double or JsonNumber member");
        if constexpr (std::is_same_v<V, JsonNumber>) {
            return make(
                std::move(key), FieldKind::number, member,
                [](const Json &v, const ReadContext &) {
                    const std::optional<JsonNumber> n = JsonNumber::fromJson(v);
                    if (!n)
                        throw RecordFields::KindMismatch{QStringLiteral("a number"), {}};
                    return *n;
                },
                [](const JsonNumber &n) { return n.toJson(); });
        } else {
            return make(
                std::move(key), FieldKind::number, member,
                [](const Json &v, const ReadContext &) { return RecordFields::readNumber(v); },
                [](double d) { return Json(d); });
        }
    }

    // An exact integer, also read from a text of decimal digits (a row of a
    // text column holds it so); written as an integer or as its decimal text.
    template<typename M, typename C>
    static FieldDef<R> integerOrText(QString key, M C::*member,
                                     IntegerWrite writeForm = IntegerWrite::integer)
    {
        static_assert(std::is_same_v<typename FieldMember<M>::Value, qint64>,
                      "integerOrText needs a qint64 member");
        return make(
            std::move(key), FieldKind::integerOrText, member,
            [](const Json &v, const ReadContext &) { return RecordFields::readLenientInteger(v); },
            [writeForm](qint64 i) {
                return writeForm == IntegerWrite::decimalText ? Json(QString::number(i)) : Json(i);
            });
    }

    // Two-state: a plain bool, false when absent, always written.
    template<typename C>
    static FieldDef<R> flag(QString key, bool C::*member, FlagRead readForm = FlagRead::trueOrOne,
                            FlagWrite writeForm = FlagWrite::oneZero)
    {
        return make(
            std::move(key), FieldKind::flag, member,
            [readForm](const Json &v, const ReadContext &) {
                return RecordFields::readFlag(v, readForm);
            },
            [writeForm](bool b) { return RecordFields::writeFlag(b, writeForm); });
    }

    // Empty stays empty and is written as null.
    template<typename C>
    static FieldDef<R> triState(QString key, std::optional<bool> C::*member,
                                FlagRead readForm = FlagRead::trueOrOne,
                                FlagWrite writeForm = FlagWrite::oneZero)
    {
        return make(
            std::move(key), FieldKind::triState, member,
            [readForm](const Json &v, const ReadContext &) {
                return RecordFields::readFlag(v, readForm);
            },
            [writeForm](bool b) { return RecordFields::writeFlag(b, writeForm); });
    }

    // Carried as its integer code; fromInt answers the member, or nothing for
    // an unknown code, which fails the read unless the record lets such a code
    // read as empty.
    template<typename M, typename C, typename FromInt>
    static FieldDef<R> enumeration(QString key, M C::*member, FromInt fromInt,
                                   UnknownCode unknown = UnknownCode::fails)
    {
        using E = typename FieldMember<M>::Value;
        static_assert(std::is_enum_v<E>, "enumeration needs an enum member");
        constexpr bool answersOptional =
            std::is_same_v<std::invoke_result_t<FromInt, qint64>, std::optional<E>>;
        FieldDef<R> f = make(
            std::move(key), FieldKind::enumeration, member,
            [fromInt](const Json &v, const ReadContext &) -> E {
                const qint64 code = RecordFields::readInteger(v);
                if constexpr (answersOptional) {
                    const std::optional<E> e = fromInt(code);
                    if (!e)
                        throw RecordFields::KindMismatch{QStringLiteral("a known code"), {}};
                    return *e;
                } else {
                    return fromInt(code);
                }
            },
            [](E e) { return Json(static_cast<qint64>(e)); });
        if (unknown == UnknownCode::empty) {
            if constexpr (FieldMember<M>::isOptional && answersOptional) {
                M R::*m = member;
                f.read = [m, fromInt](R &record, const Json &v, const ReadContext &) {
                    record.*m = fromInt(RecordFields::readInteger(v));
                };
            } else {
                RecordFields::failDeclaration(
                    f.key, QStringLiteral("an unknown code reads as empty only into an "
                                          "optional member through an optional fromInt"));
            }
        }
        return f;
    }

    template<typename M, typename C> static FieldDef<R> textList(QString key, M C::*member)
    {
        static_assert(std::is_same_v<typename FieldMember<M>::Value, QStringList>,
                      "textList needs a QStringList member");
        return make(
            std::move(key), FieldKind::textList, member,
            [](const Json &v, const ReadContext &) { return RecordFields::readTextList(v); },
            [](const QStringList &list) { return Json(list); });
    }

    template<typename M, typename C> static FieldDef<R> valueList(QString key, M C::*member)
    {
        static_assert(std::is_same_v<typename FieldMember<M>::Value, QList<Json>>,
                      "valueList needs a QList<Json> member");
        return make(
            std::move(key), FieldKind::valueList, member,
            [](const Json &v, const ReadContext &) { return RecordFields::readValueList(v); },
            [](const QList<Json> &list) { return RecordFields::writeValueList(list); });
    }

    // A list whose elements must be objects, each kept as it came.
    template<typename M, typename C> static FieldDef<R> objectList(QString key, M C::*member)
    {
        static_assert(std::is_same_v<typename FieldMember<M>::Value, QList<Json>>,
                      "objectList needs a QList<Json> member");
        return make(
            std::move(key), FieldKind::valueList, member,
            [](const Json &v, const ReadContext &) {
                return RecordFields::readValueList(RecordFields::requireObjectList(v));
            },
            [](const QList<Json> &list) { return RecordFields::writeValueList(list); });
    }

    template<typename C> static FieldDef<R> object(QString key, std::optional<Json> C::*member)
    {
        return make(
            std::move(key), FieldKind::object, member,
            [](const Json &v, const ReadContext &) { return RecordFields::readObject(v); },
            [](const Json &j) { return j; });
    }

    // JSON kept as text in its column: a text holding JSON is parsed (an object
    // or list given as such is taken too); written back as compact text.
    template<typename C> static FieldDef<R> jsonText(QString key, std::optional<Json> C::*member)
    {
        return make(
            std::move(key), FieldKind::jsonText, member,
            [](const Json &v, const ReadContext &) { return RecordFields::readJsonText(v); },
            [](const Json &j) { return Json(PosJson::dump(j)); });
    }

    // Text or integer read, text written.
    template<typename M, typename C> static FieldDef<R> lenientId(QString key, M C::*member)
    {
        static_assert(std::is_same_v<typename FieldMember<M>::Value, QString>,
                      "lenientId needs a QString member");
        return make(
            std::move(key), FieldKind::lenientId, member,
            [](const Json &v, const ReadContext &) { return RecordFields::readLenientId(v); },
            [](const QString &s) { return Json(s); });
    }

    // An integer id read from a whole number or a text of its digits and
    // written as its decimal text, so that wide ids never pass through a double.
    template<typename M, typename C> static FieldDef<R> lenientInteger(QString key, M C::*member)
    {
        static_assert(std::is_same_v<typename FieldMember<M>::Value, qint64>,
                      "lenientInteger needs a qint64 member");
        return make(
            std::move(key), FieldKind::lenientId, member,
            [](const Json &v, const ReadContext &) { return RecordFields::readLenientInteger(v); },
            [](qint64 i) { return Json(QString::number(i)); });
    }

    // A nested record, read with the context's reader when it carries one for
    // N, else with N::fromJson.
    template<typename M, typename C> static FieldDef<R> record(QString key, M C::*member)
    {
        using N = typename FieldMember<M>::Value;
        return make(
            std::move(key), FieldKind::record, member,
            [](const Json &v, const ReadContext &context) -> N {
                if (!v.is_object())
                    throw RecordFields::KindMismatch{QStringLiteral("an object"), {}};
                return readNested<N>(v, context);
            },
            [](const N &n) { return n.toJson(); });
    }

    template<typename M, typename C> static FieldDef<R> recordList(QString key, M C::*member)
    {
        using L = typename FieldMember<M>::Value;
        using N = typename L::value_type;
        return make(
            std::move(key), FieldKind::recordList, member,
            [](const Json &v, const ReadContext &context) -> L {
                L list;
                for (const Json &element : RecordFields::requireObjectList(v))
                    list.push_back(readNested<N>(element, context));
                return list;
            },
            [](const L &list) {
                Json array = Json::array();
                for (const N &n : list)
                    array.push_back(n.toJson());
                return array;
            });
    }

    // A field with its own read and write (a record's special rule).
    static FieldDef<R> custom(QString key, std::function<void(R &, const Json &)> read,
                              std::function<Json(const R &)> write, std::function<void(R &)> clear)
    {
        FieldDef<R> f;
        f.key = std::move(key);
        f.kind = FieldKind::custom;
        f.read = [read = std::move(read)](R &record, const Json &value, const ReadContext &) {
            read(record, value);
        };
        f.write = std::move(write);
        f.clear = std::move(clear);
        return f;
    }

    // A key the record holds no value for: whatever arrives under it is not
    // read, and it is written as null (or left out, with whenPresent). As a
    // column it stays empty in every row the record writes.
    static FieldDef<R> placeholder(QString key)
    {
        FieldDef<R> f;
        f.key = std::move(key);
        f.kind = FieldKind::custom;
        f.read = [](R &, const Json &, const ReadContext &) {};
        f.write = [](const R &) { return Json(nullptr); };
        f.clear = [](R &) {};
        return f;
    }

    // A column of the table that no field holds: never read, never written,
    // so rows written through the record leave it NULL.
    static FieldDef<R> columnOnly(QString key)
    {
        FieldDef<R> f;
        f.key = std::move(key);
        f.kind = FieldKind::custom;
        f.neverWritten = true;
        f.read = [](R &, const Json &, const ReadContext &) {};
        f.clear = [](R &) {};
        f.write = [](const R &) { return Json(nullptr); };
        return f;
    }

    // A key read and checked as a text, whose value is not kept; never written.
    static FieldDef<R> droppedText(QString key)
    {
        FieldDef<R> f = columnOnly(std::move(key));
        f.kind = FieldKind::text;
        f.read = [](R &, const Json &v, const ReadContext &) { RecordFields::readText(v); };
        return f;
    }

    // A field table put together in order from runs of fields: the record's
    // own and the field groups it shares with other records.
    static std::vector<FieldDef<R>> spliced(std::initializer_list<std::vector<FieldDef<R>>> runs)
    {
        std::vector<FieldDef<R>> fields;
        for (const std::vector<FieldDef<R>> &run : runs)
            fields.insert(fields.end(), run.begin(), run.end());
        return fields;
    }

    // The fields of a base record, followed by the derived record's own.
    template<typename B>
    requires std::is_base_of_v<B, R>
    static std::vector<FieldDef<R>> inherit(const RecordSchema<B> &base,
                                            std::vector<FieldDef<R>> own)
    {
        std::vector<FieldDef<R>> fields;
        for (const FieldDef<B> &b : base.fields()) {
            FieldDef<R> f;
            f.key = b.key;
            f.kind = b.kind;
            f.columnDefine = b.columnDefine;
            f.jsonOnly = b.jsonOnly;
            f.writtenWhenPresent = b.writtenWhenPresent;
            f.secret = b.secret;
            f.personal = b.personal;
            f.required = b.required;
            f.omittedForms = b.omittedForms;
            f.fallbackKey = b.fallbackKey;
            f.neverWritten = b.neverWritten;
            for (const auto &[name, writer] : b.formWriters)
                f.formWriters.emplace_back(name, [w = writer](const R &record) {
                    return w(static_cast<const B &>(record));
                });
            f.read = [r = b.read](R &record, const Json &value, const ReadContext &context) {
                r(static_cast<B &>(record), value, context);
            };
            if (b.readUtf8)
                f.readUtf8 = [r = b.readUtf8](R &record, std::string_view utf8) {
                    r(static_cast<B &>(record), utf8);
                };
            f.clear = [c = b.clear](R &record) { c(static_cast<B &>(record)); };
            f.write = [w = b.write](const R &record) { return w(static_cast<const B &>(record)); };
            fields.push_back(std::move(f));
        }
        for (auto &f : own)
            fields.push_back(std::move(f));
        return fields;
    }

private:
    template<typename N> static N readNested(const Json &value, const ReadContext &context)
    {
        if (const auto *reader = std::any_cast<RecordReader<N>>(&context.entityReader))
            return (*reader)(value);
        if constexpr (requires {
                          {
                              N::fromJson(value)
                              } -> std::convertible_to<N>;
                      })
            return N::fromJson(value);
        else
            throw PosError(QStringLiteral("no reader given for the nested record"));
    }
};

// Bases that give a record its toJson, fromJson and table definition from its
// field table. Base lets a record derive from another record (LatestSearch
// from LatestFilter).
template<typename R, typename Base = ToJsonSerializable> class JsonRecord : public Base {
public:
    // The record whose field table writes this one's JSON.
    using FieldTableRecord = R;
    using JsonRecordBase = JsonRecord;

    Json toJson() const override { return R::schema().write(static_cast<const R &>(*this)); }
    // The JSON form without the fields kept out of `form`.
    Json toJsonForm(const QString &form) const
    {
        return R::schema().write(static_cast<const R &>(*this), form);
    }
    static R fromJson(const Json &json) { return R::schema().read(json); }
};

template<typename R, typename Base = TableEntityBase>
class StoredRecord : public JsonRecord<R, Base> {
public:
    TableDefine getTableDefine() const override { return R::schema().tableDefine(); }
    static TableDefine tableDefine() { return R::schema().tableDefine(); }
    static QString entityKey() { return R::schema().entityKey(); }
    static const QString &tableName() { return R::schema().tableName(); }
};

namespace RecordRows {

// Name of the JSON form a record is stored in; a field that its column holds
// in another shape than JSON carries (a list kept as JSON text) writes that
// shape there. The local provider stores this form.
inline const QString rowForm = QStringLiteral("row");

// The row of a record: the keys of its JSON form that are columns of `define`.
Json filterColumns(const Json &json, const TableDefine &define);

// The record's JSON in the row form, before the non-column keys are dropped.
template<typename T>
requires TableRecord<T> Json rowJson(const T &record)
{
    if constexpr (requires { record.toJsonForm(rowForm); })
        return record.toJsonForm(rowForm);
    else
        return record.toJson();
}

template<typename T>
requires TableRecord<T> Json toRow(const T &record)
{
    return filterColumns(rowJson(record), T::tableDefine());
}

// The rows of many records for the columns of one definition: each is
// filterColumns(rowJson(record), define) with the columns matched exactly,
// worked out once. A record written by its own field table writes only those
// columns, the bulk of a large pull's or batch's work per row.
template<typename T>
requires TableRecord<T>
class RowMaker {
public:
    explicit RowMaker(const TableDefine &define)
    {
        if constexpr (writtenByOwnFields)
            m_fields = T::schema().columnFields(define, rowForm);
        if (!m_fields) {
            for (const auto &column : define.columns)
                m_columns.insert(column.columnId.toStdString());
        }
    }

    Json operator()(const T &record) const
    {
        if constexpr (writtenByOwnFields) {
            if (m_fields)
                return RecordSchema<T>::writeColumns(record, *m_fields);
        }
        Json form = rowJson(record);
        Json row = Json::object();
        if (!form.is_object())
            return row;
        auto &members = row.get_ref<Json::object_t &>();
        for (auto &member : form.get_ref<Json::object_t &>()) {
            if (m_columns.contains(member.first))
                members.emplace_back(member.first, std::move(member.second));
        }
        return row;
    }

private:
    static constexpr bool writtenByOwnFields = requires
    {
        requires std::is_same_v<typename T::FieldTableRecord, T>;
        {
            T::schema()
            } -> std::same_as<const RecordSchema<T> &>;
    };

    std::optional<std::vector<typename RecordSchema<T>::ColumnField>> m_fields;
    std::unordered_set<std::string> m_columns;
};

// T's reader is its own field table's read, not one of its own that hides
// it, so reading a row's columns through that table gives what T::fromJson
// of the row's object gives.
template<typename T>
concept ReadByOwnFields = requires
{
    requires std::is_same_v<typename T::FieldTableRecord, T>;
    {
        T::schema()
        } -> std::same_as<const RecordSchema<T> &>;
    requires &T::fromJson == &T::JsonRecordBase::fromJson;
};

// A row (column name → integer, real, text or null) goes through the
// record's own reader and its kind checks.
template<typename T>
requires TableRecord<T> T fromRow(const Json &row)
{
    return T::fromJson(row);
}

} // namespace RecordRows
