// The loyalty index over a large shop: 20,000 local customers (a third with
// Chinese names) and 20,000 members, half of them local customers. Measures
// the members tab from the replies in memory to its tagged, sorted entries,
// and one keystroke of the search over 40,000 entries.
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "modules/sale/loyalty/customer/loyalty_index.h"
#include "utils/time/local_zone.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Together they make the 40,000 entries of the search.
constexpr int s_customers = 20000;
constexpr int s_members = 20000;

// One sample per iteration, in microseconds. The Raw lists hold the baselines, and main reduces
// each list to a single figure.
std::vector<double> s_tab;
std::vector<double> s_tabRaw;
std::vector<double> s_keystroke;
std::vector<double> s_keystrokeRaw;

struct Shop {
    QList<CustomerBrief> records;
    QList<MemberBrief> members;
};

// Draws first name, last name and a number below 1000. The bounds 16 and 8 are the lengths of the
// two arrays and must change with them. Some first names start with a small letter, an accent or a
// digit, so initials are not just A to Z.
QString latinName(QRandomGenerator &random)
{
    static const char *const first[] = {"olivia", "Noah", "Amelia", "jack", "Isla", "Leo", "Mia", "oscar",
                                        "Ava", "Henry", "Zoe", "william", "Émile", "9lives", "Chloe", "Lucas"};
    static const char *const last[] = {"Smith", "Brown", "Wilson", "Taylor", "Nguyen", "Lee", "Martin", "King"};
    return QString::fromUtf8(first[random.bounded(16)]) + QLatin1Char(' ') + QString::fromUtf8(last[random.bounded(8)]) +
           QLatin1Char(' ') + QString::number(random.bounded(1000));
}

// One family character and two given ones, which may be the same.
QString chineseName(QRandomGenerator &random)
{
    static const QString family = QStringLiteral("张王李赵陳刘杨黄周吴徐孙胡朱高林何郭马罗");
    static const QString given = QStringLiteral("伟芳娜秀敏静丽强磊军洋勇艳杰娟涛明超霞平");
    QString name(family.at(random.bounded(family.size())));
    name += given.at(random.bounded(given.size()));
    name += given.at(random.bounded(given.size()));
    return name;
}

// Built on the first call and shared by the benchmarks afterwards, which take it as const.
const Shop &shop()
{
    static const Shop made = [] {
        // A fixed seed: every run lists the same shop.
        QRandomGenerator random(20261229);
        Shop shop;
        for (int i = 0; i < s_customers; ++i) {
            CustomerBrief record;
            record.cusCode = QStringLiteral("L%1").arg(i);
            record.clientCusID = QStringLiteral("c-%1").arg(i);
            // Every third record, from 0 on: 6,667 of 20,000.
            record.cusName = i % 3 == 0 ? chineseName(random) : latinName(random);
            record.cellTel = QStringLiteral("04%1").arg(10000000 + i);
            record.email = QStringLiteral("guest%1@demo.invalid").arg(i);
            // Even records carry a member id, M0 to M19998, so 10,000 customers are linked to a
            // member.
            if (i % 2 == 0)
                record.customerId = QStringLiteral("M%1").arg(i);
            // Marks records 0, 97, 194 and so on, 207 in all.
            record.stopFlag = i % 97 == 0;
            shop.records.append(record);
        }
        for (int i = 0; i < s_members; ++i) {
            // Member 5 gets M10, the id of local customer 10. From member 10,000 on the ids run
            // from M30000 to M39999, beyond those the local customers use.
            MemberBrief member;
            // The even ones belong to the local customers.
            member.customerId = QStringLiteral("M%1").arg(i < s_members / 2 ? i * 2 : s_customers + i);
            member.memberCode = QStringLiteral("VIP%1").arg(i, 6, 10, QLatin1Char('0'));
            member.alias = i % 3 == 0 ? chineseName(random) : latinName(random);
            // Starts at 0420000000 and the customers at 0410000000, so no member shares a number
            // with a local customer.
            member.mobile = QStringLiteral("04%1").arg(20000000 + i);
            member.region = QStringLiteral("+61");
            member.hardwareCode = QStringLiteral("HW-%1").arg(i);
            shop.members.append(member);
        }
        return shop;
    }();
    return made;
}

double micros(SteadyClock::duration elapsed)
{
    return std::chrono::duration<double, std::micro>(elapsed).count();
}

// Keeps the sample for main's own figures and hands the same time to the library, which wants
// seconds: 2500 us becomes 0.0025.
void record(benchmark::State &state, std::vector<double> &into, SteadyClock::duration elapsed)
{
    const double us = micros(elapsed);
    into.push_back(us);
    state.SetIterationTime(us / 1e6);
}

void membersTab(benchmark::State &state)
{
    const Shop &data = shop();
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        // The local entries come first because the members' step takes them and the walk-ins as
        // input.
        LoyaltyIndex::GuestEntries local = LoyaltyIndex::buildFromGuests(data.records);
        QList<CustomerItem> entries =
            LoyaltyIndex::buildFromMembers(data.members, data.records, local.items, local.walkIns);
        benchmark::DoNotOptimize(entries);
        // The elapsed time is taken before the two results are destroyed, so freeing them is not
        // counted.
        record(state, s_tab, SteadyClock::now() - start);
    }
}

