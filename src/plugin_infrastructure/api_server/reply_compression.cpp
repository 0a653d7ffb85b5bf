#include "reply_compression.h"

#include "common/pos_error.h"

#include <QList>

#include <optional>

#include <zlib.h>

namespace {

// The q-value of one "coding;q=x" entry; 1 when none is given, 0 when the
// value cannot be read.
double qualityOf(const QList<QByteArray> &parameters)
{
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QByteArray parameter = parameters[i].trimmed();
        if (!parameter.toLower().startsWith("q="))
            continue;
        bool ok = false;
        const double q = parameter.mid(2).trimmed().toDouble(&ok);
        return ok ? q : 0.0;
    }
    return 1.0;
}

void addVary(ServerReply &reply, const QByteArray &name)
{
    const QByteArray vary = reply.header("Vary");
    if (vary.isEmpty()) {
        reply.setHeader("Vary", name);
        return;
    }
    for (const QByteArray &entry : vary.split(','))
        if (entry.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return;
    reply.setHeader("Vary", vary + ", " + name);
}

} // namespace

bool ReplyCompression::acceptsGzip(const QByteArray &acceptEncoding)
{
    std::optional<double> gzipQuality;
    std::optional<double> anyQuality;
    for (const QByteArray &entry : acceptEncoding.split(',')) {
        const QList<QByteArray> parameters = entry.split(';');
        const QByteArray coding = parameters.value(0).trimmed().toLower();
        if (coding == "gzip" || coding == "x-gzip")
            gzipQuality = qualityOf(parameters);
        else if (coding == "*")
            anyQuality = qualityOf(parameters);
    }
    if (gzipQuality)
        return *gzipQuality > 0.0;
    return anyQuality && *anyQuality > 0.0;
}

QByteArray ReplyCompression::gzip(const QByteArray &data)
{
    z_stream stream{};
    // Replies cross the shop's own network, where the time to compress counts
    // for more than the last bytes: the fastest level takes about half the
    // time of the default on the node's JSON replies, for an eighth more bytes.
    // 16 above the window bits asks zlib for the gzip wrapper.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw PosError(QStringLiteral("gzip cannot start"));
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const qsizetype written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw PosError(QStringLiteral("gzip failed"));
    out.truncate(written);
    return out;
}

void ReplyCompression::apply(const ServerRequest &request, ServerReply &reply)
{
    if (!request.hasHeader("Accept-Encoding"))
        return;
    addVary(reply, "Accept-Encoding");
    if (reply.body.isEmpty() || !reply.header("Content-Encoding").isEmpty() ||
        !acceptsGzip(request.header("Accept-Encoding")))
        return;
    reply.body = gzip(reply.body);
    reply.setHeader("Content-Encoding", "gzip");
}
