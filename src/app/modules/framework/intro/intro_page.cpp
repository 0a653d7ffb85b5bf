/*
 * Plays the opening sequence and then hands over to the login route. The first show event calls
 * start(), and from there each step arms m_step for the next: shrink(), slideIn(), leave(). The
 * animations run beside this chain and do not drive it, so a slow frame cannot hold it up. leave()
 * also depends on paintEvent(), which records that the page has been drawn.
 */
#include "intro_page.h"

#include "core/navigator.h"
#include "core/theme/app_theme.h"
#include "flavor_service.h"
#include "modules/sale/secondscreen/windows_cds_service.h"
#include "routes/app_routes.h"
#include "config/shell_settings.h"

#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVariantAnimation>

namespace {

constexpr int shrunkTitleSize = 50;
constexpr int animationMs = 1000;

// Compares the shorter side of the screen, so turning the device does not change the answer: 1080
// by 540 counts as a phone either way. Without a screen the wide layout is used.
bool phoneSized(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    if (!screen)
        return false;
    const QSize size = screen->geometry().size();
    return qMin(size.width(), size.height()) < 600;
}

QFont titleFont(int pixelSize)
{
    QFont font(QStringLiteral("Montserrat"));
    font.setWeight(QFont::DemiBold);
    font.setPixelSize(pixelSize);
    return font;
}

// The first word of the title, and what follows it.
QString firstTitleWord()
{
    const QString title = FlavorService::getAppTitle();
    // A title without a space gives index -1, for which left() returns the whole title.
    return title.left(title.indexOf(QLatin1Char(' ')));
}

} // namespace

IntroPage::IntroPage(Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , m_navigator(navigator)
    , m_background(AppTheme::getLuanchBackgroundColor(ShellSettings::current().theme()))
    , m_title(new QLabel(firstTitleWord(), this))
    , m_rest(new QWidget(this))
    , m_logo(new QLabel(m_rest))
    , m_titleSize(new QVariantAnimation(this))
    , m_slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("introPage"));
    const bool phone = phoneSized(this);
    const QString onPrimary = QStringLiteral("color: #ffffff;");

    m_title->setObjectName(QStringLiteral("introTitle"));
    m_title->setStyleSheet(onPrimary);
    m_title->setFont(titleFont(phone ? 80 : 178));

    auto *retail = new QLabel(QStringLiteral(" Retail"), m_rest);
    retail->setStyleSheet(onPrimary);
    retail->setFont(titleFont(shrunkTitleSize));
    m_logo->setObjectName(QStringLiteral("introLogo"));
    if (QFile::exists(QString::fromLatin1(logoPath))) {
        const QPixmap logo(QString::fromLatin1(logoPath));
        m_logo->setPixmap(logo.scaledToHeight(shrunkTitleSize + 16, Qt::SmoothTransformation));
    }
    // The two layouts are different types, so one branch needs the cast to give the conditional a
    // common type.
    QBoxLayout *restLayout =
        phone ? static_cast<QBoxLayout *>(new QVBoxLayout(m_rest)) : new QHBoxLayout(m_rest);
    restLayout->setContentsMargins(0, 0, 0, 0);
    restLayout->addWidget(retail);
    restLayout->addSpacing(16);
    restLayout->addWidget(m_logo);
    // The effect belongs to m_rest once set. It starts at 0 so that the show() in shrink() does
    // not flash the text at full strength.
    auto *fade = new QGraphicsOpacityEffect(m_rest);
    fade->setOpacity(0.0);
    m_rest->setGraphicsEffect(fade);
    m_rest->hide();

    QBoxLayout *centre = phone ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
    centre->addStretch();
    centre->addWidget(m_title, 0, Qt::AlignCenter);
    centre->addWidget(m_rest, 0, Qt::AlignCenter);
    centre->addStretch();
    auto *page = new QVBoxLayout(this);
    page->addStretch();
    page->addLayout(centre);
    page->addStretch();

    // The looks animate on the toolkit's frames; the steps that lead on run
    // on the clock.
    m_titleSize->setDuration(animationMs);
    m_titleSize->setEasingCurve(QEasingCurve::InOutCubic);
    // The size follows the easing curve, but the opacity follows plain time: 500 ms in, it is 0.5.
    connect(m_titleSize, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_title->setFont(titleFont(value.toInt()));
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_rest->graphicsEffect()))
            effect->setOpacity(m_titleSize->currentTime() / double(animationMs));
    });
    connect(m_titleSize, &QVariantAnimation::finished, this, [this] {
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_rest->graphicsEffect()))
            effect->setOpacity(1.0);
    });
    m_slide->setDuration(animationMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_logo->setContentsMargins(value.toInt(), 0, 0, 0); });
}

IntroPage::~IntroPage() = default;

// The entries are used in order by start(), shrink() and slideIn(). The last equals the slide's
// duration, so the page leaves as the logo comes to rest.
std::array<qint64, 3> IntroPage::pauses()
{
    if (qEnvironmentVariable("QIVPOS_INTRO_PAUSES") == QLatin1String("0"))
        return {0, 0, 0};
    return {3000, 1500, animationMs};
}

// Any text that parses as an integer counts, so "0" and "2" open the display and "HDMI" does not.
bool IntroPage::opensDisplay(const QString &customerDisplayId)
{
    bool isNumber = false;
    customerDisplayId.toInt(&isNumber);
    return isNumber;
}

void IntroPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again; the flag keeps the sequence from
    // restarting.
    if (!m_started) {
        m_started = true;
        start();
    }
}

void IntroPage::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    m_painted = true;
    if (m_leaveWhenPainted) {
        m_leaveWhenPainted = false;
        // Queued, because leave() replaces this page and must not do so while its painter is still
        // at work.
        QMetaObject::invokeMethod(this, &IntroPage::leave, Qt::QueuedConnection);
    }
}

void IntroPage::start()
{
    m_step.start(pauses()[0], [this] { shrink(); });
}

void IntroPage::shrink()
{
    m_shrunk = true;
    m_rest->show();
    // Starts from the font in use, 80 or 178, so the title shrinks without a jump. The 1.5 s pause
    // outlasts this 1 s animation by half a second.
    m_titleSize->setStartValue(m_title->font().pixelSize());
    m_titleSize->setEndValue(shrunkTitleSize);
    m_titleSize->start();
    m_step.start(pauses()[1], [this] { slideIn(); });
}

void IntroPage::slideIn()
{
    // The left margin runs from 40 to 0, which moves the logo in from the right.
    m_slide->setStartValue(40);
    m_slide->setEndValue(0);
    m_slide->start();
    m_step.start(pauses()[2], [this] { leave(); });
}

void IntroPage::leave()
{
    // Without pauses the steps can end before the window's first frame; the
    // page is seen at least once.
    if (!m_painted) {
        // The next paintEvent() sees this flag, clears it and calls leave() again.
        m_leaveWhenPainted = true;
        return;
    }
    if (opensDisplay(ShellSettings::current().displayId()))
        WindowsCDSService::instance().showWindowsSubScreen();
    // The page goes with the replace; nothing of it runs after.
    if (m_navigator)
        m_navigator->replace(AppRoutes::login);
}
