#pragma once

#include <QString>

// The user's folders that the data layer writes into. Tests point every one
// of them at their own temporary folder.
class AppFolders {
public:
    // Application-support folder (preferences).
    static QString applicationSupport();
    // Documents folder (logs, images, support archives).
    static QString documents();
    // System temporary folder (the database migration source).
    static QString temporary();
    // Per-user local application data: LOCALAPPDATA, else APPDATA, else documents.
    static QString localApplicationData();

    // Joins path parts with the platform's separator handling of QDir.
    static QString join(const QString &base, const QString &name);
    static QString join(const QString &base, const QString &a, const QString &b);

    // Makes applicationSupport, documents and temporary sub-folders of root;
    // an empty root restores the system folders.
    static void setRootForTests(const QString &root);
};
