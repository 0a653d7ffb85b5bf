// The layout editor with 20 desktops of 10 pages x 60 buttons, each button
// carrying a 1.5 KB product record, seeded:
// - page_switch: selectPageMenu (the JSON commit of the current desktop, then
//   the buttons' rectangles), against a plain C++ copy of that desktop;
// - save_all_1000: saveCustomMenuAsync of one group with 1,000 buttons into
//   a real SQLite file, against one hand-written transaction of prepared
//   inserts into a table of the same columns.
#include "support/manual_timing.h"
#include "support/run_on_loop.h"
#include "support/sqlite_fill.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "data/infrastructure/use_infrastructure.h"
#include "data/model/custom_menu_group.h"
#include "data/model/custom_menu_item_dto.h"
#include "data/model/custom_table/desktop_model.h"
#include "data/services/custom_menu_group_service.h"
#include "dataservices/data_service_registrations.h"
#include "modules/framework/custom_table/custom_table_controller.h"
#include "provider/sqlite_connection.h"
#include "startup/infrastructure_startup.h"
#include "utils/time/local_zone.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <random>

namespace {

using ManualTiming::SteadyClock;
using BenchLoop::runOnLoop;

// The editor holds 20 x 10 x 60 = 12,000 buttons in all, though a page switch works on the current
// desktop with its 600.
constexpr int s_desktops = 20;
constexpr int s_pages = 10;
constexpr int s_columns = 10;
constexpr int s_rows = 6;
// Buttons in the saved group, used by both save benchmarks. The benchmark names and the
// hand-written comparison speak of 1,000, so they change together.
constexpr int s_saved = 1000;

// Times of the four benchmarks, each with its raw counterpart. They live outside the functions
// because main compares them after all benchmarks have run.
std::vector<double> s_switch;
std::vector<double> s_switchRaw;
std::vector<double> s_save;
std::vector<double> s_saveRaw;

// Lower-case ASCII only, so one letter is one byte in the JSON and needs no escaping. Each letter
// takes one number from rng, so changing a count shifts all the data made after it.
QString letters(std::mt19937 &rng, int count)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text.append(QChar('a' + int(rng() % 26)));
    return text;
}

// A product as the editor keeps it on a button, about 1.5 KB of JSON.
Json productRecord(std::mt19937 &rng, const QString &code)
{
    // The values in braces are evaluated in written order, so the same seed always gives the same
    // record. The price runs from 0.00 to 99.99.
    Json record{{"materialCode", code.toStdString()},
                {"deptCode", "D001"},
                {"materialName", letters(rng, 24).toStdString()},
                {"materialName2", letters(rng, 24).toStdString()},
                {"materialName3", letters(rng, 24).toStdString()},
                {"materialName4", letters(rng, 24).toStdString()},
                {"unitCode", "EA"},
                {"salePrice", double(rng() % 10000) / 100.0},
                {"imagePathUrl", ("https://img.example/" + code + ".png").toStdString()}};
    // Fills the record up to its size: if the fields so far take 300 bytes, the remark gets 1,200
    // letters. The key and quotes of the remark come on top, so the result is slightly above
    // 1,500. The fields before it must stay below 1,500 bytes, or the count turns negative.
    record["remark"] = letters(rng, 1500 - int(record.dump().size())).toStdString();
    return record;
}

