#include "sim_files.h"

#include "api_server/base_api_handler.h"

namespace {

ServerReply done(const Json &data)
{
    return buildApiResponse(
        ApiResponse<Json>{QStringLiteral("1000"), QStringLiteral("success"), data});
}

} // namespace

void SimFiles::addRoutes(HttpRouter &root, HttpRouter &admin)
{
    root.addRoute(
        "GET", QStringLiteral("/files/<name|.+>"),
        [this](ServerRequest, QStringList p) -> QCoro::Task<ServerReply> {
            const auto found = m_files.find(p.value(0));
            if (found == m_files.end())
                co_return ServerReply{404, {{"content-type", "text/plain"}}, "No such file"};
            co_return ServerReply{
                200,
                {{"content-type", found->second.contentType}, {"Cache-Control", "no-store"}},
                found->second.bytes};
        });
    admin.addRoute("PUT", QStringLiteral("/files/<name|.+>"),
                   [this](ServerRequest r, QStringList p) -> QCoro::Task<ServerReply> {
                       QByteArray type = r.header("Content-Type");
                       if (type.isEmpty())
                           type = "application/octet-stream";
                       m_files[p.value(0)] = File{type, r.body};
                       co_return done(Json(qint64(r.body.size())));
                   });
    admin.addRoute("DELETE", QStringLiteral("/files/<name|.+>"),
                   [this](ServerRequest, QStringList p) -> QCoro::Task<ServerReply> {
                       co_return done(Json(m_files.erase(p.value(0)) > 0));
                   });
}
