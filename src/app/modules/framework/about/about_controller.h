#pragma once

#include "core/screen_controller_base.h"

#include <QDateTime>
#include <QProperty>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class BindingScope;

// The information panel of "/about" (and of "/whatsnew"): the version with
// its build number, who is signed in, and the change of that user's PIN.
class AboutController : public ScreenControllerBase {
    Q_OBJECT
public:
    AboutController();
    ~AboutController() override;

    QProperty<QString> version;
    QProperty<QString> buildNumber;

    void onInit() override;
    void _loadAppInfo();

    // Read when the panel is built; empty when nobody is signed in.
    static QString userName();
    static std::optional<QDateTime> loginTime();
    static QString pinPadTitle();

    // Asks the signed-in user to verify first; only that same user then
    // gets the PIN pad. Nothing without a signed-in user.
    QCoro::Task<> changePin();
    // The pad's confirmed PIN; true once the cloud and the local row took it,
    // otherwise the reply's message is shown and the pad stays.
    QCoro::Task<bool> storeNewPin(QString userCode, QString pin);

protected:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

private:
    bool m_changingPin = false;
};

namespace AboutBinding {
void dependencies(BindingScope &scope);
} // namespace AboutBinding
