/*
 * Shares PDF bytes through the three forms of LocalShareService: into a fixed folder, into a
 * folder picked in a chooser, and through an opener that receives the file's URL. Tests await the
 * returned task for its true or false result and then read the file back from disk. A fake chooser
 * controls when the folder answer arrives, including never. The last tests check that neither a
 * file name nor an existing link can lead a write out of the folder.
 */
#include "services/share/local_share_service.h"

#include "support/await_task.h"
#include "support/temp_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QByteArray s_pdf("%PDF-1.4\n\x00\xff binary\n%%EOF", 26);

// Gives an empty array when the file cannot be opened, so a missing file shows up as a mismatch
// with the non-empty s_pdf.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stands in for the folder screen; answers at once or when told.
class FakeChooser final : public ShareFolderChooser {
public:
    // With answerAtOnce the signal fires inside open(), before it returns. The service must
    // therefore be listening before it calls open(), or the answer would be lost and the share
    // would never finish.
    void open(const QString &subject) override
    {
        subjects.append(subject);
        if (answerAtOnce)
            emit folderChosen(answer);
    }

    bool answerAtOnce = true;
    // Left unset, it emits an empty folder, which stands for a cancelled choice.
    QString answer;
    QStringList subjects;
};

class LocalShareServiceTest : public TempFolderFixture {
protected:
    // Uses EXPECT because the ASSERT macros return without a value and so cannot be used in a
    // function that returns one.
    QString makeFolder(const QString &name)
    {
        const QString folder = path(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }
};

TEST_F(LocalShareServiceTest, WritesIntoTheSetFolder)
{
    // The folder is not created here, so the service has to create it along with its parent
    // exports.
    const QString folder = path(QStringLiteral("exports/receipts"));
    auto service = LocalShareService::toFolder(folder);

    EXPECT_TRUE(awaitTask(
        service->sharePdf(s_pdf, QStringLiteral("receipt 42.pdf"), QStringLiteral("Receipt"))));
    EXPECT_EQ(readFile(folder + QStringLiteral("/receipt 42.pdf")), s_pdf);
}

TEST_F(LocalShareServiceTest, WritesIntoTheChosenFolderAfterAskingWithTheSubject)
{
    FakeChooser chooser;
    chooser.answer = makeFolder(QStringLiteral("picked"));
    auto service = LocalShareService::toChosenFolder(&chooser);

    EXPECT_TRUE(
        awaitTask(service->sharePdf(s_pdf, QStringLiteral("r.pdf"), QStringLiteral("Receipt 42"))));
    // Comparing the whole list also proves that the chooser was opened exactly once.
    EXPECT_EQ(chooser.subjects, QStringList{QStringLiteral("Receipt 42")});
    EXPECT_EQ(readFile(chooser.answer + QStringLiteral("/r.pdf")), s_pdf);
}

// The share waits for the screen while the loop runs on.
TEST_F(LocalShareServiceTest, AnAnswerGivenLaterIsAwaited)
{
    FakeChooser chooser;
    chooser.answerAtOnce = false;
    const QString folder = makeFolder(QStringLiteral("later"));
    auto service = LocalShareService::toChosenFolder(&chooser);

    auto share = service->sharePdf(s_pdf, QStringLiteral("r.pdf"), QStringLiteral("R"));
    // The task must still be suspended here, with the chooser already asked once. Otherwise the
    // later answer would prove nothing.
    ASSERT_FALSE(share.isReady());
    ASSERT_EQ(chooser.subjects.size(), 1);
    // Queued, so the signal is not emitted here but when awaitTask runs the event loop.
    QMetaObject::invokeMethod(
        &chooser, [&chooser, folder] { emit chooser.folderChosen(folder); }, Qt::QueuedConnection);
    EXPECT_TRUE(awaitTask(std::move(share)));
    EXPECT_EQ(readFile(folder + QStringLiteral("/r.pdf")), s_pdf);
}

TEST_F(LocalShareServiceTest, ACancelledOrClosedChooserSharesNothing)
{
    // No answer is set, so this chooser reports an empty folder as soon as it is opened.
    FakeChooser cancelling;
    auto service = LocalShareService::toChosenFolder(&cancelling);
    EXPECT_FALSE(awaitTask(service->sharePdf(s_pdf, QStringLiteral("r.pdf"), QString())));

    // Held by pointer so that it can be destroyed while the share is still waiting for it.
    auto closing = std::make_unique<FakeChooser>();
    closing->answerAtOnce = false;
    auto closed = LocalShareService::toChosenFolder(closing.get());
    auto share = closed->sharePdf(s_pdf, QStringLiteral("r.pdf"), QString());
    // No folderChosen will ever come now. The share has to notice the destroyed chooser and end
    // with false instead of waiting forever.
    closing.reset();
    EXPECT_FALSE(awaitTask(std::move(share)));
}

TEST_F(LocalShareServiceTest, OpensTheFileFromTheShareFolderAndAnswersWhatTheOpenerSays)
{
    // The file is written whatever the opener returns; only the result of the share follows it.
    // The second pass also finds r.pdf from the first one already in place.
    for (const bool opened : {true, false}) {
        QList<QUrl> calls;
        auto service = LocalShareService::openWith([&calls, opened](const QUrl &url) {
            calls.append(url);
            return opened;
        });
        EXPECT_EQ(awaitTask(service->sharePdf(s_pdf, QStringLiteral("r.pdf"), QString())), opened);
        const QString expected = LocalShareService::shareFolder() + QStringLiteral("/r.pdf");
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls.first(), QUrl::fromLocalFile(expected));
        EXPECT_TRUE(expected.startsWith(localAppData()));
        EXPECT_EQ(readFile(expected), s_pdf);
    }
}

