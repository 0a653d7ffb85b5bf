#pragma once

#include "common/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

// The plug-in's preferences: JSON values under keys ("supay_settings"),
// kept in the terminal's preferences store.
class PaymentLocalStorage {
public:
    // The decoded value; null when absent or not JSON.
    QCoro::Task<Json> getJSON(QString key) const;
    QCoro::Task<> setJSON(QString key, Json value);
};
