/*
 * Builds the sign-in page: a header with title, language choice and settings, two tabs, a form
 * area that switches between password and PIN, and a foot line with the version. The controller's
 * LoginState is what the parts share: clicks and swipes write to it, and its change signals run
 * the refresh methods and follow(), which copy it back into the widgets. Longer work runs in
 * coroutines that take guarded pointers, since the page or the controller may be gone after an
 * await. A language change builds the form area anew, so code that needs it must go through
 * m_screen each time.
 */
#include "login_page.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "flavor_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/connectivity_widget.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "global_widgets/buttons/status_widgets.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/pin/app_pin.h"
#include "core/responsive.h"
#include "modules/framework/login/login_controller.h"
#include "modules/framework/login/login_icons.h"
#include "modules/framework/login/pin_input_widget.h"
#include "modules/framework/verify/verify_page.h"
#include "modules/upgrade/update_manager.h"
#include "routes/app_routes.h"
#include "config/shell_settings.h"
#include "utils/text_tables.h"

#include <QApplication>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <functional>
#include <optional>

namespace {

// One fade length in milliseconds for all form areas. It is returned by reference, so the same
// function serves the setter and the readers; zero or less turns the animation off.
int &fadeMsecs()
{
    static int msecs = 500;
    return msecs;
}

QString text(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

// Answers for the window size at the moment of the call. The builders below ask while constructing
// and keep the layout they chose.
bool isMobile()
{
    return Responsive::isMobile(ScreenUnits::instance()->windowSize());
}

// One half of the two-tab segmented control.
class SegmentTab : public QAbstractButton {
public:
    SegmentTab(int index, QWidget *parent) : QAbstractButton(parent), m_index(index)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        // The scaled height may shrink on a small window but never below 40 pixels.
        setFixedHeight(qMax(40, qRound(ScreenUnits::h(40))));
        setMinimumWidth(qRound(ScreenUnits::w(160)));
    }
    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }
    bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so that the one-pixel outline lies on whole pixels and
        // inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        const qreal r = 4;
        // Tab 0 curves on the left, tab 1 on the right: one control.
        if (m_index == 0) {
            path.moveTo(box.right(), box.top());
            path.lineTo(box.left() + r, box.top());
            // The box's corner is the control point of the curve, which rounds it over 4 pixels in
            // both directions.
            path.quadTo(box.topLeft(), QPointF(box.left(), box.top() + r));
            path.lineTo(box.left(), box.bottom() - r);
            path.quadTo(box.bottomLeft(), QPointF(box.left() + r, box.bottom()));
            path.lineTo(box.right(), box.bottom());
        } else {
            path.moveTo(box.left(), box.top());
            path.lineTo(box.right() - r, box.top());
            path.quadTo(box.topRight(), QPointF(box.right(), box.top() + r));
            path.lineTo(box.right(), box.bottom() - r);
            path.quadTo(box.bottomRight(), QPointF(box.right() - r, box.bottom()));
            path.lineTo(box.left(), box.bottom());
        }
        path.closeSubpath();
        const QColor primary = AppColorStyle::primary();
        // A selected tab has outline and fill in the same colour; the other shows just a grey
        // outline, with the background visible through it.
        painter.setPen(QPen(m_selected ? primary : QColor(Qt::gray), 1));
        painter.setBrush(m_selected ? primary : QColor(Qt::transparent));
        painter.drawPath(path);
        TextStyle style = AppTextStyle::normalMedium();
        painter.setFont(style.font());
        painter.setPen(m_selected ? AppColorStyle::onPrimary() : AppColorStyle::onBackground());
        painter.drawText(rect(), Qt::AlignCenter, QAbstractButton::text());
    }

private:
    int m_index;
    bool m_selected = false;
};

// Opens the configuration page, waits for the push to finish, then resets the attendance state and
// checks the version. The arguments are taken by value because a coroutine outlives its caller's
// statement. The controller is tested again after each await, as it may have been destroyed
// meanwhile.
QCoro::Task<> afterConfiguration(QPointer<LoginController> controller, QPointer<Navigator> nav,
                                 ConfigurationArgs args)
{
    // Without a navigator the follow-up steps are skipped too.
    if (!nav)
        co_return;
    co_await nav->push(AppRoutes::configuration, std::move(args));
    if (!controller)
        co_return;
    co_await controller->resetAttendanceState();
    if (controller)
        co_await controller->checkVersion();
}

