#include "local_data_temporary_req.h"

template class RecordSchema<LocalDataTemporaryReq>;

LocalDataTemporaryReq::LocalDataTemporaryReq(qint64 businessType_,
                                             std::optional<QString> requestID_,
                                             std::optional<QString> terminalDeptCode,
                                             const Json &request)
    : businessType(businessType_)
    , requestID(std::move(requestID_))
    , deptCode(std::move(terminalDeptCode))
    , content(PosJson::dump(request))
{
}

const RecordSchema<LocalDataTemporaryReq> &LocalDataTemporaryReq::schema()
{
    using R = LocalDataTemporaryReq;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("LocalDataTemporaryReq"),
                                   {
                                       F::integer("businessType", &R::businessType),
                                       F::text("requestID", &R::requestID),
                                       F::text("deptCode", &R::deptCode),
                                       F::text("content", &R::content),
                                   }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_envelopeSchema = LocalDataTemporaryReq::schema();
} // namespace
