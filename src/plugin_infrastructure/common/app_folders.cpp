/*
 * Finds the folders for the app's data: sub-folders of s_testRoot while that is set, otherwise the
 * system's own. The root is read anew on each call, so a change affects later calls but not paths
 * already handed out.
 */
#include "app_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString s_testRoot;

QString testFolder(const QString &name)
{
    const QString path = QDir(s_testRoot).filePath(name);
    // A fresh test root has no sub-folders yet; mkpath also succeeds when the folder exists.
    QDir().mkpath(path);
    return path;
}
} // namespace

QString AppFolders::applicationSupport()
{
    if (!s_testRoot.isEmpty())
        return testFolder(QStringLiteral("appsupport"));
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString AppFolders::documents()
{
    if (!s_testRoot.isEmpty())
        return testFolder(QStringLiteral("documents"));
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString AppFolders::temporary()
{
    if (!s_testRoot.isEmpty())
        return testFolder(QStringLiteral("tmp"));
    return QDir::tempPath();
}

QString AppFolders::localApplicationData()
{
    for (const char *name : {"LOCALAPPDATA", "APPDATA"}) {
        const QString value = qEnvironmentVariable(name);
        // A variable that is set but empty is passed over like a missing one.
        if (!value.isEmpty())
            return value;
    }
    return documents();
}

QString AppFolders::join(const QString &base, const QString &name)
{
    // cleanPath resolves "..", so "/a" and "../b" give "/b"; an absolute name replaces the base.
    return QDir::cleanPath(QDir(base).filePath(name));
}

QString AppFolders::join(const QString &base, const QString &a, const QString &b)
{
    return join(join(base, a), b);
}

void AppFolders::setRootForTests(const QString &root)
{
    s_testRoot = root;
}