QList<DesktopModel> makeDesktops()
{
    // A fixed seed, so every run measures the same desktops.
    std::mt19937 rng(37);
    QList<DesktopModel> desktops;
    for (int d = 0; d < s_desktops; ++d) {
        DesktopModel desktop;
        desktop.clientGroupID = QStringLiteral("group-%1").arg(d);
        desktop.name = QStringLiteral("Desktop %1").arg(d + 1);
        desktop.column = s_columns;
        desktop.row = s_rows;
        for (int p = 0; p < s_pages; ++p) {
            MenuPageModel page;
            page.pageNum = p + 1;
            page.pageName = QString::number(p + 1);
            for (int cell = 0; cell < s_columns * s_rows; ++cell) {
                MenuPositionModel button;
                // Unique over all desktops: button 42 on the fourth page of the first desktop is
                // P0-3-42.
                button.materialCode = QStringLiteral("P%1-%2-%3").arg(d).arg(p).arg(cell);
                button.title = letters(rng, 12);
                // Fills the page row by row. Cell 25 of a 10-column page lands in column 5 of row
                // 2, both counted from 0.
                button.left = cell % s_columns;
                button.top = cell / s_columns;
                button.width = 1;
                button.height = 1;
                button.materialInfo = productRecord(rng, button.materialCode);
                page.menuItems.append(button);
            }
            desktop.pageItems.append(page);
        }
        desktops.append(desktop);
    }
    return desktops;
}

// One editor for both page benchmarks, so the copy is measured on the same desktop that the switch
// works on. It is built on the first call and kept until the process ends.
CustomTableController &editor()
{
    static CustomTableController *s_editor = [] {
        auto *controller = new CustomTableController();
        controller->state.desktops = makeDesktops();
        controller->state.curDesktopIndex = 0;
        // The current desktop is held as a model of its own beside the list, so it has to be set
        // to match the index.
        controller->state.curDesktopModel = controller->state.desktops.first();
        controller->setAreaSize(1000, 700);
        return controller;
    }();
    return *s_editor;
}

void pageSwitch(benchmark::State &state)
{
    CustomTableController &controller = editor();
    int page = 0;
    for (auto _ : state) {
        // Goes 1, 2, up to 9, then 0 and round again, so no iteration asks for the page the one
        // before it chose.
        page = (page + 1) % s_pages;
        const auto start = SteadyClock::now();
        controller.selectPageMenu(page);
        ManualTiming::record(state, s_switch, SteadyClock::now() - start);
    }
}

// The baseline for pageSwitch: one desktop with its 10 pages and 600 buttons is copied, with no
// commit and no rectangles.
void pageSwitchRaw(benchmark::State &state)
{
    const CustomTableController &controller = editor();
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        // Detached down to the buttons: a real copy, not a shared list.
        DesktopModel copy = controller.state.desktops.first();
        // Copying a QList only shares its data. Detaching the outer list copies the pages, but
        // each page still shares its buttons until its own list is detached as well. Texts held as
        // QString remain shared.
        copy.pageItems.detach();
        for (MenuPageModel &page : copy.pageItems)
            page.menuItems.detach();
        // Keeps the compiler from dropping a copy that nothing reads. The copy is destroyed at the
        // end of the pass, after the time is taken.
        benchmark::DoNotOptimize(copy);
        ManualTiming::record(state, s_switchRaw, SteadyClock::now() - start);
    }
}

// Makes the group that both save benchmarks write, so they store the same buttons.
CustomMenuGroupDTO savedGroup()
{
    CustomMenuGroupDTO group;
    group.deptCode = QStringLiteral("D001");
    group.groupName = QStringLiteral("Bench");
    group.row = s_rows;
    group.column = s_columns;
    // Rounds up: (1000 + 59) / 60 gives 17 pages, 16 full ones with 960 buttons and a last one
    // with 40.
    group.pageCount = (s_saved + s_columns * s_rows - 1) / (s_columns * s_rows);
    group.pageJson = QStringLiteral("[]");
    group.stopFlag = false;
    QList<CustomMenuItemDTO> items;
    for (int i = 0; i < s_saved; ++i) {
        CustomMenuItemDTO item;
        const int cell = i % (s_columns * s_rows);
        // Pages count from 1, cells from 0. The last button, i = 999, goes to page 17 in cell 39,
        // which is column 9 of row 3.
        item.pageNum = 1 + i / (s_columns * s_rows);
        item.materialCode = QStringLiteral("P%1").arg(i);
        item.left = cell % s_columns;
        item.top = cell / s_columns;
        item.width = 1;
        item.height = 1;
        item.fontSize = 18.0;
        item.textColor = QStringLiteral("FF000000");
        item.backgroundColor = QStringLiteral("FFFFFFFF");
        item.borderColor = QStringLiteral("FFDBDBDB");
        item.stopFlag = false;
        items.append(item);
    }
    group.items = items;
    return group;
}