// Asks for a verified user before the configuration opens. An empty result ends it here, with the
// controller untouched; otherwise the user travels on in the arguments.
QCoro::Task<> verifyThenConfigure(QPointer<LoginController> controller, QPointer<Navigator> nav)
{
    std::optional<LoginResp> user = co_await VerifyPage::show();
    if (!user)
        co_return;
    ConfigurationArgs args;
    args.fromLogin = true;
    args.verifiedUser = std::move(user);
    co_await afterConfiguration(controller, nav, std::move(args));
}

// A horizontal drag across the area, wherever in it the finger or mouse
// went down; the grid's scroller takes only vertical drags, so these reach
// the widgets beneath it.
class LoginTabSwipe : public QObject {
public:
    // The area is a function, not a pointer: it is asked afresh at each press and release, so it
    // can name a grid built later, or return null to switch swiping off.
    LoginTabSwipe(std::function<QWidget *()> area, std::function<void(int)> swiped,
                  QObject *parent)
        : QObject(parent)
        , m_area(std::move(area))
        , m_swiped(std::move(swiped))
    {
    }

    // A press notes the global position, the release measures the way from there. Global
    // coordinates keep the sum right when the two events reach different widgets, and the release
    // may fall outside the area.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An application-wide filter also sees events of objects that are no widgets, such as the
        // native window; the casts below rely on this test.
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            QWidget *area = m_area();
            auto *widget = static_cast<QWidget *>(watched);
            // The press climbs to the parents too: only the area's own count.
            if (!area || (widget != area && !area->isAncestorOf(widget)))
                return false;
            // Pressing another button during a drag forgets its start, so the following release is
            // no swipe.
            if (mouse->button() == Qt::LeftButton)
                m_start = mouse->globalPosition();
            else
                m_start.reset();
        } else if (event->type() == QEvent::MouseButtonRelease && m_start) {
            // The start is used up by the first release, whatever comes of it, so one press gives
            // at most one swipe.
            const QPointF delta = static_cast<QMouseEvent *>(event)->globalPosition() - *m_start;
            m_start.reset();
            QWidget *area = m_area();
            if (!area)
                return false;
            // Longer than a tile is wide, so that a swipe never lands as a tap.
            const qreal needed = qMax<qreal>(ScreenUnits::w(140), area->width() / 8.0);
            // The drag must be long and more than twice as wide as high. With 200 pixels needed, a
            // move of -220 by 60 counts (220 > 120) and one of -220 by 120 does not (220 < 240).
            // Dragging left steps forward by 1, dragging right back by 1; returning true keeps the
            // release from the widget beneath.
            if (qAbs(delta.x()) >= needed && qAbs(delta.x()) > 2 * qAbs(delta.y())) {
                m_swiped(delta.x() < 0 ? 1 : -1);
                return true;
            }
        }
        return false;
    }

private:
    std::function<QWidget *()> m_area;
    std::function<void(int)> m_swiped;
    std::optional<QPointF> m_start;
};

// The platform's kind as the header's icon knows it.
ConnectionKind shownKind(NetWorkUtils::ConnectionKind kind)
{
    // Translated name by name, so the two enums need not agree in their numbers. The last case,
    // and a value outside the list, end at the return below the switch.
    switch (kind) {
    case NetWorkUtils::ConnectionKind::none:
        return ConnectionKind::none;
    case NetWorkUtils::ConnectionKind::wifi:
        return ConnectionKind::wifi;
    case NetWorkUtils::ConnectionKind::mobile:
        return ConnectionKind::mobile;
    case NetWorkUtils::ConnectionKind::ethernet:
        return ConnectionKind::ethernet;
    case NetWorkUtils::ConnectionKind::bluetooth:
        return ConnectionKind::bluetooth;
    case NetWorkUtils::ConnectionKind::vpn:
        return ConnectionKind::vpn;
    case NetWorkUtils::ConnectionKind::other:
        break;
    }
    return ConnectionKind::other;
}

// Serves both tab clicks and swipes; the index is the user filter as well as the tab, with 1 for
// attendance. The form type is read after selectTab(), so a change made there counts. The user
// list is fetched just for the PIN form.
QCoro::Task<> tabChosen(QPointer<LoginController> controller, int index)
{
    if (!controller)
        co_return;
    controller->state().setUserFilter(index);
    controller->selectTab(index);
    if (controller->state().uiType() == LoginUITypes::pin)
        co_await controller->refreshQuickUser(index);
}

