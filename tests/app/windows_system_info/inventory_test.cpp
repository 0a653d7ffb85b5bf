#include "windows_system_info/src/windows_system_info.h"

#include "common/pos_error.h"
#include "support/await_task.h"
#include "support/failure_of.h"

#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
namespace inventory_test {

using sysinfo::AllInfo;
using sysinfo::BaseBoardInfo;
using sysinfo::BiosInfo;
using sysinfo::Controller;
using sysinfo::DeviceStaticinfo;

QString fixture(const QString &relative)
{
    return QStringLiteral(POS_TEST_SOURCE_DIR "/support/") + relative;
}

QString recorded(const char *name)
{
    QFile file(fixture(QStringLiteral("wmi_outputs/") + QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString colon() { return QStringLiteral(":"); }

TEST(GeneralHelperTest, LinesBecomeRecordsWithTheirBlanksShrunk)
{
    const QVariantMap record = GeneralHelper::getValueAsMap(
        QStringLiteral("MACAddress : AA:BB:CC:DD:EE:FF\r\nName   :  Intel   (R)  NIC\nno separator here\n"
                       " : empty name\nName2 :\n"),
        colon());
    EXPECT_EQ(record.value("MACAddress").toString(), "AA BB CC DD EE FF");
    EXPECT_EQ(record.value("Name").toString(), "Intel (R) NIC");
    EXPECT_EQ(record.value("Name2").toString(), "");
    EXPECT_EQ(record.size(), 3);

    const QList<QVariantMap> disks = GeneralHelper::getValueAsList(recorded("disks.txt"), colon());
    ASSERT_EQ(disks.size(), 2);
    EXPECT_EQ(disks[0].value("SerialNumber").toString(), "WD-123456");
    EXPECT_EQ(disks[1].value("SerialNumber").toString(), "0025_38B4_1234_5678.");
    // Nothing printed: one empty record.
    EXPECT_EQ(GeneralHelper::getValueAsList(QString(), colon()), QList<QVariantMap>(1));
}

TEST(GeneralHelperTest, ChassisTypesAreNamedByTheirNumber)
{
    const struct {
        QVariant value;
        const char *name;
    } cases[] = {{QStringLiteral("{3}"), "Desktop"}, {QStringLiteral("{36}"), "Stick PC"},
                 {QStringLiteral("{33}"), "IoT Gateway "}, {QStringLiteral("{0}"), ""},
                 {QStringLiteral("{37}"), ""},         {QVariant(), "Other"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        QVariantMap record;
        if (c.value.isValid())
            record.insert("ChassisTypes", c.value);
        EXPECT_EQ(GeneralHelper::formatChassis(record).value("ChassisTypes").toString(), c.name);
    }
}

TEST(GeneralHelperTest, AdaptersWithoutAddressAreDroppedAndTheOthersNumberedFromOne)
{
    const QVariantMap net = GeneralHelper::formatNetworkDetailsdata(
        GeneralHelper::getValueAsList(recorded("network.txt"), colon()));
    ASSERT_EQ(net.keys(), (QStringList{"1", "2"}));
    const QVariantMap wired = net.value("1").toMap();
    EXPECT_EQ(wired.value("MACAddress").toString(), "aa:bb:cc:dd:ee:ff");
    EXPECT_EQ(wired.value("type").toString(), "wired");
    const QVariantMap other = net.value("2").toMap();
    EXPECT_EQ(other.value("NetConnectionID").toString(), "Office WLAN");
    EXPECT_FALSE(other.contains("type"));
}

TEST(GeneralHelperTest, DisplaysAreListedWithWhateverMatchesThem)
{
    const QList<QVariantMap> basic{
        {{"InstanceName", "DISPLAY\\DEL4105\\4&1_0"}, {"MaxHorizontalImageSize", "53"}},
        {{"InstanceName", "DISPLAY\\ABC0001\\5&2_0"}}};
    const QList<QVariantMap> connections{
        {{"InstanceName", "display\\del4105\\4&1_0"}, {"VideoOutputTechnology", "2147483648"}}};
    const QList<QVariantMap> screens{
        {{"Bounds", "{X=0,Y=0,Width=1920,Height=1080}"}, {"Primary", "True"}, {"BitsPerPixel", "32"}}};
    const QList<QVariantMap> monitors{{{"PNPDeviceID", " DISPLAY\\DEL4105\\4&1_0 "}, {"MonitorManufacturer", "Dell"}}};
    const QList<QVariantMap> controllers{
        {{"Name", "Intel UHD"}, {"PNPDeviceID", "PCI\\VEN_8086"}, {"AdapterRAM", "1073741824"},
         {"VideoMemoryType", "2"}, {"AdapterCompatibility", "Intel"}},
        {{"Name", "Basic"}, {"AdapterRAM", "n/a"}}};
    const QVariantMap graphics = GeneralHelper::formatGraphics(basic, monitors, screens, connections, controllers);

    const QVariantMap displays = graphics.value("displays").toMap();
    ASSERT_EQ(displays.size(), 2);
    const QVariantMap first = displays.value("0").toMap();
    EXPECT_TRUE(first.value("bulletin").toBool());
    EXPECT_EQ(first.value("connection").toString(), "INTERNAL");
    EXPECT_EQ(first.value("resolutionX").toString(), "1920");
    EXPECT_EQ(first.value("currentResY").toString(), "1080");
    EXPECT_EQ(first.value("vendor").toString(), "Dell");
    EXPECT_EQ(first.value("sizeX").toString(), "53");
    // No connection parameters, screen or monitor: still listed.
    const QVariantMap second = displays.value("1").toMap();
    EXPECT_FALSE(second.value("bulletin").toBool());
    EXPECT_EQ(second.value("connection").toString(), "");

    const QList<Controller> parsed = Controller::fromJson(graphics.value("controllers").toMap());
    ASSERT_EQ(parsed.size(), 2);
    EXPECT_EQ(parsed[0].bus, "PCI");
    EXPECT_DOUBLE_EQ(parsed[0].vram, 1024.0);
    EXPECT_TRUE(parsed[0].vramDynamic);
    EXPECT_DOUBLE_EQ(parsed[1].vram, 0.0);
    const QList<sysinfo::Display> shown = sysinfo::Display::fromJson(displays);
    EXPECT_TRUE(shown[0].main);
    EXPECT_EQ(shown[0].pixelDepth, "32");
    EXPECT_EQ(shown[1].model, "null");
}

TEST(GeneralHelperTest, MemoryTypesAndFormFactorsAreNamed)
{
    const QVariantMap memory = GeneralHelper::formatMemoryLayout(
        {{{"MemoryType", "24"}, {"FormFactor", "8"}, {"SMBIOSMemoryType", "26"}},
         {{"MemoryType", " "}, {"FormFactor", "99"}},
         {{"MemoryType", "x"}, {"FormFactor", "8"}}});
    const QVariantMap first = memory.value("0").toMap();
    EXPECT_EQ(first.value("MemoryType").toString(), "DDR3");
    EXPECT_EQ(first.value("FormFactor").toString(), "DIMM");
    EXPECT_EQ(first.value("SMBIOSMemoryType").toString(), "DDR4");
    const QVariantMap second = memory.value("1").toMap();
    EXPECT_EQ(second.value("MemoryType").toString(), "Unknown");
    EXPECT_EQ(second.value("FormFactor").toString(), "99");
    // No number: the next two steps are skipped.
    const QVariantMap third = memory.value("2").toMap();
    EXPECT_EQ(third.value("MemoryType").toString(), "x");
    EXPECT_EQ(third.value("FormFactor").toString(), "8");
}

TEST(InventoryRecordsTest, MissingSectionsGiveEmptiesAndPositionalKeysAreRead)
{
    EXPECT_EQ(AllInfo::fromJson({}), AllInfo());
    InventoryMap map;
    map.insert("disklayout", QVariantMap{{"0", QVariantMap()}});
    map.insert("net", QVariantMap{{"0", QVariantMap{{"Name", "never"}}},
                                  {"1", QVariantMap{{"Name", "a"}, {"PhysicalAdapter", "True"}}},
                                  {"2", QVariantMap{{"Name", "b"}}}});
    const AllInfo info = AllInfo::fromJson(map);
    ASSERT_EQ(info.disks.size(), 1);
    EXPECT_EQ(info.disks[0].serialNumber, "");
    ASSERT_EQ(info.network.size(), 2);
    EXPECT_EQ(info.network[0].name, "a");
    EXPECT_TRUE(info.network[0].physicalAdapter);

    const struct {
        const char *text;
        const char *date;
    } dates[] = {{"20230115000000.000000+000", "2023-01-15"}, {"null", ""}, {"NULL", ""}, {"2023", ""}, {"", ""}};
    for (const auto &c : dates)
        EXPECT_EQ(BiosInfo::formatRDate(QString::fromLatin1(c.text)), c.date) << c.text;

    const struct {
        const char *distro;
        const char *name;
    } names[] = {{"Microsoft Windows 11 Pro", "Windows 11"},
                 {"Microsoft Windows 10 Pro", "Windows 10"},
                 {"Microsoft Windows 8.1", "Windows 8"},
                 {"Debian GNU/Linux 12 (bookworm)", "Debian GNU/Linux 12 (bookworm)"}};
    for (const auto &c : names)
        EXPECT_EQ(DeviceStaticinfo::osName(QString::fromLatin1(c.distro)), c.name) << c.distro;
}

// Answers the recorded output of each PowerShell command; the BIOS query
// fails so that its WMIC fallback runs.
CommandOutput recordedRunner(const QString &program, const QStringList &arguments, QStringList *calls)
{
    calls->append(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
    const QString command = arguments.value(program == QLatin1String("cmd.exe") ? 1 : 0);
    if (program == QLatin1String("cmd.exe"))
        return {0, command.contains(QLatin1String("Win32_bios")) ? recorded("bios_wmic.txt").toUtf8() : QByteArray()};
    if (command.contains(QLatin1String("Win32_bios")) || command.contains(QLatin1String("Win32_BaseBoard")))
        return {1, QByteArray()};
    const std::pair<const char *, const char *> files[] = {
        {"USERPROFILE", "userprofile.txt"}, {"ComputerSystemProduct", "system.txt"},
        {"SystemEnclosure", "chassis.txt"},  {"OperatingSystem", "os.txt"},
        {"NetworkAdapter", "network.txt"},   {"DiskDrive", "disks.txt"}};
    for (const auto &[needle, file] : files) {
        if (command.contains(QLatin1String(needle)))
            return {0, recorded(file).toUtf8()};
    }
    return {0, QByteArray()};
}

TEST(PowerShellInventoryTest, RecordedOutputsGiveTheRecordsAndAFailedQueryTakesItsFallback)
{
    QStringList calls;
    PowerShellInventorySource source(
        [&calls](const QString &program, const QStringList &arguments) { return recordedRunner(program, arguments, &calls); });
    const QList<WindowsSystemInfoFeat> all{WindowsSystemInfoFeat::all};
    const InventoryMap map = buildInventoryMap(source.read(all), all);
    const AllInfo info = AllInfo::fromJson(map);

    EXPECT_EQ(map.value("userName").toString(), "cashier");
    EXPECT_EQ(info.system.uuid, "4C4C4544-0042-3510-8052-B4C04F4A4E32");
    // WMIC's "=" read as ":", blanks shrunk.
    EXPECT_EQ(info.bios.version, "DELL - 1072009");
    EXPECT_EQ(info.bios.releaseDate, "2023-01-15");
    EXPECT_EQ(info.chassis.type, "Desktop");
    EXPECT_EQ(info.os.distro, "Microsoft Windows 10 Pro");
    ASSERT_EQ(info.network.size(), 2);
    EXPECT_EQ(info.network[0].macAddress, "aa:bb:cc:dd:ee:ff");
    ASSERT_EQ(info.disks.size(), 2);
    EXPECT_EQ(info.disks[0].serialNumber, "WD-123456");
    EXPECT_EQ(DeviceStaticinfo::fromAllInfo(info).texts[14], "Windows 10");

    // The baseboard has no recorded fallback output: empty texts, no error.
    EXPECT_EQ(info.baseboard, BaseBoardInfo());
    EXPECT_TRUE(calls.contains(QStringLiteral("cmd.exe /C ") + GeneralHelper::fallbackFor(QStringLiteral(
        "Get-WmiObject Win32_bios | select Description,Version,Manufacturer,ReleaseDate,BuildNumber,SerialNumber | fl"))));
    // Every query of every feature ran, the five graphics ones too.
    EXPECT_EQ(calls.filter(QStringLiteral("Powershell.exe")).size(), 15);
    // The screens query has no fallback.
    EXPECT_EQ(GeneralHelper::fallbackFor(QStringLiteral(
                  "Add-Type -AssemblyName System.Windows.Forms; [System.Windows.Forms.Screen]::AllScreens")),
              QString());
}

TEST(LinuxInventoryTest, TheFixtureTreeGivesTheExpectedRecords)
{
    LinuxInventorySource source(fixture(QStringLiteral("sysroot")));
    const QList<WindowsSystemInfoFeat> all{WindowsSystemInfoFeat::all};
    const AllInfo info = AllInfo::fromJson(buildInventoryMap(source.read(all), all));

    EXPECT_EQ(info.system.uuid, "4C4C4544-0042-3510-8052-B4C04F4A4E32");
    EXPECT_EQ(info.bios.vendor, "Fixture BIOS Inc.");
    EXPECT_EQ(info.bios.releaseDate, "2023-01-15");
    EXPECT_EQ(info.baseboard.model, "FB-100");
    EXPECT_EQ(info.baseboard.serial, "BRD-778899");
    EXPECT_EQ(info.chassis.type, "Desktop");
    EXPECT_EQ(info.os.distro, "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(info.os.build, "6.1.0-18-amd64");
    EXPECT_EQ(info.os.hostname, "till-04");
    EXPECT_EQ(info.cpu.brand, "Fixture CPU @ 3.00GHz");
    EXPECT_EQ(info.cpu.cores, "4");
    EXPECT_EQ(info.cpu.physicalCores, "2");
    EXPECT_EQ(info.cpu.speed, "3000");

    ASSERT_EQ(info.network.size(), 2);
    EXPECT_EQ(info.network[0].name, "eth0");
    EXPECT_EQ(info.network[0].macAddress, "aa:bb:cc:dd:ee:01");
    EXPECT_EQ(info.network[0].type, "wired");
    EXPECT_TRUE(info.network[0].physicalAdapter);
    EXPECT_EQ(info.network[1].connectionId, "Wi-Fi");

    // Name order; loop and removable devices skipped; udev's serial first,
    // else the device's, trimmed.
    ASSERT_EQ(info.disks.size(), 2);
    EXPECT_EQ(info.disks[0].serialNumber, "S4EWNX0N123456");
    EXPECT_EQ(info.disks[1].serialNumber, "WD-123456");
    EXPECT_TRUE(info.memory.isEmpty());
    EXPECT_TRUE(info.graphics.controllers.isEmpty());
}

TEST(LinuxInventoryTest, TheMachineItselfIsReadWithoutError)
{
    LinuxInventorySource source;
    const QList<WindowsSystemInfoFeat> all{WindowsSystemInfoFeat::all};
    const AllInfo info = AllInfo::fromJson(buildInventoryMap(source.read(all), all));
    EXPECT_FALSE(info.os.distro.isEmpty());
    EXPECT_FALSE(info.cpu.cores.isEmpty());
}

class ThrowingSource final : public InventorySource {
public:
    QVariantMap read(const QList<WindowsSystemInfoFeat> &) override { throw PosError(QStringLiteral("no WMI")); }
};

// Holds the worker until released, so the test sees a run in progress.
class HeldSource final : public InventorySource {
public:
    QSemaphore started;
    QSemaphore release;
    QVariantMap read(const QList<WindowsSystemInfoFeat> &) override
    {
        started.release();
        release.acquire();
        return {{"disklayout", QVariantList{QVariantMap{{"SerialNumber", "HELD-1"}}}}};
    }
};

TEST(WindowsSystemInfoTest, AFailedRunClearsTheBusyFlagAndHoldsNothing)
{
    WindowsSystemInfo info(std::make_shared<ThrowingSource>());
    EXPECT_EQ(failureOf([&] { awaitTask(info.initWindowsInfo({WindowsSystemInfoFeat::diskLayout})); }),
              "windows info: no WMI");
    EXPECT_FALSE(info.busy());
    EXPECT_FALSE(awaitTask(info.isInitialized()));
}

TEST(WindowsSystemInfoTest, ARunInProgressRefusesASecondAndTheLoopKeepsServing)
{
    auto source = std::make_shared<HeldSource>();
    WindowsSystemInfo info(source);
    QCoro::Task<> run = info.initWindowsInfo({WindowsSystemInfoFeat::diskLayout});
    source->started.acquire();
    EXPECT_TRUE(info.busy());
    EXPECT_EQ(failureOf([&] { awaitTask(info.initWindowsInfo({WindowsSystemInfoFeat::all})); }),
              "windows info: Concurrent init calls");

    // A timer fires while the worker is held; then the run is released.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 3)
            source->release.release();
    });
    timer.start(1);
    QCoro::Task<bool> held = info.isInitialized();
    EXPECT_TRUE(awaitTask(std::move(held)));
    EXPECT_GE(ticks, 3);
    awaitTask(std::move(run));
    ASSERT_EQ(info.disks().size(), 1);
    EXPECT_EQ(info.disks()[0].serialNumber, "HELD-1");
}

} // namespace inventory_test
} // namespace
