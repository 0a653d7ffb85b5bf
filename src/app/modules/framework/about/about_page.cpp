/*
 * Builds the scrolling information panel and the titled page around it. The user name and login
 * time are read once during construction, while the version line follows the controller's two
 * properties through notifiers. The PIN button hands over to the controller's changePin(), and the
 * panel itself takes no part in the steps that follow.
 */
#include "about_page.h"

#include "modules/ar/ar_icons.h"
#include "modules/framework/about/about_controller.h"
#include "modules/framework/login/title_bar.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "flavor_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"

#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Sets size and weight only; callers that need a colour add it with withColor().
TextStyle sized(qreal size, int weight = 400)
{
    TextStyle style;
    style.size = size;
    style.weight = weight;
    return style;
}

} // namespace

AboutScreenWidget::AboutScreenWidget(std::shared_ptr<AboutController> controller,
                                     std::function<void()> onTest, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("AboutScreenWidget"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    // Lets the content follow the viewport's width; otherwise it would keep its own size and the
    // centred column would not adapt to the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The selector names the column by its object name, so the transparency does not spread to the
    // card and labels inside it.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #aboutColumn { background: transparent; }"));
    outer->addWidget(scroll);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("aboutColumn"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 24, 16, 24);
    column->setSpacing(16);
    scroll->setWidget(content);

    auto *logo = new QLabel;
    logo->setObjectName(QStringLiteral("aboutLogo"));
    const QPixmap picture(QStringLiteral(":/assets/images/") + FlavorService::flavor() +
                          QStringLiteral("/qiv_logo.png"));
    // The picture keeps its proportions: one of 200 by 100 becomes 100 by 50 and is centred in the
    // fixed square.
    logo->setPixmap(picture.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setFixedSize(100, 100);
    logo->setAlignment(Qt::AlignCenter);
    column->addWidget(logo, 0, Qt::AlignHCenter);

    m_version = new QLabel;
    m_version->setObjectName(QStringLiteral("aboutVersion"));
    m_version->setAlignment(Qt::AlignCenter);
    sized(16).applyTo(m_version);
    column->addWidget(m_version);

    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("aboutUserCard"));
    // Makes a plain QWidget draw the background and border given by the style sheet.
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral(
            "#aboutUserCard { background: white; border: 1px solid %1; border-radius: 12px; }")
            .arg(cssColour(AppColorStyle::line())));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(12);
    auto *title = new QLabel(Texts::lookup("user_info"));
    sized(18, 700).applyTo(title);
    rows->addWidget(title);
    rows->addWidget(_buildInfoRow("username", AboutController::userName(), "aboutUserName"));
    const std::optional<QDateTime> login = AboutController::loginTime();
    // Without a login time the row still appears, with an empty value. A known time is converted
    // to the machine's local time first.
    rows->addWidget(_buildInfoRow(
        "login_time", login ? BrannixDateTime::getDetailString(login->toLocalTime()) : QString(),
        "aboutLoginTime"));

    auto *pinRow = new QHBoxLayout;
    auto *pinLabel = new QLabel(QStringLiteral("PIN : "));
    sized(16).withColor(AppColorStyle::hint()).applyTo(pinLabel);
    pinRow->addWidget(pinLabel);
    AppButtonSettings change;
    change.icon = ArIcons::refresh(22, AppColorStyle::primary());
    change.radius = 24;
    change.width = 48;
    change.height = 48;
    // The button shares ownership of the controller, so a click always finds it alive. The
    // returned task is dropped, and the coroutine runs on by itself after the click handler
    // returns.
    change.onPressed = [controller = m_controller] { controller->changePin(); };
    auto *changeButton = new AppButton(Buttons::thirdly, change);
    changeButton->setObjectName(QStringLiteral("aboutChangePin"));
    changeButton->setToolTip(Texts::lookup("enter_new_pin_title"));
    pinRow->addWidget(changeButton);
    pinRow->addStretch(1);
    rows->addLayout(pinRow);
    // An empty function means no test button; the check has to come before onTest is moved into
    // the settings.
    if (onTest) {
        AppButtonSettings test;
        test.text = QStringLiteral("Test");
        test.radius = 40;
        test.onPressed = std::move(onTest);
        auto *testButton = new AppButton(Buttons::secondary, test);
        testButton->setObjectName(QStringLiteral("whatsnewTest"));
        rows->addWidget(testButton, 0, Qt::AlignLeft);
    }
    // A wide window keeps the card at a readable width.
    card->setMaximumWidth(640);
    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // The notifiers must be kept: destroying one ends its subscription. As members they go with
    // the widget, so no callback reaches a destroyed panel.
    m_notifiers.push_back(m_controller->version.addNotifier([this] { showVersion(); }));
    m_notifiers.push_back(m_controller->buildNumber.addNotifier([this] { showVersion(); }));
    // addNotifier() reports later changes only, so the text for values already set has to be
    // written here.
    showVersion();
}

// Looks up the label's text by key and gives the value label the object name. The value takes the
// remaining width and wraps; the row gets its parent when the caller adds it to a layout.
QWidget *AboutScreenWidget::_buildInfoRow(const char *labelKey, const QString &value,
                                          const char *name)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(Texts::lookup(labelKey) + QStringLiteral(": "));
    sized(16).withColor(AppColorStyle::hint()).applyTo(label);
    line->addWidget(label);
    auto *shown = new QLabel(value);
    shown->setObjectName(QString::fromLatin1(name));
    shown->setWordWrap(true);
    sized(16).applyTo(shown);
    line->addWidget(shown, 1);
    return row;
}

// Rebuilds the whole line from both properties, whichever changed: version 1.2 with build 34 reads
// "Version 1.2 (34)".
void AboutScreenWidget::showVersion()
{
    m_version->setText(QStringLiteral("Version ") + m_controller->version.value() +
                       QStringLiteral(" (") + m_controller->buildNumber.value() + QLatin1Char(')'));
}

// Passes no test function to the panel, so "/about" has no test button.
AboutPage::AboutPage(std::shared_ptr<AboutController> controller, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AboutPage"));
    m_body = new AboutScreenWidget(std::move(controller));
    QivScaffoldSettings frame;
    frame.backgroundColor = AppColorStyle::backgroundNormal();
    frameTitledPage(this, Texts::lookup("about"), m_body, frame);
}