QCoro::Task<> changeLanguage(QPointer<LoginController> controller, QString code,
                             std::function<void()> done)
{
    if (!controller)
        co_return;
    // The callback waits for this, so that texts are read again after the change of locale has
    // finished. It has to guard its own objects.
    co_await controller->changeLocale(code);
    if (done)
        done();
}

// No await inside a condition: this compiler mishandles one there.
QCoro::Task<> storeThenClose(std::function<QCoro::Task<bool>(QString)> store, QString pin)
{
    if (!store)
        co_return;
    // A false result leaves the pad open. The PIN is moved in, as it is not needed here
    // afterwards.
    const bool stored = co_await store(std::move(pin));
    if (stored)
        AppPin::close();
}

// Cancelling closes the pad at once when there is nobody to ask; otherwise the answer decides, and
// a no leaves the pad open.
QCoro::Task<> confirmThenClose(std::function<QCoro::Task<bool>()> confirm)
{
    bool yes = true;
    if (confirm)
        yes = co_await confirm();
    if (yes)
        AppPin::close();
}

// Joins the controller's pad description to the PIN dialog. The controller's callbacks answer with
// a bool; the wrappers turn that answer into closing the pad or leaving it open.
QCoro::Task<> openCreatePin(LoginController::CreatePinPad pad)
{
    // Copies for the lambdas below, which keep them for as long as the dialog holds the callbacks.
    const auto store = pad.onPinConfirmed;
    const auto cancel = pad.onCancel;
    // Made before the await: temporaries inside it are not safe with this compiler.
    std::function<void()> onCancel = [cancel] { confirmThenClose(cancel); };
    // This task is handed back to the caller, while the one for cancelling is dropped and runs on
    // by itself, since a QCoro task starts at once and does not stop when its handle goes.
    std::function<QCoro::Task<>(QString)> onPin = [store](QString pin) {
        return storeThenClose(store, std::move(pin));
    };
    co_await AppPin::showCreatePin(pad.footer, std::move(onCancel), std::move(onPin), pad.title);
}

} // namespace

void LoginPage::installCreatePinPad()
{
    // One set by a test stays.
    if (LoginController::hasCreatePinPadOpener())
        return;
    // The opener is set on the controller class, not on one controller, so the pad can be
    // installed before a page exists.
    LoginController::setCreatePinPadOpener(
        [](LoginController::CreatePinPad pad) { return openCreatePin(std::move(pad)); });
}

// ---- password form --------------------------------------------------------

