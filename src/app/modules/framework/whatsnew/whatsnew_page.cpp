/*
 * Lays out the information panel and the release notes side by side, or one above the other on a
 * phone, and frames them as a titled page. WhatsnewPage makes the WhatsnewScreenWidget, whose
 * constructor builds both panels. The information panel works on the shared controller, while the
 * notes are a WebPageView that needs just an address.
 */
#include "whatsnew_page.h"

#include "modules/framework/about/about_page.h"
#include "modules/framework/login/title_bar.h"
#include "modules/framework/weblink/web_page_view.h"
#include "modules/framework/whatsnew/whatsnew_controller.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/qiv_scaffold.h"

#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

WhatsnewScreenWidget::WhatsnewScreenWidget(std::shared_ptr<WhatsnewController> controller,
                                           QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("WhatsnewScreenWidget"));
    // Three parts to seven across; a phone's three tenths cannot hold the
    // user's card, so there the notes go under the information instead.
    const bool mobile = ScreenUnits::instance()->isMobile();
    // The two layouts are different pointer types, so the conditional needs one side cast to their
    // common base.
    QBoxLayout *row = mobile ? static_cast<QBoxLayout *>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QWidget *information = _buildLeftPanel();
    // Maximum keeps the panel from growing past its size hint, so the spare height goes to the
    // notes.
    if (mobile)
        information->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Stretch factors 3 and 7 split 1000 pixels into about 300 and 700, as far as the panels' size
    // limits allow.
    row->addWidget(information, mobile ? 0 : 3);
    row->addWidget(_buildRightPanel(), mobile ? 1 : 7);
}

QWidget *WhatsnewScreenWidget::_buildLeftPanel()
{
    std::function<void()> onTest;
    // The callback stays empty where the test is not offered; otherwise it shares ownership of the
    // controller.
    if (WhatsnewController::testAvailable())
        onTest = [controller = m_controller] { controller->test(); };
    m_left = new AboutScreenWidget(m_controller, std::move(onTest));
    return m_left;
}

QWidget *WhatsnewScreenWidget::_buildRightPanel()
{
    WebPageViewSettings settings;
    settings.url = WhatsnewController::releaseNotesUrl();
    // The notes' own origin only; no address leaves the page blank.
    if (!settings.url.isEmpty())
        settings.allowedOrigins = {settings.url};
    settings.showTitleBar = false;
    m_notes = new WebPageView(std::move(settings));
    return m_notes;
}

WhatsnewPage::WhatsnewPage(std::shared_ptr<WhatsnewController> controller, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WhatsnewPage"));
    m_body = new WhatsnewScreenWidget(std::move(controller));
    QivScaffoldSettings frame;
    frame.backgroundColor = AppTheme::current().scaffoldBackground;
    frameTitledPage(this, Texts::lookup("whatsnew"), m_body, frame);
}
