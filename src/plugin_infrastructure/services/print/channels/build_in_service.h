#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

// The terminal's own printer and cash drawer on a serial port. Without a
// configured port both calls fail with "built-in printer is not configured".
class BuildInService {
public:
    static constexpr int baudRate = 115'200;
    static constexpr int writeTimeoutMs = 10'000;

    explicit BuildInService(QString portName);

    // True when every byte went out; a PosError when no port is configured
    // or it cannot be opened.
    [[nodiscard]] QCoro::Task<bool> print(QByteArray bytes) const;
    [[nodiscard]] QCoro::Task<bool> openCashdrawer() const;

private:
    QString m_portName;
};