PasswordInputWidget::PasswordInputWidget(LoginController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("passwordForm"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    // Equal stretches on both sides keep the column centred while the form area widens.
    outer->addStretch();
    outer->addLayout(column);
    outer->addStretch();
    column->setSpacing(8);
    column->addSpacing(qRound(ScreenUnits::h(48)));

    // The scaled 400 is the upper limit; below it, the window's width less 120, but at least 280.
    // A window 360 wide leaves 240, which is raised to 280; at 1280 the limit of 1160 hardly
    // matters and the scaled 400 decides.
    const int width = qMin(qRound(ScreenUnits::w(400)),
                           qMax(280, ScreenUnits::instance()->windowSize().width() - 120));
    auto *userLabel = new QLabel(text("user_label"), this);
    AppTextStyle::normalMedium().applyTo(userLabel);
    column->addWidget(userLabel);
    GenericTextfieldSettings userSettings;
    userSettings.hintText = text("user_hint");
    userSettings.width = width;
    m_user = new AppInputField(InputFields::text, userSettings, this);
    m_user->setObjectName(QStringLiteral("userName"));
    column->addWidget(m_user);
    column->addSpacing(8);

    auto *passwordLabel = new QLabel(text("password_label"), this);
    AppTextStyle::normalMedium().applyTo(passwordLabel);
    column->addWidget(passwordLabel);
    GenericTextfieldSettings passwordSettings;
    passwordSettings.hintText = text("password_hint");
    passwordSettings.width = width;
    // The callbacks below hold this guarded pointer. It turns null when the form is deleted, as
    // happens after each language change.
    QPointer<PasswordInputWidget> self = this;
    passwordSettings.onSubmitted = [self](const QString &) {
        if (self)
            self->submit();
    };
    m_password = new AppInputField(InputFields::password, passwordSettings, this);
    m_password->setObjectName(QStringLiteral("password"));
    column->addWidget(m_password);
    column->addSpacing(qRound(ScreenUnits::h(32)));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    AppButtonSettings clean;
    clean.text = text("clean");
    // Two buttons and the gap of 8 together match the fields: 196 + 8 + 196 for a width of 400.
    clean.width = (width - 8) / 2;
    clean.onPressed = [self] {
        if (!self)
            return;
        // Clearing the edits fires textChanged, so the connections made below empty the
        // controller's copies as well.
        self->m_user->edit()->clear();
        self->m_password->edit()->clear();
    };
    auto *cleanButton = new AppButton(Buttons::secondary, clean, this);
    cleanButton->setObjectName(QStringLiteral("clean"));
    AppButtonSettings login;
    login.text = text("login");
    login.width = (width - 8) / 2;
    login.onPressed = [self] {
        if (self)
            self->submit();
    };
    auto *loginButton = new AppButton(Buttons::primary, login, this);
    loginButton->setObjectName(QStringLiteral("login"));
    buttons->addWidget(cleanButton);
    buttons->addWidget(loginButton);
    column->addLayout(buttons);
    column->addStretch();

    // The fields are the controller's: it empties the password after a
    // successful sign-in.
    connect(m_user->edit(), &QLineEdit::textChanged, this, [self](const QString &value) {
        if (self && self->m_controller)
            self->m_controller->userNameController = value;
    });
    connect(m_password->edit(), &QLineEdit::textChanged, this, [self](const QString &value) {
        if (self && self->m_controller)
            self->m_controller->passwordController = value;
    });
    // Comes last, when fields and connections exist: a form built anew shows what the controller
    // already holds.
    pull();
}

// Copies the controller's texts into the fields. The comparison spares a field that already
// agrees, since setting its text would move the cursor while someone types. A real change comes
// back through textChanged with the same value, so the two sides settle at once.
void PasswordInputWidget::pull()
{
    if (!m_controller)
        return;
    if (m_user->text() != m_controller->userNameController)
        m_user->edit()->setText(m_controller->userNameController);
    if (m_password->text() != m_controller->passwordController)
        m_password->edit()->setText(m_controller->passwordController);
}

void PasswordInputWidget::submit()
{
    if (!m_controller)
        return;
    QPointer<PasswordInputWidget> self = this;
    // The lambda captures nothing and takes everything as parameters: these are copied into the
    // coroutine, whereas captures would vanish with the temporary lambda at the first suspension.
    [](QPointer<PasswordInputWidget> form, QPointer<LoginController> controller, QString user,
       QString password) -> QCoro::Task<> {
        // The form may be deleted during the sign-in, hence the test afterwards. Pulling then
        // shows a password field that the controller has emptied.
        co_await controller->login(std::move(user), std::move(password), 0);
        if (form)
            form->pull();
    }(self, m_controller, m_user->text(), m_password->text());
}

// ---- form area ------------------------------------------------------------

void LoginScreenWidget::setFadeDuration(int msecs)
{
    // Takes effect from the next fade; one already running keeps its length.
    fadeMsecs() = msecs;
}

int LoginScreenWidget::fadeDuration()
{
    return fadeMsecs();
}

// Puts the switch button in a column on the left and the two forms, stacked, on the right. Both
// forms live as long as this widget, so switching keeps what they hold. A click on the button
// changes the state alone; the signals connected here bring the change back to follow().
LoginScreenWidget::LoginScreenWidget(LoginController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("loginScreen"));
    auto *row = new QHBoxLayout(this);
    const bool mobile = isMobile();
    row->setContentsMargins(mobile ? 8 : 32, 0, mobile ? 8 : 32, 0);
    m_switch = new LoginIconButton(LoginIcon::pinPad, mobile ? 36 : 48,
                                   AppColorStyle::primary(), this);
    m_switch->setObjectName(QStringLiteral("formSwitch"));
    m_blank = new QWidget(this);
    // A hidden widget takes no room in a layout. With both the same size and one of them shown at
    // a time, the form does not jump sideways.
    m_blank->setFixedSize(m_switch->size());
    auto *switchColumn = new QVBoxLayout;
    switchColumn->addSpacing(qRound(ScreenUnits::h(48)));
    switchColumn->addWidget(m_switch);
    switchColumn->addWidget(m_blank);
    switchColumn->addStretch();
    row->addLayout(switchColumn);

    m_forms = new QStackedWidget(this);
    m_password = new PasswordInputWidget(controller, m_forms);
    m_pin = new PinInputWidget(controller, std::nullopt, std::nullopt, m_forms);
    m_forms->addWidget(m_password);
    m_forms->addWidget(m_pin);
    row->addWidget(m_forms, 1);

    connect(m_switch, &QAbstractButton::clicked, this, &LoginScreenWidget::switchForm);
    if (m_controller) {
        connect(&m_controller->state(), &LoginState::uiTypeChanged, this,
                &LoginScreenWidget::follow);
        connect(&m_controller->state(), &LoginState::userFilterChanged, this,
                &LoginScreenWidget::follow);
    }
    // Chosen directly, before follow() runs: it then finds the wanted form in place and the first
    // display does not fade. Without a controller the PIN form is shown.
    m_forms->setCurrentWidget(m_controller && m_controller->state().uiType() ==
                                                   LoginUITypes::password
                                  ? static_cast<QWidget *>(m_password)
                                  : m_pin);
    follow();
}

