#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <charconv>
#include <string>

// Runs one Python script on Debian's interpreter with the given input and
// answers its output lines. A failed run fails the calling test.
inline QList<QByteArray> runPythonOracle(const QByteArray &script, const QByteArray &input)
{
    QProcess python;
    python.start(QStringLiteral(POS_PYTHON3), {QStringLiteral("-c"), QString::fromUtf8(script)});
    if (!python.waitForStarted()) {
        ADD_FAILURE() << "cannot start " << POS_PYTHON3;
        return {};
    }
    python.write(input);
    python.closeWriteChannel();
    // Only a guard against a hung interpreter; the test never depends on it.
    python.waitForFinished(120000);
    const QByteArray errors = python.readAllStandardError();
    EXPECT_EQ(python.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(python.exitCode(), 0) << errors.constData();
    QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The shortest round-trip text of a double, which Python's float() reads back
// to the same value.
inline std::string roundTripText(double value)
{
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}
