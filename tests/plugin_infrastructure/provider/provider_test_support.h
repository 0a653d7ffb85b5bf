/*
 * Supplies the provider's tests with record types, a helper for expected failures, a recorder of
 * prepared statements and the common fixture. Each record type describes its columns once in a
 * static schema, and the fixture registers the table definitions of the records it uses with the
 * shared provider. It then opens the database and creates the tables, unless a derived fixture has
 * switched that off. The provider is reset before and after each test, so no state passes from one
 * test to the next.
 */
#pragma once

#include "support/await_task.h"
#include "support/sqlite_cli.h"

// Records, fixture and the sqlite3 oracle shared by the provider's test
// programs. Each program includes this once.

#include "data/common/db_version.h"
#include "data/common/record_fields.h"
#include "provider/db_data_provider.h"
#include "support/temp_folder_fixture.h"

#include <QEventLoop>
#include <QProcess>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <mutex>

// A table without parent key holding every kind a column stores.
class TestItem : public StoredRecord<TestItem> {
public:
    std::optional<QString> code;
    std::optional<QString> name;
    std::optional<qint64> pid;
    std::optional<qint64> qty;
    std::optional<double> price;
    // The one field here that cannot be absent: it is either true or false, whereas deleted below
    // also has an unset state.
    bool active = false;
    std::optional<bool> deleted;
    std::optional<Json> extra;
    // Travels in JSON only.
    std::optional<QString> note;

    static const RecordSchema<TestItem> &schema()
    {
        using F = Fields<TestItem>;
        // Built at the first call and kept for the whole run. C++ makes this initialization
        // thread-safe, so the test's thread and the worker may both ask for the schema.
        static const RecordSchema<TestItem> s{
            QStringLiteral("TestItem"),
            StoredTable(QStringLiteral("t_item"), 1.0),
            {
                F::text("code", &TestItem::code).column("nvarchar(50)").primaryKey(),
                F::text("name", &TestItem::name).column("nvarchar(255)"),
                F::integer("pid", &TestItem::pid).column("BIGINT"),
                F::integer("qty", &TestItem::qty).column("INT"),
                F::number("price", &TestItem::price).column("DOUBLE"),
                F::flag("active", &TestItem::active).column("BOOLEAN"),
                F::triState("deleted", &TestItem::deleted).column("BOOLEAN"),
                F::jsonText("extra", &TestItem::extra).column("TEXT"),
                F::text("note", &TestItem::note).notColumn(),
            }};
        return s;
    }

    // Leaves pid, deleted, extra and note unset, so records made here also cover absent values.
    // make("A", 2) gives code "A", name "item A", qty 2, price 2.5 and active true.
    static TestItem make(const QString &code, qint64 qty = 1)
    {
        TestItem item;
        item.code = code;
        item.name = QStringLiteral("item ") + code;
        item.qty = qty;
        item.price = 2.5;
        item.active = true;
        return item;
    }
};

// A table keyed by id and parent id.
class TestLine : public StoredRecord<TestLine> {
public:
    std::optional<QString> id;
    std::optional<QString> billId;
    std::optional<QString> name;
    std::optional<double> amount;

    static const RecordSchema<TestLine> &schema()
    {
        using F = Fields<TestLine>;
        // The parent column comes first so the key clause order is visible.
        static const RecordSchema<TestLine> s{
            QStringLiteral("TestLine"),
            StoredTable(QStringLiteral("t_line"), 1.0),
            {
                F::text("billId", &TestLine::billId).column("nvarchar(50)").parentKey(),
                F::text("id", &TestLine::id).column("nvarchar(50)").primaryKey(),
                F::text("name", &TestLine::name).column("nvarchar(255)"),
                F::number("amount", &TestLine::amount).column("DOUBLE"),
            }};
        return s;
    }

    // Takes the id before the parent id, the reverse of the schema's column order; swapped
    // arguments would still compile, as both are strings. make("L1", "B1") is line L1 of parent
    // B1, named "line L1", with amount 1.
    static TestLine make(const QString &id, const QString &billId, double amount = 1)
    {
        TestLine line;
        line.id = id;
        line.billId = billId;
        line.name = QStringLiteral("line ") + id;
        line.amount = amount;
        return line;
    }
};

// Every column is written only when present, so an empty record has no
// column key at all.
class TestSparse : public StoredRecord<TestSparse> {
public:
    std::optional<QString> key;
    std::optional<QString> label;
    std::optional<QString> remark;

