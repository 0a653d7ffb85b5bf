#pragma once

#include "common/provider_types.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <utility>

// Request headers as name and value, in the order they are built.
using RequestHeaders = QList<std::pair<QString, QString>>;

// The callbacks the REST providers are made with.
struct InfrastructureRemoteAccessSettings {
    std::function<QCoro::Task<RequestHeaders>(ProviderTypes)> buildHeaders;
    std::function<QString(ProviderTypes)> getBaseUrl;
    // What a client terminal imported from its server node: the credential
    // sent to the node only, and the SHA-256 fingerprint its certificate must
    // show. Held in memory, filled from the SecretStore; never serialised.
    QString nodeCredential;
    QString nodePin;
};
