#pragma once

#include "common/provider_types.h"
#include "config/infrastructure_remote_access_settings.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The standard request headers and the base address of each provider type,
// read from the options at the moment of the call.
class DataHeader {
public:
    // Content type, language, then either the merchant and branch (no token
    // held) or the bearer token, the provider type when one is given, and the
    // system code.
    static RequestHeaders defaultHeaders(std::optional<ProviderTypes> providerType = std::nullopt);

    // While a user is logged in, awaits beforeBuildHeaders first (its outcome
    // is ignored; a failure it raises reaches the caller), so the headers
    // carry a renewed token.
    [[nodiscard]] static QCoro::Task<RequestHeaders>
    buildHeaders(std::optional<ProviderTypes> providerType = std::nullopt);

    // gantro has its own address; everything else goes to the cloud, unless
    // this terminal works through a server node, where only cloud does.
    static QString getBaseUrl(ProviderTypes providerType);

    // True when url names the configured server node (same host and port,
    // whatever its scheme), so that the node's rules apply to it.
    static bool targetsServerNode(const QUrl &url);

    // Headers for the server node: the node credential of the remote-access
    // settings, and "MerchantId" and "BranchId" from the options when the
    // headers lack them (a token does not spare them: the node checks both).
    static RequestHeaders serverNodeHeaders(RequestHeaders headers);
    // Headers for anyone else: without the node credential, so that a node
    // passing its client's headers on to the cloud never sends it there.
    static RequestHeaders withoutNodeCredential(RequestHeaders headers);

    // Set at start-up to the renewal of the cloud token.
    static std::function<QCoro::Task<>()> beforeBuildHeaders;
};