// During a fade this is already the new form, because fadeTo() switches first and animates
// afterwards.
QWidget *LoginScreenWidget::shownForm() const
{
    return m_forms->currentWidget();
}

// Works everything out from the state, not from what changed, so both signals and the constructor
// can share it and an extra call does no more than confirm the display.
void LoginScreenWidget::follow()
{
    if (!m_controller)
        return;
    const LoginState &state = m_controller->state();
    const bool attendanceTab = state.userFilter() == 1;
    // On the attendance tab the form cannot be switched; a blank keeps the place.
    m_switch->setVisible(!attendanceTab);
    m_blank->setVisible(attendanceTab);
    const bool password = state.uiType() == LoginUITypes::password;
    // The icon shows the form that a click leads to, not the one on view.
    m_switch->setLoginIcon(password ? LoginIcon::pinPad : LoginIcon::person);
    QWidget *wanted = password ? static_cast<QWidget *>(m_password) : m_pin;
    // A change of tab alone also lands here; without this test it would fade in the form that is
    // already shown.
    if (wanted != m_forms->currentWidget())
        fadeTo(wanted);
    // The controller may have changed its texts while the PIN form was in front.
    if (password)
        m_password->pull();
}

// The new form becomes current at once and just its opacity runs from 0 to 1; the old one
// disappears without a fade. With a length of zero the switch is all that happens.
void LoginScreenWidget::fadeTo(QWidget *form)
{
    // An earlier fade is ended first, so that two animations never run side by side.
    if (m_fade)
        m_fade->stop();
    m_forms->setCurrentWidget(form);
    if (fadeMsecs() <= 0)
        return;
    auto *effect = new QGraphicsOpacityEffect(form);
    // The form takes ownership and deletes an effect it still had, such as one left from an
    // interrupted fade.
    form->setGraphicsEffect(effect);
    auto *fade = new QVariantAnimation(this);
    m_fade = fade;
    fade->setDuration(fadeMsecs());
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    QPointer<QWidget> target = form;
    // The effect is also the context of the connection, which therefore ends with it; the captured
    // raw pointer cannot be used after the effect is deleted.
    connect(fade, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant &value) { effect->setOpacity(value.toDouble()); });
    // At the end the effect is removed, so the form is painted directly again and not through an
    // offscreen picture.
    connect(fade, &QVariantAnimation::finished, form, [target] {
        if (target)
            target->setGraphicsEffect(nullptr);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Changes the state and leaves the display to follow(). Going to the PIN form also fetches the
// users of the current tab; going back to the password form needs no listing.
void LoginScreenWidget::switchForm()
{
    if (!m_controller)
        return;
    LoginState &state = m_controller->state();
    if (state.uiType() == LoginUITypes::password) {
        state.setUiType(LoginUITypes::pin);
        // Runs on; the grid follows the listing.
        [[maybe_unused]] auto listing = m_controller->refreshQuickUser(state.userFilter());
    } else {
        state.setUiType(LoginUITypes::password);
    }
}

// ---- page -----------------------------------------------------------------

QString LoginPage::languageEntry(const QString &language)
{
    // Deprecated codes first become their current ones.
    const QString code = QLocale(language).name().section(u'_', 0, 0);
    // The part before the underscore decides, so "zh_TW" is cut to "zh" and all regions share an
    // entry. A language that is neither of these two shows as English.
    if (code == QStringLiteral("zh"))
        return QStringLiteral("中文");
    if (code == QStringLiteral("ja"))
        return QStringLiteral("日本語");
    return QStringLiteral("English");
}

// The way back from an entry to its code. Two names are matched and what is left counts as
// Chinese, which fits the three entries that buildHeader() offers.
QString LoginPage::languageCode(const QString &entry)
{
    if (entry == QStringLiteral("English"))
        return QStringLiteral("en");
    if (entry == QStringLiteral("日本語"))
        return QStringLiteral("ja");
    return QStringLiteral("zh");
}

// Runs while the base class is still being constructed, so it must not use members of the page.
QivScaffoldSettings LoginPage::frameSettings()
{
    QivScaffoldSettings frame;
    // Filled by buildHeader.
    frame.appBar = new QWidget;
    frame.backgroundColor = AppTheme::current().scaffoldBackground;
    // Touches here are no activity of a signed-in user.
    frame.updateTimer = false;
    return frame;
}

// The order matters: the body comes before the tabs, form area and foot, which are parented to it,
// and all widgets come before the connections and the first refresh.
LoginPage::LoginPage(LoginController *controller, QWidget *parent)
    : QivScaffold(new QWidget, frameSettings(), parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("loginPage"));
    m_body = body();
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(20);
    column->addWidget(buildTabs(), 0, Qt::AlignHCenter);

    m_screen = new LoginScreenWidget(controller, m_body);
    column->addWidget(m_screen, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 0, 16, 8);
    bottom->addWidget(buildFoot(), 1);
    const bool mobile = isMobile();
    auto *exit =
        new LoginIconButton(LoginIcon::exit, mobile ? 36 : 48, AppColorStyle::hint(), m_body);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setToolTip(text("exit"));
    connect(exit, &QAbstractButton::clicked, this, [this] {
        // Closes the whole window that holds the page, not just the page.
        if (QWidget *top = window())
            top->close();
    });
    bottom->addWidget(exit, 0, Qt::AlignBottom);
    column->addLayout(bottom);
    buildHeader();

    // The two tabs are a swipeable pair over the PIN grid.
    QPointer<LoginPage> self = this;
    // Installed on the application because presses land on the grid's children, where a filter on
    // the grid would miss them. The page is its parent, so the filter goes when the page does.
    qApp->installEventFilter(new LoginTabSwipe(
        [self]() -> QWidget * {
            // Null means no swiping: the page is hidden, or, by the test below, attendance is off
            // or the password form is in front.
            if (!self || !self->m_controller || !self->isVisible() || !self->m_screen)
                return nullptr;
            const LoginState &state = self->m_controller->state();
            if (!state.attendanceEnabled() || state.uiType() != LoginUITypes::pin)
                return nullptr;
            // Asked through m_screen each time, since a language change replaces the form area and
            // its grid.
            return self->m_screen->pinGrid();
        },
        [self](int step) {
            if (!self || !self->m_controller)
                return;
            // Kept between 0 and 1: a step forward from tab 1 gives 2, is cut to 1 and changes
            // nothing, so no needless listing starts.
            const int index = qBound(0, self->m_controller->state().userFilter() + step, 1);
            if (index != self->m_controller->state().userFilter())
                tabChosen(self->m_controller, index);
        },
        this));

    if (m_controller) {
        LoginState &state = m_controller->state();
        connect(&state, &LoginState::titleChanged, this,
                [this] { m_title->setText(m_controller->state().title()); });
        connect(&state, &LoginState::attendanceEnabledChanged, this, &LoginPage::refreshTabs);
        connect(&state, &LoginState::userFilterChanged, this, &LoginPage::refreshTabs);
        connect(&state, &LoginState::deptNameChanged, this, &LoginPage::refreshFoot);
        connect(&state, &LoginState::branchIdChanged, this, &LoginPage::refreshFoot);
        connect(&state, &LoginState::hasNewVersionChanged, this, &LoginPage::refreshFoot);
        connect(&state, &LoginState::connectivityChanged, this, [this] {
            // The connectivity icon exists in the wide layout alone.
            if (m_connectivity)
                m_connectivity->setKind(shownKind(m_controller->state().connectivity()));
        });
        connect(m_controller, &LoginController::tabNamesChanged, this, &LoginPage::refreshTabs);
    }
    // The signals report later changes only, so the first contents are filled in by hand.
    refreshTabs();
    refreshFoot();
}

// Fills the empty bar that frameSettings() put into the frame. The mobile layout leaves out the
// logo and the connectivity icon and offers the languages in a drop-down list instead of three
// buttons.
void LoginPage::buildHeader()
{
    const bool mobile = isMobile();
    QWidget *header = appBar();
    header->setObjectName(QStringLiteral("loginHeader"));
    // A plain child widget does not paint its palette's window colour unless this is set.
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, AppColorStyle::primary());
    header->setPalette(palette);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(mobile ? 8 : 16, 6, mobile ? 4 : 16, 6);
    row->setSpacing(0);
    if (!mobile) {
        row->addWidget(new Logo(header));
        row->addSpacing(32);
    }
    m_title = new QLabel(m_controller ? m_controller->state().title() : QString(), header);
    m_title->setObjectName(QStringLiteral("title"));
    AppTextStyle::largeSemibold().withColor(AppColorStyle::onPrimary()).applyTo(m_title);
    row->addWidget(m_title);
    row->addStretch();

    const QString shown = languageEntry(Texts::currentLocale());
    const QStringList entries{QStringLiteral("English"), QStringLiteral("中文"),
                              QStringLiteral("日本語")};
    QPointer<LoginPage> self = this;
    // Shared by both kinds of language control. The page is tested again in the inner callback,
    // because changing the locale is awaited and the page may close in the meantime.
    auto choose = [self](const QString &entry) {
        if (!self || !self->m_controller)
            return;
        changeLanguage(self->m_controller, languageCode(entry), [self] {
            if (self)
                self->retranslate();
        });
    };
    if (mobile) {
        m_languageList = new QComboBox(header);
        m_languageList->setObjectName(QStringLiteral("languageList"));
        m_languageList->addItems(entries);
        m_languageList->setCurrentText(shown);
        m_languageList->setMinimumWidth(88);
        m_languageList->setMinimumHeight(36);
        m_languageList->setStyleSheet(
            QStringLiteral("QComboBox { color: white; background: transparent; border: none; "
                           "font-size: 12px; } QComboBox QAbstractItemView { color: black; "
                           "background: %1; font-size: 12px; border-radius: 8px; }")
                .arg(AppTheme::current().scaffoldBackground.name()));
        // This signal comes from a user's choice, not from setCurrentText(), so retranslate() can
        // set the entry without starting another change.
        connect(m_languageList, &QComboBox::textActivated, header, choose);
        row->addWidget(m_languageList);
    } else {
        ButtonSelectSettings settings;
        settings.items = entries;
        settings.widths = {100, 100, 100};
        settings.height = 28;
        settings.selected = shown;
        // On the primary-coloured header: the chosen entry light, the rest outlined.
        settings.selectedFill = Qt::white;
        settings.selectedLabel = AppColorStyle::primary();
        settings.otherFill = QColor(255, 255, 255, 40);
        settings.otherLabel = Qt::white;
        settings.onChanged = choose;
        m_languages = new ButtonSelect(settings, header);
        m_languages->setObjectName(QStringLiteral("languages"));
        row->addWidget(m_languages);
        row->addSpacing(8);
        m_connectivity = new ConnectivityWidget(
            m_controller ? shownKind(m_controller->state().connectivity()) : ConnectionKind::none,
            header);
        m_connectivity->setInk(AppColorStyle::onPrimary());
        row->addWidget(m_connectivity);
        row->addSpacing(32);
    }
    m_settings = new LoginIconButton(LoginIcon::gear, mobile ? 18 : 20, AppColorStyle::onPrimary(),
                                     header);
    m_settings->setObjectName(QStringLiteral("settings"));
    connect(m_settings, &QAbstractButton::clicked, this, &LoginPage::openConfiguration);
    row->addWidget(m_settings);
}