void saveAll(benchmark::State &state)
{
    CustomMenuGroupService groups;
    CustomMenuGroupDTO group = savedGroup();
    // The first save makes the group; every timed one replaces its buttons.
    const ApiResponse<BooleanResult> first = runOnLoop(groups.saveCustomMenuAsync(group));
    // An error reported before the loop keeps the timed iterations from running, so no times are
    // recorded.
    if (!first.isSuccess())
        state.SkipWithError(first.message.toUtf8().constData());
    for (auto _ : state) {
        // The time covers the whole call through runOnLoop, so the event loop's part in the
        // asynchronous save counts as well.
        const auto start = SteadyClock::now();
        const ApiResponse<BooleanResult> saved = runOnLoop(groups.saveCustomMenuAsync(group));
        ManualTiming::record(state, s_save, SteadyClock::now() - start);
        if (!saved.isSuccess())
            state.SkipWithError(saved.message.toUtf8().constData());
    }
}

// The same buttons by hand: the old ones deleted and 1,000 prepared inserts,
// in one transaction on a file set up as the provider sets up its own.
void saveAllRaw(benchmark::State &state, const QString &path, const QStringList &schema)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        BenchSqlite::fail(db, "open");
    for (const QString &setting : SqliteConnection::settingsStatements())
        BenchSqlite::exec(db, setting);
    // The buttons' table with its key and indexes, as the provider made it.
    for (const QString &statement : schema)
        BenchSqlite::exec(db, statement);
    const CustomMenuGroupDTO group = savedGroup();
    // The group ID is fixed in the text, so the 12 parameters fill the other 12 columns in the
    // order listed. A column added here needs its own bind below. The names left and top are
    // quoted because LEFT is an SQL keyword.
    const QByteArray sql =
        QStringLiteral("INSERT INTO %1 (groupSubID, clientGroupID, pageNum, materialCode, \"left\", \"top\", "
                       "width, height, fontSize, textColor, backgroundColor, borderColor, stopFlag) "
                       "VALUES (?, 'bench', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(CustomMenuItemDTO::tableName())
            .toUtf8();
    sqlite3_stmt *insert = nullptr;
    // Prepared once and reused for every row and round, so parsing the SQL is not part of the
    // measured time.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr) != SQLITE_OK)
        BenchSqlite::fail(db, "prepare");
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        // Takes the write lock at the start instead of at the first change. With one transaction
        // around everything, the 1,000 inserts share a single commit.
        BenchSqlite::exec(db, QStringLiteral("BEGIN IMMEDIATE"));
        // The first round finds nothing to delete. Each later one removes the 1,000 rows of the
        // round before, which lets the numbering below start at 1 again.
        BenchSqlite::exec(db, QStringLiteral("DELETE FROM %1 WHERE clientGroupID = 'bench'").arg(CustomMenuItemDTO::tableName()));
        int sub = 0;
        for (const CustomMenuItemDTO &item : *group.items) {
            const QByteArray code = item.materialCode.value_or(QString()).toUtf8();
            sqlite3_bind_int(insert, 1, ++sub);
            sqlite3_bind_int64(insert, 2, item.pageNum.value_or(0));
            // SQLite makes its own copy of the code here, because the byte array goes away at the
            // end of this pass while the binding stays on the statement.
            sqlite3_bind_text(insert, 3, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 4, item.left.value_or(0));
            sqlite3_bind_int64(insert, 5, item.top.value_or(0));
            sqlite3_bind_int64(insert, 6, item.width.value_or(0));
            sqlite3_bind_int64(insert, 7, item.height.value_or(0));
            sqlite3_bind_double(insert, 8, 18.0);
            // String literals last as long as the program, so SQLite may use them without copying.
            // These values and the font size repeat those in savedGroup.
            sqlite3_bind_text(insert, 9, "FF000000", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 10, "FFFFFFFF", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 11, "FFDBDBDB", -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 12, 0);
            if (sqlite3_step(insert) != SQLITE_DONE)
                BenchSqlite::fail(db, "insert");
            // The statement has to be reset before it can be bound and run again. A reset keeps
            // the old bindings, which does no harm since every pass binds all 12 anew.
            sqlite3_reset(insert);
        }
        BenchSqlite::exec(db, QStringLiteral("COMMIT"));
        ManualTiming::record(state, s_saveRaw, SteadyClock::now() - start);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    // Offscreen unless the caller chose a platform. Qt reads the variable when the application
    // object is made, so it has to be set before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir folder;
    const QString dbName = QStringLiteral("custom_table_bench");
    // Puts the database inside the temporary folder. This has to happen before the start-up below,
    // and the live path further down is built from the same parts.
    qputenv("LOCALAPPDATA", QFile::encodeName(folder.path()));
    QDir().mkpath(folder.path() + QLatin1Char('/') + dbName + QStringLiteral("/Database"));
    InfrastructureStartup::init([&](InfrastructureOptions &options) {
        options.providerType = ProviderTypes::local;
        options.deptCode = QStringLiteral("D001");
        options.dbAndFileSettings.dbName = dbName;
    });
    // Creates the two tables the save needs. The schema for the raw file is read from this
    // database, so this has to come before that block.
    runOnLoop(InfrastructureStartup::initDatabase(false, {CustomMenuGroup::tableDefine(), CustomMenuItemDTO::tableDefine()}));
    registerTableDataServices(dataServiceManager());
    UseInfrastructure::registerCustomDataServices();
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    configXService().deptCode = QStringLiteral("D001");
    // Builds the 12,000 buttons now, after the configuration is in place, so the building falls
    // outside both page benchmarks.
    editor();
    const QString rawPath = folder.filePath(QStringLiteral("raw.db"));
    QStringList schema;
    {
        sqlite3 *made = nullptr;
        const QString live = folder.path() + QLatin1Char('/') + dbName + QStringLiteral("/Database/") + dbName +
                             QStringLiteral(".db");
        // Opened for reading only: this connection just copies the table's definition and leaves
        // the live database as it is.
        sqlite3_open_v2(live.toUtf8().constData(), &made, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *rows = nullptr;
        // tbl_name also matches the indexes of the table, not just the table itself. SQLite stores
        // no SQL for the indexes it makes by itself for a key or UNIQUE. Those are skipped and
        // come back with the CREATE TABLE statement.
        if (sqlite3_prepare_v2(made, "SELECT sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL", -1,
                               &rows, nullptr) != SQLITE_OK)
            BenchSqlite::fail(made, "schema");
        const QByteArray table = CustomMenuItemDTO::tableName().toUtf8();
        sqlite3_bind_text(rows, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
        // sqlite3_column_text is valid only until the next step, so each statement is copied into
        // a QString at once.
        while (sqlite3_step(rows) == SQLITE_ROW)
            schema << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(rows, 0)));
        sqlite3_finalize(rows);
        sqlite3_close(made);
    }

    benchmark::RegisterBenchmark("page_switch", pageSwitch)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("page_switch_raw", pageSwitchRaw)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("save_all_1000", saveAll)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
    // The lambda brings the path and the schema to a function that needs more than the state. It
    // holds its own copies of both.
    benchmark::RegisterBenchmark("save_all_1000_raw", [rawPath, schema](benchmark::State &state) { saveAllRaw(state, rawPath, schema); })
        ->Iterations(30)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Each pair is passed with the measured code first and its baseline second.
    ManualTiming::report("page_switch", s_switch, s_switchRaw);
    ManualTiming::report("save_all_1000", s_save, s_saveRaw);
    return 0;
}
