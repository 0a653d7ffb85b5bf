#pragma once

#include "api_server/http_router.h"

#include <QByteArray>

// gzip of replies, as a step after routing: it needs nothing of the node, so
// every host of the router can use it.
namespace ReplyCompression {

// True when an Accept-Encoding value accepts gzip: "gzip" (or "x-gzip"), or
// "*" when gzip is not named, with a q-value above 0.
bool acceptsGzip(const QByteArray &acceptEncoding);

// The gzip form of data (RFC 1952). Throws PosError when zlib fails.
QByteArray gzip(const QByteArray &data);

// Compresses a non-empty reply body when the request accepts gzip and the
// reply is not encoded yet; every such reply says "Vary: Accept-Encoding",
// compressed or not, so caches keep the two forms apart.
void apply(const ServerRequest &request, ServerReply &reply);

} // namespace ReplyCompression