// Each tab's place in m_tabs is its index and its user filter. The labels stay empty until
// refreshTabs() sets them.
QWidget *LoginPage::buildTabs()
{
    m_tabRow = new QWidget(m_body);
    m_tabRow->setObjectName(QStringLiteral("tabRow"));
    auto *row = new QHBoxLayout(m_tabRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < 2; ++i) {
        auto *tab = new SegmentTab(i, m_tabRow);
        tab->setObjectName(QStringLiteral("tab%1").arg(i));
        QPointer<LoginController> controller = m_controller;
        // Holds the guarded controller and a copy of the index, as the loop variable is gone by
        // the time of the click.
        connect(tab, &QAbstractButton::clicked, this, [controller, i] { tabChosen(controller, i); });
        row->addWidget(tab);
        m_tabs << tab;
    }
    return m_tabRow;
}

QWidget *LoginPage::buildFoot()
{
    auto *foot = new QWidget(m_body);
    auto *row = new QHBoxLayout(foot);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    m_foot = new QLabel(foot);
    m_foot->setObjectName(QStringLiteral("foot"));
    AppTextStyle::smallRegular().withColor(AppColorStyle::hint()).applyTo(m_foot);
    row->addWidget(m_foot);
    row->addSpacing(8);
    auto *update = new QLabel(foot);
    update->setObjectName(QStringLiteral("updateIcon"));
    update->setFixedSize(50, 50);
    update->setScaledContents(true);
    // The picture is looked up in a resource folder named after the flavour.
    update->setPixmap(QPixmap(QStringLiteral(":/assets/images/") + FlavorService::flavor() +
                              QStringLiteral("/new.png")));
    update->setCursor(Qt::PointingHandCursor);
    m_update = update;
    row->addWidget(update);
    row->addSpacing(8);
    // A tap on the icon offers the update.
    struct Tap : QObject {
        using QObject::QObject;
        // A label has no clicked signal, so the release is watched instead. Returning false lets
        // the label handle the event as usual.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonRelease)
                UpdateManager::instance().checkUpdateVersion(false);
            return false;
        }
    };
    // The label owns its filter, and both go together.
    update->installEventFilter(new Tap(update));
    return foot;
}

