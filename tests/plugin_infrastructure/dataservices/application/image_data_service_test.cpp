#include "dataservices/application/image_data_service.h"

#include "common/app_folders.h"
#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/event_loop_wait.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>

namespace {

// One-pixel black and white columns: a smooth reduction greys them, a plain
// one keeps black or white.
QImage stripes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            image.setPixel(x, y, x % 2 ? 0xFFFFFFFF : 0xFF000000);
    return image;
}

QByteArray encoded(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return encoded(image);
}

class ImageDataServiceTest : public CloudSimFixture {
protected:
    // Puts the bytes at "/files/<name>" of the simulator; gives their address.
    QString serve(const QString &name, const QByteArray &bytes,
                  const QByteArray &contentType = "image/png")
    {
        const auto reply = sim().request("PUT", QStringLiteral("/admin/files/") + name, bytes,
                                         {{"Content-Type", contentType}});
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return address(name);
    }

    QString address(const QString &name)
    {
        return sim().baseUrl() + QStringLiteral("/files/") + name;
    }

    // How often the simulator was asked for the file.
    int fetches(const QString &name)
    {
        int count = 0;
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")) == QStringLiteral("/files/") + name)
                ++count;
        return count;
    }

    static QStringList cachedFiles()
    {
        return QDir(ImageDataService::imageDirectory()).entryList(QDir::Files | QDir::Hidden);
    }

    static bool cached(const QString &url)
    {
        return QFileInfo::exists(ImageDataService::cacheFilePath(url));
    }

    ImageDataService m_images;
};

TEST_F(ImageDataServiceTest, FirstLocalReadStartsTheDownloadAndTheNextGivesTheFittedImage)
{
    struct Case {
        const char *name;
        int width, height;
        int fittedWidth, fittedHeight;
    };
    const Case cases[] = {
        {"wide.png", 600, 200, 300, 100},
        {"tall.png", 100, 400, 50, 200},
        {"exact.png", 300, 200, 300, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString url = serve(QString::fromLatin1(c.name), encoded(stripes(c.width, c.height)));

        EXPECT_TRUE(awaitTask(m_images.getLocalImage(url)).isNull());
        ASSERT_TRUE(spinUntil([&] { return cached(url); }));

        const QImage image = awaitTask(m_images.getLocalImage(url));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(c.fittedWidth, c.fittedHeight));
        if (c.width != c.fittedWidth) {
            const int grey = qGray(image.pixel(image.width() / 2, image.height() / 2));
            EXPECT_GT(grey, 40);
            EXPECT_LT(grey, 215);
        }
        EXPECT_EQ(awaitTask(m_images.getImageLocalPath(url)), ImageDataService::cacheFilePath(url));
        EXPECT_EQ(fetches(QString::fromLatin1(c.name)), 1);
    }
}

TEST_F(ImageDataServiceTest, NothingUsableLeavesNoFile)
{
    const QByteArray large = encoded(stripes(800, 600));
    ASSERT_GT(large.size(), 1000);
    serve(QStringLiteral("page.png"), "<html><body>Not found</body></html>", "text/html");
    serve(QStringLiteral("cut.png"), large);
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "GET"},
                     {"path", "/files/cut.png"},
                     {"effect", "cutConnection"},
                     {"count", 0}});

    struct Case {
        const char *name;
        bool bodyArrives;
    };
    const Case cases[] = {
        {"missing.png", false}, // 404
        {"page.png", true},     // 200, but no image
        {"cut.png", false},     // half the promised body, then the connection closes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString url = address(name);

        EXPECT_EQ(awaitTask(m_images.getNetWorkImageByte(url)).has_value(), c.bodyArrives);
        EXPECT_TRUE(awaitTask(m_images.getNetWorkImage(url)).isNull());
        awaitTask(m_images.downloadImage(url));

        EXPECT_EQ(fetches(name), 3);
        EXPECT_FALSE(cached(url));
        EXPECT_EQ(awaitTask(m_images.getImageLocalPath(url)), QString());
    }
    // The simulator answers in full once the fault is gone.
    sim().admin("DELETE", QStringLiteral("faults"));
    awaitTask(m_images.downloadImage(address(QStringLiteral("cut.png"))));
    EXPECT_TRUE(cached(address(QStringLiteral("cut.png"))));
    EXPECT_EQ(cachedFiles().size(), 1);
}

TEST_F(ImageDataServiceTest, GivenBytesAreStoredOnlyWhenTheyDecodeAsAnImage)
{
    const QString logo = address(QStringLiteral("given/logo.png"));
    const QString page = address(QStringLiteral("given/page.png"));
    const QByteArray bytes = filled(40, 20, 0xFF00FF00);

    awaitTask(m_images.downloadImage(logo, bytes));
    awaitTask(m_images.downloadImage(page, QByteArray("<html>error</html>")));

    EXPECT_FALSE(cached(page));
    QFile file(ImageDataService::cacheFilePath(logo));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    EXPECT_EQ(fetches(QStringLiteral("given/logo.png")), 0);
    EXPECT_EQ(fetches(QStringLiteral("given/page.png")), 0);
}