TEST_F(LocalShareServiceTest, NamesThatLeaveTheFolderAreRefused)
{
    // Nested one level down so that a write to ../x.pdf would land in out/, still inside the
    // test's own folder, where it can be checked.
    const QString folder = makeFolder(QStringLiteral("out/inner"));
    // Covers parent steps, the bare dot names, an empty name, a subfolder, an absolute path, a
    // backslash as separator and a control character.
    const QStringList names = {
        QStringLiteral("../x.pdf"),  QStringLiteral(".."),      QStringLiteral("."),
        QStringLiteral(""),          QStringLiteral("a/b.pdf"), QStringLiteral("/tmp/x.pdf"),
        QStringLiteral("..\\x.pdf"), QStringLiteral("x.pdf\n"),
    };
    // Counts over all names: a refused name must not reach the opener either.
    int opened = 0;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(
            awaitTask(LocalShareService::toFolder(folder)->sharePdf(s_pdf, name, QString())));
        EXPECT_FALSE(awaitTask(LocalShareService::openWith([&opened](const QUrl &) {
                                   ++opened;
                                   return true;
                               })->sharePdf(s_pdf, name, QString())));
    }
    EXPECT_EQ(opened, 0);
    // These look above the target folders, where ../x.pdf could have landed, and the last check
    // shows that nothing was written inside the folder.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out/x.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(localAppData() + QStringLiteral("/x.pdf")));
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// A link already in the folder could point anywhere; it is not written through.
TEST_F(LocalShareServiceTest, ALinkInTheFolderIsNotWrittenThrough)
{
    const QString folder = makeFolder(QStringLiteral("out/inner"));
    // The target does not exist, so an existence check that follows the link would call the name
    // free. A write through the link would create victim.pdf, which the last check looks for.
    ASSERT_TRUE(
        QFile::link(path(QStringLiteral("out/victim.pdf")), folder + QStringLiteral("/link.pdf")));

    EXPECT_FALSE(awaitTask(LocalShareService::toFolder(folder)->sharePdf(
        s_pdf, QStringLiteral("link.pdf"), QString())));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out/victim.pdf"))));
}

} // namespace