QAbstractButton *LoginPage::tab(int index) const
{
    // An index out of range gives null here, where at() would assert.
    return m_tabs.value(index);
}

QAbstractButton *LoginPage::settingsButton() const
{
    return m_settings;
}

void LoginPage::refreshTabs()
{
    if (!m_controller)
        return;
    const LoginState &state = m_controller->state();
    // Without attendance there is nothing to choose between, so the whole row is hidden.
    m_tabRow->setVisible(state.attendanceEnabled());
    const QStringList &names = m_controller->tabNames();
    for (int i = 0; i < m_tabs.size(); ++i) {
        // The cast holds because buildTabs() puts nothing but SegmentTab objects into the list.
        auto *tab = static_cast<SegmentTab *>(m_tabs.at(i));
        // A list with fewer names than tabs gives an empty label for the rest.
        tab->setText(names.value(i));
        tab->setSelected(state.userFilter() == i);
    }
}

void LoginPage::refreshFoot()
{
    if (!m_controller)
        return;
    const LoginState &state = m_controller->state();
    QString line = state.deptName();
    if (state.branchId() > 0)
        line += QStringLiteral(",ID:") + QString::number(state.branchId());
    const auto config = ServiceLocator::find<ConfigXService>();
    line += QStringLiteral("    V") + (config ? config->version : QString());
    m_foot->setText(line);
    m_update->setVisible(state.hasNewVersion());
}

