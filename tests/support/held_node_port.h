#pragma once

#include "startup/infrastructure_startup.h"

#include <QtGlobal>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A port for the server node this process starts next: a socket listening
// on every IPv4 address at a port of the system's choice, handed over to
// the node, so the port stays taken from now on (a probe closed again before
// the node binds could lose it to another process). 0 when none was made.
inline quint16 holdNodePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        return 0;
    }
    const quint16 port = ntohs(address.sin_port);
    InfrastructureStartup::handOverNodeListener(port, fd);
    return port;
}
