#pragma once

#include "common/app_folders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Gives each test its own folder tree: application support, documents,
// temporary and local application data all live under one QTemporaryDir.
class TempFolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        AppFolders::setRootForTests(m_dir.path());
        m_localAppData = m_dir.filePath(QStringLiteral("localappdata"));
        qputenv("LOCALAPPDATA", m_localAppData.toUtf8());
        qunsetenv("APPDATA");
    }

    void TearDown() override
    {
        AppFolders::setRootForTests(QString());
        qunsetenv("LOCALAPPDATA");
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString root() const { return m_dir.path(); }
    QString localAppData() const { return m_localAppData; }

private:
    QTemporaryDir m_dir;
    QString m_localAppData;
};
