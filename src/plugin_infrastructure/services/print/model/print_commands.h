#pragma once

#include <QByteArray>
#include <QList>

// The printer bytes of one ticket: chunks sent one at a time with a pause
// between two of them.
struct PrintCommands {
    static constexpr int defaultDelayMs = 20;

    QList<QByteArray> chunks;
    int delayMs = defaultDelayMs;

    PrintCommands() = default;
    explicit PrintCommands(QList<QByteArray> chunkList, int delay = defaultDelayMs)
        : chunks(std::move(chunkList))
        , delayMs(delay)
    {
    }

    static PrintCommands oneCommand(QByteArray bytes)
    {
        return PrintCommands(QList<QByteArray>{std::move(bytes)});
    }
};
