#pragma once

#include "printer_sim_server.h"

// A network printer that hangs up on every connection, in the test's own
// process so that the test sees when it has. A print fails on it only when
// the hang-up comes before the ticket's last chunk; a simulator process of
// its own may be scheduled too late on a loaded machine, and the whole
// ticket then fits into the socket's buffer. A test holds the fake clock,
// which paces the chunks, until hungUp().
class HangingUpPrinter {
public:
    HangingUpPrinter() { m_server.setMode(PrinterSimServer::Mode::closeAtOnce); }

    bool start() { return m_server.listen(); }
    quint16 port() const { return m_server.port(); }
    bool hungUp() const { return m_server.connectionCount() > 0; }

private:
    PrinterSimServer m_server;
};
