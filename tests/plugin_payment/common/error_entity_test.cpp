/*
 * Turns hand-built HTTP replies into error entities and checks the code and message that come out,
 * then how the pair prints. Two small builders make the replies, one with a status and a body, the
 * other for calls that got no answer, so no network is involved. A table runs them all through
 * fromReply. The code is the HTTP status where the reply could be used and -1 otherwise.
 */
#include "common/error_entity.h"

#include "common/payment_http_client.h"

#include <gtest/gtest.h>

namespace {
namespace error_entity_test {

using payment::ErrorEntity;
using payment::PaymentHttpReply;

PaymentHttpReply answered(int status, QByteArray body)
{
    PaymentHttpReply reply;
    reply.statusCode = status;
    reply.body = std::move(body);
    return reply;
}

// Sets no status code. The error text is filled in even for the timeout and cancel rows, so these
// also show that their own messages win over it.
PaymentHttpReply unanswered(bool timedOut, bool sent, bool cancelled = false)
{
    PaymentHttpReply reply;
    reply.timedOut = timedOut;
    reply.requestSent = sent;
    reply.cancelled = cancelled;
    reply.errorText = QStringLiteral("Connection refused");
    return reply;
}

TEST(ErrorEntity, EachFailureHasItsCodeAndMessage)
{
    struct Case {
        const char *name;
        PaymentHttpReply reply;
        int code;
        // nullopt means that there is no message at all, as for a 418 whose body brings none.
        std::optional<QString> message;
    };
    const QByteArray told = R"({"message":"told by the peer"})";
    // Whether the body counts depends on the status. The same body gives 400 the peer's message,
    // while 404 and 500 keep their fixed text. An empty body turns 403 into -1 with Unknown Error,
    // but leaves 502 as it is.
    const Case cases[] = {
        {"no connection in time", unanswered(true, false), -1, QStringLiteral("Connection Timeout")},
        {"no reply in time", unanswered(true, true), -1, QStringLiteral("Response Timeout")},
        {"cancelled", unanswered(false, false, true), -1, QStringLiteral("Connection Cancelled")},
        {"refused", unanswered(false, false), -1, QStringLiteral("Connection refused")},
        {"400 with message", answered(400, told), 400, QStringLiteral("told by the peer")},
        {"400 without", answered(400, "{}"), 400, QStringLiteral("Request Syntax Error")},
        {"401 without", answered(401, "{}"), 401, QStringLiteral("Forbidden")},
        {"403 without", answered(403, R"({"code":7})"), 403, QStringLiteral("Server Rejected")},
        {"404 keeps its text", answered(404, told), 404, QStringLiteral("Not Found")},
        {"405 without", answered(405, "{}"), 405, QStringLiteral("Request Method not Supported")},
        {"500 keeps its text", answered(500, told), 500, QStringLiteral("Internal Error")},
        {"502 keeps its text", answered(502, ""), 502, QStringLiteral("Invalid Request")},
        {"503 without", answered(503, "{}"), 503, QStringLiteral("Server is Down")},
        {"505 without", answered(505, "{}"), 505,
         QStringLiteral("Unsupported HTTP Protocol Request")},
        {"418 with message", answered(418, told), 418, QStringLiteral("told by the peer")},
        {"418 without", answered(418, "{}"), 418, std::nullopt},
        {"an empty body", answered(403, ""), -1, QStringLiteral("Unknown Error")},
        {"not JSON", answered(400, "<html>busy</html>"), -1, QStringLiteral("Unknown Error")},
        {"a message that is no text", answered(401, R"({"message":12})"), -1,
         QStringLiteral("Unknown Error")},
    };
    for (const Case &c : cases) {
        // Names the row in a failure, since all rows share the two checks below.
        SCOPED_TRACE(c.name);
        const ErrorEntity entity = ErrorEntity::fromReply(c.reply);
        EXPECT_EQ(entity.code, c.code);
        EXPECT_EQ(entity.message, c.message);
    }
}

TEST(ErrorEntity, ItsText)
{
    // The outer parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((ErrorEntity{403, QStringLiteral("Server Rejected")}).toString(),
              QStringLiteral("Exception: code 403, Server Rejected"));
    // Without a message the code is dropped from the text too, so 418 does not show.
    EXPECT_EQ((ErrorEntity{418, std::nullopt}).toString(), QStringLiteral("Exception"));
}

} // namespace error_entity_test
} // namespace
