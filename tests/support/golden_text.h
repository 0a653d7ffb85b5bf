#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// text against folder/name under the test sources; POS_WRITE_GOLDENS rewrites it.
inline void expectGoldenText(const QString &text, const QString &folder, const char *name)
{
    const QString goldenPath =
        QStringLiteral(POS_TEST_SOURCE_DIR "/") + folder + u'/' + QString::fromLatin1(name);
    if (qEnvironmentVariableIsSet("POS_WRITE_GOLDENS")) {
        QFile out(goldenPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << goldenPath.toStdString();
        out.write(text.toUtf8());
    }
    QFile golden(goldenPath);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << goldenPath.toStdString();
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(golden.readAll()).toStdString());
}

// The lines, one per line of the golden file.
inline void expectGoldenText(const QStringList &lines, const QString &folder, const char *name)
{
    expectGoldenText(lines.join(u'\n') + u'\n', folder, name);
}
