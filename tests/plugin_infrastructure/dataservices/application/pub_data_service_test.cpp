/*
 * Checks the calls that list a department's terminals, find those free for a device, bind a device
 * to one, and fetch departments and display images. The fixture seeds the simulator and names a
 * server node that does not answer, so success means the cloud was asked directly. Small helpers
 * make a call, check that it succeeded and reduce the answer to terminal names. Tests then compare
 * those names, and often the simulator's request log as well, before and after a change.
 */
#include "dataservices/application/pub_data_service.h"

#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// A terminal without an ID becomes an empty string instead of being skipped, so the result has as
// many entries as the input.
QStringList machineIDs(const QList<MachineBrief> &machines)
{
    QStringList ids;
    for (const MachineBrief &machine : machines)
        ids.append(machine.machineID.value_or(QString()));
    return ids;
}

// A server-node client whose node does not answer: every call of these
// services must still reach the cloud.
class PubDataServiceTest : public CloudSimFixture {
protected:
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        // The seed brings more than products: the tests below rely on departments D001 and D002
        // and on their terminals being there after this call.
        sim().resetProducts(1);
        useDepartment(QStringLiteral("D001"));
        m_options->providerType = ProviderTypes::remote;
        m_options->deviceSettings.connectToServerNode = true;
        m_options->serverNodeAddress = QStringLiteral("https://127.0.0.1:9");
    }

    // The requests the simulator served below "/api/" + prefix, with their bodies.
    QList<std::pair<QString, Json>> requestsTo(const QString &prefix)
    {
        QList<std::pair<QString, Json>> requests;
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests"))) {
            const QString path = PosJson::toQString(entry.at("path"));
            if (!path.startsWith(QStringLiteral("/api/") + prefix))
                continue;
            const QString body = PosJson::toQString(entry.at("body"));
            // A request without a body gets a null Json, because empty text is not valid JSON and
            // could not be parsed.
            requests.append({path, body.isEmpty() ? Json() : PosJson::parse(body.toUtf8())});
        }
        return requests;
    }

    // Fetches one page and checks that itemCount agrees with the records delivered. It uses EXPECT
    // because ASSERT needs a function returning void. After a failure the list may be empty, so
    // callers check its size before they index it.
    QList<MachineBrief> machinePage(const QString &dept, bool serverNodes = false)
    {
        MachineQuery query;
        query.deptCode = dept;
        query.asServerNode = serverNodes;
        const auto page = awaitTask(m_service.cloudListPagerMachine(query));
        EXPECT_TRUE(page.isSuccess()) << page.message.toStdString();
        if (!page.data)
            return {};
        EXPECT_EQ(page.data->itemCount,
                  page.data->recordList.value_or(QList<MachineBrief>()).size());
        return page.data->recordList.value_or(QList<MachineBrief>());
    }

    // The terminals of D001 that the given device may take.
    QStringList freeFor(const QString &device)
    {
        const auto free =
            awaitTask(m_service.cloudListNotUseAllMachine(QStringLiteral("D001"), device));
        EXPECT_TRUE(free.isSuccess()) << free.message.toStdString();
        return machineIDs(free.data.value_or(QList<MachineBrief>()));
    }

    PubDataService m_service;
};