    static const RecordSchema<TestSparse> &schema()
    {
        using F = Fields<TestSparse>;
        // The remark is not a column, so a record with nothing but a remark still has no column to
        // write.
        static const RecordSchema<TestSparse> s{
            QStringLiteral("TestSparse"),
            StoredTable(QStringLiteral("t_sparse"), 1.0),
            {
                F::text("key", &TestSparse::key).column("nvarchar(50)").primaryKey().whenPresent(),
                F::text("label", &TestSparse::label).column("nvarchar(50)").whenPresent(),
                F::text("remark", &TestSparse::remark).notColumn(),
            }};
        return s;
    }
};

// Never registered with the provider.
class TestUnregistered : public StoredRecord<TestUnregistered> {
public:
    std::optional<QString> id;

    static const RecordSchema<TestUnregistered> &schema()
    {
        using F = Fields<TestUnregistered>;
        // Complete in itself, with a table name and a primary key, so what sets it apart from the
        // other records is the missing registration.
        static const RecordSchema<TestUnregistered> s{
            QStringLiteral("TestUnregistered"),
            StoredTable(QStringLiteral("t_unregistered"), 1.0),
            {F::text("id", &TestUnregistered::id).column("nvarchar(50)").primaryKey()}};
        return s;
    }
};

// The failure text of a task that must fail.
template<typename Task> QString failureOf(Task task)
{
    // Catches PosError alone; an exception of another type passes through and fails the test by
    // itself.
    try {
        awaitTask(std::move(task));
    } catch (const PosError &e) {
        return e.message();
    }
    // Reached when the task succeeded. The empty text returned next also fails a caller's
    // comparison with an expected message.
    ADD_FAILURE() << "the task did not fail";
    return QString();
}

// Records every statement prepared while it lives, with whether it was
// prepared on the provider's worker.
class StatementRecorder {
public:
    StatementRecorder()
    {
        // Looked up once, before the observer is installed, so the observer has a plain pointer to
        // compare with and need not call the provider from inside a statement.
        QThread *worker = DbDataProvider::instance().workerThreadForTests();
        // Runs on the thread that prepares the statement, hence the lock. It writes to this
        // object, so the recorder has to stay in place while it is installed.
        SqliteConnection::setStatementObserverForTests([this, worker](const QString &sql) {
            const std::lock_guard lock(m_mutex);
            m_statements.append(sql);
            if (QThread::currentThread() != worker)
                m_offWorker.append(sql);
        });
    }
    // Clears the observer whichever recorder installed it, so use one recorder at a time.
    ~StatementRecorder() { SqliteConnection::setStatementObserverForTests(nullptr); }

    // Answers a copy made under the lock, since the worker may still be appending.
    QStringList statements() const
    {
        const std::lock_guard lock(m_mutex);
        return m_statements;
    }
    QStringList offWorker() const
    {
        const std::lock_guard lock(m_mutex);
        return m_offWorker;
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    QStringList m_statements;
    QStringList m_offWorker;
};

// A fresh provider with the test tables registered and created, on a file of
// the test's own folder.
class ProviderFixture : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        DbDataProvider::resetForTests();
        // Fetched after the reset, so the reference belongs to the provider this test will use.
        DbDataProvider &db = provider();
        for (const TableDefine &define : {DbVersion::tableDefine(), TestItem::tableDefine(),
                                          TestLine::tableDefine(), TestSparse::tableDefine()})
            db.addDefine(define);
        // A derived fixture that opens the database itself gets the definitions registered but no
        // tables created.
        if (!openOnSetUp)
            return;
        awaitTask(db.openDb());
        // Opening can fail without throwing, so the state is checked. A fatal failure here makes
        // GoogleTest skip the test's body.
        ASSERT_TRUE(db.isOpen());
        for (const TableDefine &define : db.defines())
            awaitTask(db.createTable(define));
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the provider is reset while the base fixture's folder is still
        // there.
        DbDataProvider::resetForTests();
        TempFolderFixture::TearDown();
    }

    static DbDataProvider &provider() { return DbDataProvider::instance(); }

    QString dbFile() const
    {
        // Holds for the default database name with LOCALAPPDATA set to the test's folder. A test
        // that changes either must work out its own path.
        return AppFolders::join(localAppData(), QStringLiteral("tesvar/Database/tesvar.db"));
    }

    // Read once, in SetUp above, so a derived fixture must change it before calling that; later
    // changes have no effect.
    bool openOnSetUp = true;
};