// Called once the new locale is in force. Tab names and the language control are updated in place,
// the form area is replaced.
void LoginPage::retranslate()
{
    refreshTabs();
    // Depending on the layout chosen in buildHeader(), either the buttons or the list exists, so
    // each is tested.
    if (m_languages)
        m_languages->setSelected(languageEntry(Texts::currentLocale()));
    if (m_languageList)
        m_languageList->setCurrentText(languageEntry(Texts::currentLocale()));
    // The forms carry many texts: built again in the new language.
    auto *column = static_cast<QVBoxLayout *>(m_body->layout());
    // Taken while the old form area is still in the layout; the new one goes in at the same place
    // with the same stretch.
    const int at = column->indexOf(m_screen);
    // The new area reads form, tab and typed texts from the controller, so they survive the change
    // of language.
    auto *fresh = new LoginScreenWidget(m_controller, m_body);
    column->insertWidget(at, fresh, 1);
    // The old area is deleted later, from the event loop, so that a call still running in one of
    // its widgets can finish first.
    m_screen->deleteLater();
    m_screen = fresh;
}

// On a configured device a user must be verified first; before that there is no such step and the
// page opens directly, with no verified user in the arguments.
void LoginPage::openConfiguration()
{
    // Stays null when there is no main window, in which case afterConfiguration() returns without
    // doing anything.
    QPointer<Navigator> nav;
    if (MainWindow *main = MainWindow::primary())
        nav = main->navigator();
    if (ShellSettings::current().isConfigured()) {
        // The returned task is not kept: the coroutine runs on and holds its own guarded pointers,
        // so the page may close in the meantime.
        verifyThenConfigure(m_controller, nav);
        return;
    }
    ConfigurationArgs args;
    args.fromLogin = true;
    afterConfiguration(m_controller, nav, std::move(args));
}