TEST_F(ImageDataServiceTest, SameFileNameUnderTwoPathsMakesTwoFiles)
{
    const QString red = serve(QStringLiteral("a/logo.png"), filled(40, 20, 0xFFFF0000));
    const QString blue = serve(QStringLiteral("b/logo.png"), filled(20, 40, 0xFF0000FF));

    awaitTask(m_images.downloadImage(red));
    awaitTask(m_images.downloadImage(blue));

    EXPECT_THAT(cachedFiles(), ::testing::UnorderedElementsAre(
                                   QFileInfo(ImageDataService::cacheFilePath(red)).fileName(),
                                   QFileInfo(ImageDataService::cacheFilePath(blue)).fileName()));
    const QImage redImage = awaitTask(m_images.getLocalImage(red));
    const QImage blueImage = awaitTask(m_images.getLocalImage(blue));
    EXPECT_EQ(redImage.size(), QSize(300, 150));
    EXPECT_EQ(blueImage.size(), QSize(100, 200));
    EXPECT_EQ(redImage.pixel(10, 10), 0xFFFF0000);
    EXPECT_EQ(blueImage.pixel(10, 10), 0xFF0000FF);
}

TEST_F(ImageDataServiceTest, EncodedParentSegmentsWriteOnlyInsideTheFolder)
{
    const QString name = QStringLiteral("..%2F..%2Fx");
    const QString url = serve(name, filled(30, 20, 0xFF123456));

    awaitTask(m_images.downloadImage(url));

    // Decoded, the address's last segment climbs out of the folder.
    ASSERT_EQ(fetches(QStringLiteral("../../x")), 1);
    const QString path = awaitTask(m_images.getImageLocalPath(url));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).absolutePath(),
              QDir(ImageDataService::imageDirectory()).absolutePath());
    EXPECT_EQ(cachedFiles(), QStringList{QFileInfo(path).fileName()});
    const QString documents = AppFolders::documents();
    for (const QString &outside :
         {QDir(ImageDataService::imageDirectory()).filePath(QStringLiteral("../x")),
          QDir(documents).filePath(QStringLiteral("x")), root() + QStringLiteral("/x")})
        EXPECT_FALSE(QFileInfo::exists(outside)) << outside.toStdString();
}

TEST_F(ImageDataServiceTest, OnlyWebAddressesAreFetched)
{
    const QByteArray bytes = filled(30, 20, 0xFF00FF00);
    QFile local(path(QStringLiteral("local.png")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write(bytes);
    local.close();
    serve(QStringLiteral("logo.png"), bytes);

    const QString addresses[] = {
        QUrl::fromLocalFile(local.fileName()).toString(),
        QStringLiteral("ftp://127.0.0.1:%1/files/logo.png").arg(sim().port()),
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64()),
    };
    for (const QString &url : addresses) {
        SCOPED_TRACE(url.left(40).toStdString());
        EXPECT_FALSE(awaitTask(m_images.getNetWorkImageByte(url)).has_value());
        EXPECT_TRUE(awaitTask(m_images.getNetWorkImage(url)).isNull());
        awaitTask(m_images.downloadImage(url));
        EXPECT_TRUE(awaitTask(m_images.getLocalImage(url)).isNull());
        EXPECT_FALSE(cached(url));
    }
    EXPECT_THAT(cachedFiles(), ::testing::IsEmpty());
    EXPECT_EQ(fetches(QStringLiteral("logo.png")), 0);
}

TEST_F(ImageDataServiceTest, CachedAddressNeverTouchesTheNetworkAgain)
{
    const QString url = serve(QStringLiteral("logo.png"), filled(60, 20, 0xFFFF0000));
    awaitTask(m_images.downloadImage(url));
    ASSERT_TRUE(cached(url));
    ASSERT_EQ(fetches(QStringLiteral("logo.png")), 1);
    // The file is gone from the cloud: only the cache can still give it.
    sim().admin("DELETE", QStringLiteral("files/logo.png"));

    awaitTask(m_images.downloadImage(url));
    awaitTask(m_images.downloadImage(url, filled(10, 10, 0xFF0000FF)));
    const QImage image = awaitTask(m_images.getLocalImage(url));
    EXPECT_FALSE(awaitTask(m_images.getImageLocalPath(url)).isEmpty());

    EXPECT_EQ(image.size(), QSize(300, 100));
    EXPECT_EQ(image.pixel(5, 5), 0xFFFF0000);
    EXPECT_EQ(fetches(QStringLiteral("logo.png")), 1);
}

TEST_F(ImageDataServiceTest, CacheFilesLieInTheDataFolderUnderDigestNames)
{
    m_options->dbAndFileSettings.fileFolder = QStringLiteral("shopdata");
    const QString folder = QDir(AppFolders::documents()).filePath(QStringLiteral("shopdata/image"));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(awaitTask(m_images.createImageDirectory()), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());

    struct Case {
        const char *url;
        const char *extension;
    };
    const Case cases[] = {
        {"https://cdn.example/dept/logo.PNG", ".png"},
        {"https://cdn.example/dept/photo.jpeg?v=2", ".jpeg"},
        {"http://cdn.example/dept/anim.gif#top", ".gif"},
        {"https://cdn.example/dept/logo.svg", ""},
        {"https://cdn.example/dept/logo.png/", ""},
        {"https://cdn.example/dept/logo", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const QString digest = QString::fromLatin1(
            QCryptographicHash::hash(QByteArray(c.url), QCryptographicHash::Sha256).toHex());
        EXPECT_EQ(ImageDataService::cacheFilePath(QString::fromLatin1(c.url)),
                  folder + QLatin1Char('/') + digest + QString::fromLatin1(c.extension));
        EXPECT_EQ(awaitTask(m_images.getImageLocalPath(QString::fromLatin1(c.url))), QString());
    }
}

} // namespace
