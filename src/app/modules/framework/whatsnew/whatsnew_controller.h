#pragma once

#include "modules/framework/about/about_controller.h"

#include "common/api_response.h"

#include <QString>
#include <QUrl>

// "/whatsnew": the information panel's controller with the developer test
// of a server node, which only a test terminal with a test address offers.
class WhatsnewController : public AboutController {
    Q_OBJECT
public:
    static constexpr int s_testPort = 19527;

    // The test terminal's flag and a "developerTestAddress" both set.
    static bool testAvailable();
    // The status route of the test address, on 19527 unless the address names a port.
    static QUrl testStatusUrl(const QString &address);
    // The release notes to show; empty for a blank page.
    static QString releaseNotesUrl();

    // Runs testData and shows how it went.
    QCoro::Task<> test();
    // The status route, then the payment methods over the server node; the
    // first step that fails gives the answer.
    QCoro::Task<ApiResponse<QString>> testData();

private:
    bool m_testing = false;
};

namespace WhatsnewBinding {
void dependencies(BindingScope &scope);
} // namespace WhatsnewBinding