TEST_F(PubDataServiceTest, MachinePageListsTheDepartmentsTerminalsOrOnlyItsServerNodes)
{
    // Terminal names are unique only within a department: POS-01 exists in D001 and in D002, so
    // the third case would show a mixed-up department only by a wrong count.
    const struct {
        const char *name;
        const char *dept;
        bool serverNodes;
        QStringList machines;
    } cases[] = {
        {"every terminal", "D001", false, {"POS-01", "POS-02"}},
        {"server nodes", "D001", true, {"POS-01"}},
        {"another department", "D002", false, {"POS-01"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(machineIDs(machinePage(QString::fromLatin1(c.dept), c.serverNodes)), c.machines)
            << c.name;

    // The whole department in one page, whatever the query held.
    const auto requests = requestsTo(QStringLiteral("machine/"));
    // One request for each case, counted before the next call of machinePage adds a fourth. Entry
    // 1 belongs to the "server nodes" case, hence asServerNode true in the body below.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[1].first, QStringLiteral("/api/machine/query-pager"));
    EXPECT_EQ(PosJson::dump(requests[1].second),
              R"({"deptCode":"D001","deviceID":null,"deviceType":1,"asServerNode":true,)"
              R"("pageIndex":1,"pageItems":10000})");

    const QList<MachineBrief> city = machinePage(QStringLiteral("D001"));
    ASSERT_EQ(city.size(), 2);
    EXPECT_TRUE(city[0].asServerNode);
    EXPECT_EQ(city[0].deviceID, QStringLiteral("DEMO-DEVICE-01"));
    EXPECT_EQ(city[0].machinePort, 19527);
    EXPECT_FALSE(city[1].asServerNode);
    // POS-02 is the node's client: it names POS-01 as its server node and has no device of its own
    // yet, which the binding test relies on.
    EXPECT_TRUE(city[1].connectToServerNode);
    EXPECT_EQ(city[1].serverNodeMachineID, QStringLiteral("POS-01"));
    EXPECT_FALSE(city[1].deviceID.has_value());
}

TEST_F(PubDataServiceTest, MachinePageWithoutDepartmentIsRefusedBeforeAnyRequest)
{
    // An unset department and one set to an empty string are refused alike. Checking only
    // has_value() would let the second through to the cloud.
    for (const std::optional<QString> &dept :
         {std::optional<QString>(), std::optional(QString())}) {
        MachineQuery query;
        query.deptCode = dept;
        const auto page = awaitTask(m_service.cloudListPagerMachine(query));
        EXPECT_EQ(page.code, QStringLiteral("1001"));
        EXPECT_EQ(page.message, QStringLiteral("Exception: deptCode can not be empty"));
        EXPECT_FALSE(page.data.has_value());
    }
    EXPECT_TRUE(requestsTo(QStringLiteral("machine/")).isEmpty());
}

TEST_F(PubDataServiceTest, BoundDeviceShowsOnTheNextPageAndLeavesTheFreeList)
{
    // POS-01 is bound to the node's device; POS-02 to none.
    EXPECT_EQ(freeFor(QStringLiteral("DEV-NEW")), QStringList{QStringLiteral("POS-02")});
    // A device is offered the unbound terminals and also the one it already holds. That is why the
    // node's device sees POS-01 and a new device does not.
    EXPECT_EQ(freeFor(QStringLiteral("DEMO-DEVICE-01")),
              (QStringList{QStringLiteral("POS-01"), QStringLiteral("POS-02")}));
    EXPECT_EQ(requestsTo(QStringLiteral("machine/")).first().first,
              QStringLiteral("/api/machine/available-machines/query-list"));

    // Entry 1 of the page is POS-02, the unbound terminal. The whole record is sent back with the
    // device filled in, so its other fields, such as connectToServerNode, must survive the round
    // trip.
    MachineBrief chosen = machinePage(QStringLiteral("D001")).at(1);
    chosen.deviceID = QStringLiteral("DEV-NEW");
    // A made-up stamp that the cloud has to replace. If it came back unchanged, the answer would
    // merely echo the request.
    chosen.updateAt = QStringLiteral("2024-03-01T09:00:00.000Z");
    const auto bound = awaitTask(m_service.cloudRegisterMachine(chosen));
    ASSERT_TRUE(bound.hasSuccessData()) << bound.message.toStdString();
    EXPECT_EQ(bound.data->machineID, QStringLiteral("POS-02"));
    EXPECT_EQ(bound.data->deviceID, QStringLiteral("DEV-NEW"));
    EXPECT_TRUE(bound.data->connectToServerNode);
    // Stamped by the cloud when stored.
    EXPECT_NE(bound.data->updateAt.value_or(QString()), chosen.updateAt);
    EXPECT_FALSE(bound.data->updateAt.value_or(QString()).isEmpty());

    const QList<MachineBrief> next = machinePage(QStringLiteral("D001"));
    ASSERT_EQ(machineIDs(next), (QStringList{QStringLiteral("POS-01"), QStringLiteral("POS-02")}));
    EXPECT_EQ(next[1].deviceID, QStringLiteral("DEV-NEW"));
    EXPECT_EQ(next[1].updateAt, bound.data->updateAt);
    // Both terminals are bound now, so a third device is offered nothing, while DEV-NEW still sees
    // the terminal it holds.
    EXPECT_TRUE(freeFor(QStringLiteral("DEV-OTHER")).isEmpty());
    EXPECT_EQ(freeFor(QStringLiteral("DEV-NEW")), QStringList{QStringLiteral("POS-02")});

    // The cloud's refusal comes back as it is.
    const auto refused = awaitTask(m_service.cloudRegisterMachine(MachineBrief()));
    EXPECT_EQ(refused.code, QStringLiteral("1001"));
    EXPECT_EQ(refused.message, QStringLiteral("The bind needs \"machineID\" and \"deptCode\"."));
}

TEST_F(PubDataServiceTest, ListsTheMerchantsDepartmentsAndTheDisplaysImages)
{
    const auto depts = awaitTask(m_service.cloudListAllDeptsForPub());
    ASSERT_TRUE(depts.hasSuccessData()) << depts.message.toStdString();
    QStringList names;
    for (const DeptBrief &dept : *depts.data)
        names.append(dept.deptCode.value_or(QString()) + QLatin1Char(' ') +
                     dept.deptName.value_or(QString()));
    EXPECT_EQ(names, (QStringList{QStringLiteral("D001 Demo Shop City"),
                                  QStringLiteral("D002 Demo Shop Harbour")}));

    const auto images = awaitTask(m_service.cloudListImages());
    ASSERT_TRUE(images.hasSuccessData()) << images.message.toStdString();
    ASSERT_EQ(images.data->size(), 2);
    EXPECT_EQ(images.data->at(0).metaId, QStringLiteral("cds-welcome.png"));
    EXPECT_EQ(images.data->at(1).metaId, QStringLiteral("cds-offers.png"));
    // The type is checked before the value is read, since metaType can hold something other than
    // an integer.
    ASSERT_TRUE(images.data->at(0).metaType.has_value());
    EXPECT_TRUE(images.data->at(0).metaType->isInteger());
    EXPECT_EQ(images.data->at(0).metaType->integer(), 1);

    // The empty prefix matches each path below "/api/", so the count of two also shows that
    // neither call made a further request.
    const auto requests = requestsTo(QString());
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].first, QStringLiteral("/api/pub/all-org-depts"));
    EXPECT_EQ(requests[1].first, QStringLiteral("/api/customfile-relation/tag/CdsScreen/images"));
}

TEST_F(PubDataServiceTest, RepliesThatCannotBeReadAnswer1001)
{
    using Outcome = std::pair<QString, QString>;
    // The calls return answers with different data types. Cutting them down to code and message
    // gives them one type, so that a single table can hold them.
    const auto outcome = [](const auto &answer) { return Outcome{answer.code, answer.message}; };
    MachineQuery query;
    query.deptCode = QStringLiteral("D001");
    // A wrongKind fault names the field whose value gets the wrong type. The last column is text
    // the message must contain; an empty one is contained in any string, so those cases only
    // require that there is some message.
    const struct {
        const char *path;
        Json fault;
        std::function<Outcome()> call;
        const char *message;
    } cases[] = {
        {"machine/query-pager",
         {{"effect", "notJson"}},
         [&] { return outcome(awaitTask(m_service.cloudListPagerMachine(query))); },
         ""},
        {"machine/available-machines/query-list",
         {{"effect", "wrongKind"}, {"field", "machinePort"}},
         [&] {
             return outcome(
                 awaitTask(m_service.cloudListNotUseAllMachine(QStringLiteral("D001"), QString())));
         },
         ""},
        {"machine/bind",
         {{"effect", "cutShort"}},
         [&] {
             // Fetching the terminal is a request to the pager path, which the first case had
             // spoiled. The call works only because that fault does not outlast its own case.
             // value(0) gives an empty record if the page has none.
             return outcome(awaitTask(
                 m_service.cloudRegisterMachine(machinePage(QStringLiteral("D001")).value(0))));
         },
         ""},
        {"pub/all-org-depts",
         {{"effect", "wrongKind"}, {"field", "deptName"}},
         [&] { return outcome(awaitTask(m_service.cloudListAllDeptsForPub())); },
         "DeptBrief"},
        {"customfile-relation/tag/CdsScreen/images",
         {{"effect", "wrongKind"}, {"field", "metaId"}},
         [&] { return outcome(awaitTask(m_service.cloudListImages())); },
         "ImageInfoEntity"},
    };
    for (const auto &c : cases) {
        Json fault = c.fault;
        // The path is added here so that each row of the table states it once, for the fault as
        // well as for the failure texts.
        fault["path"] = c.path;
        sim().admin("POST", QStringLiteral("faults"), fault);
        Outcome answer;
        // An unreadable reply has to arrive as an answer; an exception out of the service would
        // end the test here.
        ASSERT_NO_THROW(answer = c.call()) << c.path;
        EXPECT_EQ(answer.first, QStringLiteral("1001")) << c.path;
        EXPECT_FALSE(answer.second.isEmpty()) << c.path;
        EXPECT_TRUE(answer.second.contains(QLatin1String(c.message)))
            << c.path << ": " << answer.second.toStdString();
    }
}

} // namespace