// The baseline does nothing but sort 40,000 names by their initial. The upper-case initials are
// worked out before the loop and stay out of the time.
void membersTabRaw(benchmark::State &state)
{
    const Shop &data = shop();
    std::vector<std::pair<QString, QString>> keyed;
    for (const CustomerBrief &record : data.records)
        keyed.emplace_back(record.cusName->left(1).toUpper(), *record.cusName);
    for (const MemberBrief &member : data.members)
        keyed.emplace_back(member.alias->left(1).toUpper(), *member.alias);
    for (auto _ : state) {
        // A new copy for each iteration, made before the clock starts; otherwise the second sort
        // would meet a sorted list.
        std::vector<std::pair<QString, QString>> names = keyed;
        const auto start = SteadyClock::now();
        // Compares initials only; a stable sort keeps names with the same initial in the shop's
        // order.
        std::stable_sort(names.begin(), names.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        benchmark::DoNotOptimize(names);
        record(state, s_tabRaw, SteadyClock::now() - start);
    }
}

// Joins local entries and members into one list for the search. The member step gets no local
// records here. Trimming takes from the end, so the local entries in front stay.
QList<CustomerItem> fortyThousand()
{
    const Shop &data = shop();
    LoyaltyIndex::GuestEntries local = LoyaltyIndex::buildFromGuests(data.records);
    QList<CustomerItem> members = LoyaltyIndex::buildFromMembers(data.members, {}, local.items, local.walkIns);
    QList<CustomerItem> all = local.items + members;
    while (all.size() > 40000)
        all.removeLast();
    return all;
}

// Already in lower case, since the raw side looks for them in lowered names as they are. They
// cover growing prefixes, digits, codes, a Chinese character and a text with a space.
const QStringList &keystrokes()
{
    static const QStringList texts{QStringLiteral("o"), QStringLiteral("ol"), QStringLiteral("oli"),
                                   QStringLiteral("0412"), QStringLiteral("vip0012"), QStringLiteral("hw-19"),
                                   QStringLiteral("张"), QStringLiteral("smith 4")};
    return texts;
}

void searchKeystroke(benchmark::State &state)
{
    const QList<CustomerItem> items = fortyThousand();
    // Built once outside the clock, so a sample holds the search and not the indexing.
    const LoyaltyIndex::SearchIndex index(items);
    qsizetype turn = 0;
    for (auto _ : state) {
        // Cycles through the 8 texts; 200 iterations use each one 25 times.
        const QString &text = keystrokes().at(turn++ % keystrokes().size());
        const auto start = SteadyClock::now();
        // As the screen's state takes it: the rows kept over the shared list.
        const QList<int> rows = index.matches(text);
        QList<CustomerItem> shown = items;
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(shown);
        record(state, s_keystroke, SteadyClock::now() - start);
    }
}

// The baseline is a plain substring test over the customer names alone, lowered before the loop.
void searchKeystrokeRaw(benchmark::State &state)
{
    const QList<CustomerItem> items = fortyThousand();
    QStringList lowered;
    for (const CustomerItem &item : items)
        lowered.append(item.customerName.value_or(QString()).toLower());
    // An entry without a name becomes an empty string, which keeps positions in line with items.
    qsizetype turn = 0;
    for (auto _ : state) {
        const QString &text = keystrokes().at(turn++ % keystrokes().size());
        const auto start = SteadyClock::now();
        QList<int> hits;
        for (qsizetype i = 0; i < lowered.size(); ++i)
            if (lowered.at(i).contains(text))
                hits.append(int(i));
        benchmark::DoNotOptimize(hits);
        record(state, s_keystrokeRaw, SteadyClock::now() - start);
    }
}

// Works on its own copy, so sorting leaves the samples alone. With an even count it takes the
// upper of the two middle values: for 10 samples, the sixth smallest.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double p99(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // 200 samples give index 198, the second largest; 100 give index 99, the largest.
    return values[std::min(values.size() - 1, values.size() * 99 / 100)];
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    // Builds the shop now, so that no benchmark has to do it on its first use.
    shop();

    // Manual time makes the library report what record passes to it and not its own clock.
    benchmark::RegisterBenchmark("loyalty_members_tab", membersTab)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("loyalty_members_tab_raw", membersTabRaw)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
    // 200 samples, so the 99th percentile does not simply fall on the slowest one.
    benchmark::RegisterBenchmark("loyalty_search_keystroke", searchKeystroke)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("loyalty_search_keystroke_raw", searchKeystrokeRaw)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Microseconds to milliseconds. A benchmark that was filtered out has no samples and gives 0,
    // and the ratio is then printed as 0.0 if the raw side is the one without samples.
    const double tab = median(s_tab) / 1000;
    const double tabRaw = median(s_tabRaw) / 1000;
    std::printf("RESULT loyalty_members_tab ours=%.2fms raw=%.2fms ratio=%.1f\n", tab, tabRaw,
                tabRaw > 0 ? tab / tabRaw : 0.0);
    // Takes the slow end instead of the median, so the costlier texts decide the figure.
    const double key = p99(s_keystroke) / 1000;
    const double keyRaw = p99(s_keystrokeRaw) / 1000;
    std::printf("RESULT loyalty_search_keystroke_p99 ours=%.2fms raw=%.2fms ratio=%.1f\n", key, keyRaw,
                keyRaw > 0 ? key / keyRaw : 0.0);
    return 0;
}
