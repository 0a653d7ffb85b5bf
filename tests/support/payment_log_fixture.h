#pragma once

#include "support/temp_folder_fixture.h"
#include "utils/logger.h"

#include "common/app_folders.h"

#include <QDir>
#include <QFile>

// A temporary documents folder for the payment plug-in's log, with the
// logger started afresh before and after each case.
class PaymentLogFixture : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        payment::LogHelper::resetForTests();
    }
    void TearDown() override
    {
        payment::LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }

    QString logFolder() const
    {
        return QDir(AppFolders::documents()).filePath(QStringLiteral("qiv_plugin_payment"));
    }
    // The whole text of one day's file, empty when there is none.
    QString dayText(const QString &day) const
    {
        QFile file(QDir(logFolder()).filePath(day + QStringLiteral(".log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};
