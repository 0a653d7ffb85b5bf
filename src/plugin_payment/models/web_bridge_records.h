#pragma once

#include "data/common/record_fields.h"

#include <QString>

// The result of a settlement that a hosted payment page reports.
class SettlementResponse : public JsonRecord<SettlementResponse> {
public:
    bool success = false;
    QString status;
    QString responseCode;
    QString responseText;
    QString merchantReceipt;
    Json payload;

    static const RecordSchema<SettlementResponse> &schema();
};

// One message from a hosted payment page through its script bridge; results
// travel under the key "result" of params.
class WebBridgeMessage : public JsonRecord<WebBridgeMessage> {
public:
    QString callbackId;
    Json params;

    static const RecordSchema<WebBridgeMessage> &schema();
};

extern template class RecordSchema<SettlementResponse>;
extern template class RecordSchema<WebBridgeMessage>;
