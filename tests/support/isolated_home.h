#pragma once

#include <QTemporaryDir>

// A home of the test process's own, so that nothing a case leaves (logs,
// databases, preferences), nor a fixture restoring "the system folders",
// ever writes into the real user's folders. Children inherit it.
class IsolatedHome {
public:
    IsolatedHome()
    {
        if (!m_home.isValid())
            return;
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral(".local/share")).toLocal8Bit());
        qputenv("XDG_DOCUMENTS_DIR", m_home.filePath(QStringLiteral("Documents")).toLocal8Bit());
    }

private:
    QTemporaryDir m_home;
};
