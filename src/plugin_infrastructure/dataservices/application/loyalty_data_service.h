#pragma once

#include "dataservices/application/abstract_app_service.h"
#include "dataservices/model/boolean_result.h"
#include "dataservices/model/loyalty/coupon_valid_req.h"
#include "dataservices/model/loyalty/gift_card_activity_dto.h"
#include "dataservices/model/loyalty/gift_card_info_dto.h"
#include "dataservices/model/loyalty/gift_card_requests.h"
#include "dataservices/model/loyalty/member_brief.h"
#include "dataservices/model/loyalty/member_detail_dto.h"
#include "dataservices/model/loyalty/member_requests.h"
#include "dataservices/model/loyalty/recharge_records.h"
#include "dataservices/model/loyalty/valid_coupon_dto.h"
#include "data/common/record_fields.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

// The loyalty backend's paths under "/api/vs", with the options' merchant id
// as it is at the call. Ids travel percent-encoded, one segment each; a
// merchant id that is not set leaves its segment empty.
namespace LoyaltyPaths {

QString membersList();
QString membersFromPad();
QString memberCodeRules();
QString verificationCode();
QString joinMembers();
QString hardwareModify();
QString validPreferential(const QString &customerId);
QString paymentVerify();
QString rechargeStrategies();
QString fundActivities(const QString &customerId);
QString giftCardInfo();
QString giftCardActivities();
QString giftCardActivation();
QString giftCardPaymentVerification();

} // namespace LoyaltyPaths

// The terminal's one way to the loyalty and stored-value backend: members,
// what a member may use on an order, stored value and top-ups, gift cards.
// Every operation is one request to the backend, whatever the terminal's
// provider type, and answers "1001" for any failure on this side.
class LoyaltyDataService : public AbstractAppService {
public:
    // "searchKey" goes without a value when there is no text.
    [[nodiscard]] QCoro::Task<ApiResponse<MemberListRecord>>
    listMembersQuery(std::optional<QString> searchText = std::nullopt);
    [[nodiscard]] QCoro::Task<ApiResponse<MemberDetailDTO>> getMemberDetail(QString searchKey,
                                                                           QString branchId);
    [[nodiscard]] QCoro::Task<ApiResponse<MemberCodeRuleDTO>> getMemberCodeRule();
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>> verificationCode(SmsCodeReq request);
    [[nodiscard]] QCoro::Task<ApiResponse<MemberBrief>> joinMember(QString path,
                                                                   JoinMemberReq request);
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>>
    hardwareCodeModify(QString path, HardwareModifyReq request);
    // Refused without a request when the path ends without a customer id.
    [[nodiscard]] QCoro::Task<ApiResponse<ValidCouponDTO>>
    getValidPreferential(QString path, CouponValidReq request);
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>>
    loyaltyPaymentVerify(QString path, PaymentVerifyReq request);
    [[nodiscard]] QCoro::Task<ApiResponse<RechargeStrategyListRecord>>
    listRechargeStrategyQuery(QString path);
    // Refused without a request when the path ends without a customer id.
    [[nodiscard]] QCoro::Task<ApiResponse<RechargeResp>> loyaltyDeposit(QString path,
                                                                        FundActivityReq request);
    [[nodiscard]] QCoro::Task<ApiResponse<GiftCardInfoDTO>> giftCardInfo(QString cardCode);
    // The first 1000 movements only.
    [[nodiscard]] QCoro::Task<ApiResponse<GiftCardTransactionPage>>
    giftCardTransaction(QString cardCode);
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>>
    giftCardActivation(GiftCardActivationReq request);
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>>
    giftCardVerification(GiftCardVerificationReq request);

    // Members by their alias lower-cased without spaces, in code-value order.
    static void sortMembers(QList<MemberBrief> &members);

private:
    using LoyaltyQuery = QList<std::pair<QString, std::optional<QString>>>;
    struct LoyaltyCall {
        QByteArray method;
        QString path;
        // GET only, in this order; a parameter without a value has none.
        LoyaltyQuery query;
        // POST only.
        std::optional<Json> body;
    };

    template<typename T>
    [[nodiscard]] static QCoro::Task<ApiResponse<T>> send(LoyaltyCall call,
                                                          RecordReader<T> reader);
    // The reply's envelope with its data as it came (lists and plain values
    // wrapped as {"data": value}); any failure on this side throws.
    [[nodiscard]] static QCoro::Task<ApiResponse<Json>> exchange(LoyaltyCall call);

    static LoyaltyCall get(QString path, LoyaltyQuery query = {});
    static LoyaltyCall post(QString path, const ToJsonSerializable &request);
    // "merchantId", "branchId" and "cardCode" of the gift-card queries.
    static LoyaltyQuery cardQuery(const QString &cardCode);
};
