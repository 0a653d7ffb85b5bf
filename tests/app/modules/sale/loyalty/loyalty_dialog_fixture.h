#pragma once

#include "plugin_infrastructure/dataservices/application/loyalty_service_fixture.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/screen_units.h"
#include "core/user_notice.h"
#include "global_widgets/dialog/app_dialog.h"

#include "common/service_locator.h"
#include "core/overlay_layer.h"
#include "global_widgets/buttons/app_button.h"
#include "support/event_loop_wait.h"

#include <QLabel>
#include <QTest>

// The message dialog on top of a window, read and closed as the cashier does.
struct MessageDialogProbe {
    const MainWindow &window;

    OverlayEntry *shown() const
    {
        OverlayEntry *top = window.overlays()->topmost();
        return top && top->objectName() == QStringLiteral("messageDialog") && !top->isFinished() ? top : nullptr;
    }
    // The text of the message once it shows, then closed with its button;
    // empty when none shows.
    QString dismiss() const
    {
        if (!spinUntil([this] { return shown() != nullptr; }))
            return {};
        const auto *label = shown()->findChild<QLabel *>(QStringLiteral("message"));
        const QString text = label ? label->text() : QString();
        QTest::mouseClick(shown()->findChild<AppButton *>(QStringLiteral("confirm")), Qt::LeftButton);
        spinUntil([this] { return shown() == nullptr; });
        return text;
    }
};

// The loyalty dialogs on an active window of desktop size, against the
// simulator's loyalty peer; messages, the rights check's too, are real
// message dialogs. The terminal is of the simulator's merchant, branch "B01".
class LoyaltyDialogFixture : public LoyaltyServiceFixture {
protected:
    void SetUp() override
    {
        LoyaltyServiceFixture::SetUp();
        AppDialog::setSheetAnimationMs(0);
        window.resize(1280, 800);
        ScreenUnits::instance()->attach(&window);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        config = ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        config->merchantID = sim().merchant();
        config->branchID = s_branch;
        UserNotice::bind([](QString message) { return AppDialog::showMessageDialog(std::move(message)); });
    }
    void TearDown() override
    {
        UserNotice::bind({});
        window.overlays()->closeAll();
        QCoreApplication::processEvents();
        ScreenUnits::instance()->attach(nullptr);
        ServiceLocator::remove<ConfigXService>();
        AppDialog::setSheetAnimationMs(250);
        LoyaltyServiceFixture::TearDown();
    }

    // The one of its kind shown: a closed one may wait for its deletion.
    template<typename T> T *shown() const
    {
        for (T *each : window.findChildren<T *>())
            if (each->isVisible())
                return each;
        return nullptr;
    }
    // The bodies the loyalty peer was sent on paths containing this text.
    static QList<Json> bodiesTo(const char *path)
    {
        QList<Json> bodies;
        for (const Served &served : loyaltyRequests())
            if (served.sentPath.contains(QString::fromLatin1(path)) && served.body)
                bodies << *served.body;
        return bodies;
    }

    MainWindow window;
    std::shared_ptr<ConfigXService> config;
};
