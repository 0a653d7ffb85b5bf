/*
 * Shares a PDF by writing it into a folder. The three factories fix how: into a set folder, into
 * one the user picks, or into the per-user share folder followed by an opener. sharePdf then
 * checks the file name, settles the folder, builds a path that stays inside it, writes the bytes
 * and, if there is an opener, lets it decide the result. Each step that fails ends the share with
 * false.
 */
#include "local_share_service.h"

#include "common/app_folders.h"
#include "common/logging/log_util.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QSaveFile>

#include <qcoro/qcorofuture.h>

namespace {

// A bare file name: no folder part, nothing that climbs out of the folder.
bool isPlainFileName(const QString &fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return false;
    // Both separators are refused on every platform, so "a\b.pdf" fails on Linux too, where the
    // backslash would be a legal character.
    for (const QChar ch : fileName) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.unicode() < 0x20)
            return false;
    }
    return true;
}

// The path of fileName inside folder, or empty when it would leave it.
QString pathInside(const QString &folder, const QString &fileName)
{
    if (!isPlainFileName(fileName))
        return QString();
    // The canonical path has its links resolved and is empty for a folder that does not exist, so
    // a missing folder is refused here.
    const QString base = QFileInfo(folder).canonicalFilePath();
    if (base.isEmpty())
        return QString();
    const QString target = QDir(base).absoluteFilePath(fileName);
    if (QFileInfo(target).absolutePath() != base)
        return QString();
    // A link in the folder could point anywhere.
    if (QFileInfo(target).isSymLink())
        return QString();
    return target;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place only at commit, so a failed write
    // leaves an earlier file of the same name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        logE(QStringLiteral("Share: cannot write %1").arg(path), file.errorString());
        return false;
    }
    return true;
}

QCoro::Task<QString> askFolder(QPointer<ShareFolderChooser> chooser, QString subject)
{
    if (!chooser)
        co_return QString();
    // Connected before the chooser opens, so an answer given at once is not
    // lost, and a chooser closed without answering counts as cancelled.
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> answer = promise->future();
    promise->start();
    // The first answer wins. A chooser that answers and is then destroyed calls this twice, and
    // the second call must not touch the finished promise.
    auto settle = [promise](const QString &folder) {
        if (promise->future().isFinished())
            return;
        promise->addResult(folder);
        promise->finish();
    };
    const auto chosen =
        QObject::connect(chooser.data(), &ShareFolderChooser::folderChosen, chooser.data(), settle);
    const auto gone = QObject::connect(chooser.data(), &QObject::destroyed, chooser.data(),
                                       [settle] { settle(QString()); });
    chooser->open(subject);
    const QString folder = co_await answer;
    // The connections are dropped by their handles, not through the chooser, which may have been
    // destroyed during the wait.
    QObject::disconnect(chosen);
    QObject::disconnect(gone);
    co_return folder;
}

} // namespace

std::unique_ptr<LocalShareService> LocalShareService::toFolder(QString folder)
{
    // m_opener stays empty here, so sharePdf stops once the file is written.
    std::unique_ptr<LocalShareService> service(new LocalShareService);
    service->m_folder = std::move(folder);
    return service;
}

std::unique_ptr<LocalShareService>
LocalShareService::toChosenFolder(QPointer<ShareFolderChooser> chooser)
{
    std::unique_ptr<LocalShareService> service(new LocalShareService);
    service->m_choose = true;
    service->m_chooser = std::move(chooser);
    return service;
}

std::unique_ptr<LocalShareService> LocalShareService::openWith(Opener opener)
{
    std::unique_ptr<LocalShareService> service(new LocalShareService);
    service->m_folder = shareFolder();
    service->m_opener =
        opener ? std::move(opener)
               : Opener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    return service;
}

QString LocalShareService::shareFolder()
{
    return AppFolders::join(AppFolders::localApplicationData(), QStringLiteral("share"));
}

QCoro::Task<bool> LocalShareService::sharePdf(QByteArray bytes, QString fileName, QString subject)
{
    // Refused before any question is asked.
    if (!isPlainFileName(fileName)) {
        logI(QStringLiteral("Share: refused the file name %1").arg(fileName));
        co_return false;
    }
    // Kept here: the service may be gone while the chooser is open.
    QString folder = m_folder;
    const Opener opener = m_opener;
    // A set folder is created when missing, a chosen one is not: if it has vanished by now,
    // pathInside returns empty and the share is refused.
    if (m_choose) {
        auto ask = askFolder(m_chooser, subject);
        folder = co_await ask;
        if (folder.isEmpty())
            co_return false;
    } else if (!QDir().mkpath(folder)) {
        logE(QStringLiteral("Share: cannot make the folder %1").arg(folder));
        co_return false;
    }
    const QString path = pathInside(folder, fileName);
    if (path.isEmpty()) {
        logI(QStringLiteral("Share: %1 would leave the folder %2").arg(fileName, folder));
        co_return false;
    }
    if (!writeFile(path, bytes))
        co_return false;
    // The opener's answer becomes the result; when it is false the written file still stays in the
    // folder.
    if (opener)
        co_return opener(QUrl::fromLocalFile(path));
    co_return true;
}
