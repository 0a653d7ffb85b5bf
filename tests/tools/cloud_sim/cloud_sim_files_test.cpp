/*
 * Checks the simulator's file store over real HTTP. Bytes go in through the admin route with
 * put(), and fetch() reads them back from the public route as a Fetched that holds the status,
 * type, body and network error. The other cases cover the pictures that come with the demo data
 * and replies cut off by an injected fault. Names must match between put() and fileUrl(), since
 * both append the name to their own path prefix as it stands.
 */
#include "cloud_sim_test_support.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcorosignal.h>

#include <map>

namespace {

struct Fetched {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// A plain GET, as a browser or the terminal's image cache makes it: no
// token, no merchant headers.
Fetched fetch(const QString &url)
{
    // The coroutine takes the URL by value, so its frame owns a copy that survives the suspension
    // below.
    auto task = [](QString url) -> QCoro::Task<Fetched> {
        QNetworkAccessManager manager;
        // The manager is the reply's Qt parent. Declared later, the reply is destroyed first and
        // leaves its parent before the manager deletes its children.
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(url))));
        // finished is emitted once, so waiting for it after the reply has already ended would
        // never resume.
        if (!reply->isFinished())
            co_await qCoro(reply.get(), &QNetworkReply::finished);
        Fetched fetched;
        // Without an HTTP status the attribute is an invalid QVariant, and toInt() turns that into
        // 0.
        fetched.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        fetched.contentType = reply->rawHeader("Content-Type");
        fetched.body = reply->readAll();
        fetched.error = reply->error();
        co_return fetched;
    };
    return awaitTask(task(url));
}

class CloudSimFilesTest : public CloudSimFixture {
protected:
    void put(const QString &name, const QByteArray &bytes, const QByteArray &contentType)
    {
        const auto reply = sim().request("PUT", QStringLiteral("/admin/files/") + name, bytes,
                                         {{"Content-Type", contentType}});
        // A failed ASSERT only leaves this helper; the calling test goes on.
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    }

    QString fileUrl(const QString &name)
    {
        return sim().baseUrl() + QStringLiteral("/files/") + name;
    }
};

TEST_F(CloudSimFilesTest, AFileIsServedWithItsBytesAndTypeUntilRemovedOrReset)
{
    // The length is explicit because the data holds zero bytes: 6 for the signature, 7 for the
    // escapes and 1 for the semicolon make 14. Without it the array would end at the first zero,
    // after 7 bytes.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
    put(QStringLiteral("dept/D001/logo.gif"), gif, "image/gif");
    put(QStringLiteral("note.txt"), "plain", "text/plain");

    const Fetched logo = fetch(fileUrl(QStringLiteral("dept/D001/logo.gif")));
    EXPECT_EQ(logo.status, 200);
    EXPECT_EQ(logo.contentType, "image/gif");
    EXPECT_EQ(logo.body, gif);
    EXPECT_EQ(fetch(fileUrl(QStringLiteral("note.txt"))).contentType, "text/plain");
    // The whole path is the key, so the same file name under another department finds nothing.
    EXPECT_EQ(fetch(fileUrl(QStringLiteral("dept/D002/logo.gif"))).status, 404);
    EXPECT_EQ(fetch(sim().baseUrl() + QStringLiteral("/api/files/note.txt")).status, 401);

    sim().admin("DELETE", QStringLiteral("files/note.txt"));
    EXPECT_EQ(fetch(fileUrl(QStringLiteral("note.txt"))).status, 404);
    // The logo was not deleted above, so its 404 can only come from the reset.
    sim().resetEmpty();
    EXPECT_EQ(fetch(fileUrl(QStringLiteral("dept/D001/logo.gif"))).status, 404);
}

TEST_F(CloudSimFilesTest, ADemoProductPictureIsAPngOfItsOwnAndTheSamplesHaveNone)
{
    sim().resetDemo();
    std::map<QString, Json> products;
    // A missing imagePathUrl is stored as null, so the checks below accept both an absent field
    // and a null one.
    for (const Json &row : sim().admin("GET", QStringLiteral("rows/material-infos")))
        products[PosJson::toQString(row.at("materialCode"))] = row.value("imagePathUrl", Json());
    // The samples a cashier rings up first stay without a picture.
    EXPECT_TRUE(products.at(QStringLiteral("P000012")).is_null());
    EXPECT_TRUE(products.at(QStringLiteral("P000002")).is_null());
    ASSERT_EQ(products.at(QStringLiteral("P000003")), fileUrl(QStringLiteral("products/P000003.png")).toStdString());
    ASSERT_EQ(products.at(QStringLiteral("P000006")), fileUrl(QStringLiteral("products/P000006.png")).toStdString());

    const Fetched first = fetch(fileUrl(QStringLiteral("products/P000003.png")));
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.contentType, "image/png");
    EXPECT_EQ(QImage::fromData(first.body).size(), QSize(320, 320));
    // The same code must give the same bytes on each request, while another code gives a different
    // picture.
    EXPECT_EQ(fetch(fileUrl(QStringLiteral("products/P000003.png"))).body, first.body);
    EXPECT_NE(fetch(fileUrl(QStringLiteral("products/P000006.png"))).body, first.body);
    // A nested path, an empty code and a foreign extension are all refused, though P000003 itself
    // exists.
    EXPECT_EQ(fetch(fileUrl(QStringLiteral("products/x/P000003.png"))).status, 404);
    EXPECT_EQ(fetch(fileUrl(QStringLiteral("products/.png"))).status, 404);
    EXPECT_EQ(fetch(fileUrl(QStringLiteral("products/P000003.gif"))).status, 404);
}

TEST_F(CloudSimFilesTest, ACutConnectionEndsTheReplyMidBodyInsideAndOutsideTheApi)
{
    put(QStringLiteral("big.bin"), QByteArray(4096, 'b'), "application/octet-stream");
    sim().admin("POST", QStringLiteral("rows/all-org-depts"), Json{{"deptCode", "D001"}});
    useDepartment(QStringLiteral("D001"));
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "/files/big.bin"}, {"effect", "cutConnection"}});
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "datasync/material-infos/query-list"}, {"effect", "cutConnection"}});

    const Fetched cut = fetch(fileUrl(QStringLiteral("big.bin")));
    EXPECT_EQ(cut.error, QNetworkReply::RemoteHostClosedError);
    // The bound is strict but has no lower limit: how many bytes arrive before the cut is left
    // open.
    EXPECT_LT(cut.body.size(), 4096);
    const auto pull = listThroughClient(QStringLiteral("datasync/material-infos"), Json::object());
    // The client still returns a response after a cut, with this code in place of the success code
    // 1000.
    EXPECT_EQ(pull.code, QStringLiteral("10001"));

    // Each rule struck once; the next requests are answered whole.
    EXPECT_EQ(fetch(fileUrl(QStringLiteral("big.bin"))).body.size(), 4096);
    EXPECT_EQ(listThroughClient(QStringLiteral("datasync/material-infos"), Json::object()).code,
              QStringLiteral("1000"));
}

} // namespace
