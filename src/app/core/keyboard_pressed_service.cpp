/*
 * Gathers single key presses into one text and fires it as a QivScanTextEvent when Enter arrives.
 * While listening, an application-wide event filter picks the presses delivered to the remembered
 * scan input, turns each into a code and a name, and hands them as a map to
 * receivedPressesEndedMessage(), which other code may also call directly. A pause of more than 300
 * ms drops what was gathered so far. The filter needs both startListen() and a scan input set
 * through requestFocus() before it takes a key.
 */
#include "keyboard_pressed_service.h"

#include "event_bus/event_bus_util.h"
#include "event_bus/infrastructure_events.h"

#include <QApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {
Q_LOGGING_CATEGORY(lcScanner, "pos.app.scanner", QtInfoMsg)

constexpr qint64 scanGapMsecs = 300;
constexpr qint64 focusHandBackMsecs = 300;
constexpr qint64 hideKeyboardMsecs = 10;

constexpr int vkEnter = 13;
constexpr int vkShift = 16;
constexpr int vkCapsLock = 20;
constexpr int vkNumLock = 144;
constexpr int vkLeftShift = 160;
constexpr int vkRightShift = 161;
// X11 scan codes of the two Shift keys.
constexpr quint32 x11LeftShiftScan = 50;
constexpr quint32 x11RightShiftScan = 62;

// Compared as substrings of a lower-cased key name, so entries must be lower case themselves.
const std::array<QString, 13> scannerControlKeyNames = {
    QStringLiteral("caps lock"),   QStringLiteral("numlock"),    QStringLiteral("shift"),
    QStringLiteral("ctrl"),        QStringLiteral("alt"),        QStringLiteral("tab"),
    QStringLiteral("backspace"),   QStringLiteral("delete"),     QStringLiteral("esc"),
    QStringLiteral("arrow up"),    QStringLiteral("arrow down"), QStringLiteral("arrow left"),
    QStringLiteral("arrow right"),
};

// Where Qt's own key name would slip past the control-key names above.
QString scannerControlKeyName(int key)
{
    // Qt names the Delete key "Del", which does not contain "delete", while the name returned here
    // does. An empty answer tells keyName() to use Qt's own name.
    switch (key) {
    case Qt::Key_Up:
        return QStringLiteral("Arrow Up");
    case Qt::Key_Down:
        return QStringLiteral("Arrow Down");
    case Qt::Key_Left:
        return QStringLiteral("Arrow Left");
    case Qt::Key_Right:
        return QStringLiteral("Arrow Right");
    case Qt::Key_Delete:
        return QStringLiteral("Delete");
    case Qt::Key_CapsLock:
        return QStringLiteral("Caps Lock");
    case Qt::Key_Control:
        return QStringLiteral("Ctrl");
    default:
        return {};
    }
}

bool isPrintableKeyText(const QString &text)
{
    // all_of() is true for an empty text, hence the separate check. Backspace carries a control
    // character as its text, fails here and is named by its key instead.
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}
} // namespace

KeyboardPressedMessage KeyboardPressedMessage::fromMap(const QVariantMap &map)
{
    KeyboardPressedMessage message;
    message.characters = map.value(QStringLiteral("characters")).toString();
    message.charactersIgnoringModifiers =
        map.value(QStringLiteral("charactersIgnoringModifiers")).toString();
    message.keyCode = map.value(QStringLiteral("keyCode")).toInt();
    return message;
}

KeyboardPressedService &KeyboardPressedService::instance()
{
    // Never destroyed: its timers must not outlive the clock at exit.
    static auto *service = new KeyboardPressedService;
    return *service;
}

KeyboardPressedService::KeyboardPressedService(QObject *parent)
    : QObject(parent)
    , m_lastKeyMsecs(Clock::instance().nowMsecsSinceEpoch())
{
    initWinKeyboardEvent();
}

KeyboardPressedService::~KeyboardPressedService()
{
    if (qApp && m_hooked)
        qApp->removeEventFilter(this);
}

void KeyboardPressedService::initWinKeyboardEvent()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app) {
        qCDebug(lcScanner) << "No window system: scans are not captured";
        return;
    }
    connect(app, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        qCDebug(lcScanner).noquote()
            << "window activate:" << (state == Qt::ApplicationActive ? "true" : "false");
    });
}

void KeyboardPressedService::startListen()
{
    m_listening = true;
    // Only a start counts up, so a caller that kept an earlier number can tell that listening was
    // started again since.
    ++m_listenGeneration;
    if (!qApp)
        return;
    // Repeated starts leave a single filter, installed last and therefore asked first.
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
    m_hooked = true;
}

void KeyboardPressedService::cancelListen()
{
    // The buffer stays as it is, so scanText() still returns what was gathered before the stop.
    m_listening = false;
    if (qApp && m_hooked)
        qApp->removeEventFilter(this);
    m_hooked = false;
}

void KeyboardPressedService::requestFocus(QWidget *input)
{
    // Null forgets the scan input and leaves the focus alone. The pointer clears itself when the
    // widget is destroyed.
    m_scanInput = input;
    if (input)
        input->setFocus(Qt::OtherFocusReason);
}

void KeyboardPressedService::requestScanFocus(QWidget *context)
{
    if (m_scanInput && m_scanInput->hasFocus())
        return;
    QWidget *scope = context ? context->window() : QApplication::activeWindow();
    // Taking the focus away ends the editing of the field that had it.
    QWidget *holder = scope ? scope->focusWidget() : QApplication::focusWidget();
    if (holder)
        holder->clearFocus();
    // m_scanInput is read when the timer fires, so an input changed or destroyed during the wait
    // is taken into account.
    m_focusTimer.start(focusHandBackMsecs, [this] {
        if (!m_scanInput) {
            qCDebug(lcScanner) << "No scan input to hand the focus back to";
            return;
        }
        m_scanInput->setFocus(Qt::OtherFocusReason);
    });
}

void KeyboardPressedService::hideKeyboard()
{
    m_hideTimer.start(hideKeyboardMsecs, [] {
        if (QInputMethod *input = QGuiApplication::inputMethod())
            input->hide();
    });
}

void KeyboardPressedService::addScanChar(const QString &text)
{
    // Neither the listening flag nor the time of the last key plays a part here, so the next key
    // after a long gap still clears this text.
    if (!text.isEmpty())
        m_buffer.append(text);
}

bool KeyboardPressedService::shouldIgnoreKey(int keyCode, const QString &keyName)
{
    // These codes are dropped whatever name comes with them.
    switch (keyCode) {
    case vkShift:
    case vkCapsLock:
    case vkNumLock:
    case vkLeftShift:
    case vkRightShift:
        return true;
    default:
        break;
    }
    // A name made only of spaces trims to nothing and is ignored like an empty one.
    const QString name = keyName.trimmed().toLower();
    if (name.isEmpty())
        return true;
    // "Ctrl" matches as "ctrl". A single character can never match, since the shortest entries
    // have three letters.
    return std::any_of(scannerControlKeyNames.begin(), scannerControlKeyNames.end(),
                       [&name](const QString &control) { return name.contains(control); });
}

void KeyboardPressedService::receivedPressesEndedMessage(const QVariantMap &message)
{
    if (!m_listening)
        return;
    const KeyboardPressedMessage key = KeyboardPressedMessage::fromMap(message);
    // Keys arrive one by one on the event loop and are handled to the end
    // here, so no two interleave their buffer updates.
    try {
        const qint64 now = Clock::instance().nowMsecsSinceEpoch();
        // With the last key at 1000, a key at 1300 continues the text and one at 1301 starts
        // afresh. This runs before the Enter check, so a late Enter finds an empty buffer and
        // fires nothing.
        if (now > m_lastKeyMsecs + scanGapMsecs)
            m_buffer.clear();
        if (key.keyCode == vkEnter) {
            if (!m_buffer.isEmpty())
                EventBusUtil::fire(QivScanTextEvent(m_buffer));
            m_buffer.clear();
        } else if (!shouldIgnoreKey(key.keyCode, key.characters)) {
            m_buffer.append(key.characters);
        }
        // An ignored key that gets this far also counts for the gap; those from the event filter
        // are dropped earlier, in handleKeyDown().
        m_lastKeyMsecs = now;
    } catch (const std::exception &error) {
        qCDebug(lcScanner).noquote() << "扫码处理异常: " << error.what();
        // Drops the partial text so that it cannot become the front of the next scan.
        m_buffer.clear();
    }
}

int KeyboardPressedService::virtualKeyCode(const QKeyEvent &event)
{
    const int key = event.key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vkEnter;
    case Qt::Key_Shift:
        // Other scan codes fall back to the plain Shift code. shouldIgnoreKey() drops all three.
        if (event.nativeScanCode() == x11LeftShiftScan)
            return vkLeftShift;
        if (event.nativeScanCode() == x11RightShiftScan)
            return vkRightShift;
        return vkShift;
    case Qt::Key_CapsLock:
        return vkCapsLock;
    case Qt::Key_NumLock:
        return vkNumLock;
    default:
        break;
    }
    // Qt numbers these keys by their ASCII codes: "a" and "A" both give 65, and the case survives
    // only in keyName().
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;
    return 0;
}

QString KeyboardPressedService::keyName(const QKeyEvent &event)
{
    if (isPrintableKeyText(event.text()))
        return event.text();
    const QString control = scannerControlKeyName(event.key());
    if (!control.isEmpty())
        return control;
    return QKeySequence(event.key()).toString(QKeySequence::PortableText);
}

void KeyboardPressedService::handleKeyDown(const QKeyEvent &event)
{
    const int code = virtualKeyCode(event);
    const QString name = keyName(event);
    // Enter gets through: its text is not printable, its name reads "Return" or "Enter", and
    // neither contains a control-key name.
    if (shouldIgnoreKey(code, name))
        return;
    QVariantMap message;
    message.insert(QStringLiteral("characters"), name);
    message.insert(QStringLiteral("charactersIgnoringModifiers"), name);
    message.insert(QStringLiteral("keyCode"), code);
    receivedPressesEndedMessage(message);
}

bool KeyboardPressedService::eventFilter(QObject *watched, QEvent *event)
{
    // A key is delivered to the focused widget first, then to its parents:
    // the scan input's own delivery is the one that counts.
    if (event->type() != QEvent::KeyPress || !m_scanInput || watched != m_scanInput)
        return QObject::eventFilter(watched, event);
    const bool active = m_scanInput->window()->isActiveWindow();
    qCDebug(lcScanner).noquote() << "window active:" << (active ? "true" : "false");
    if (active && m_scanInput->hasFocus())
        handleKeyDown(*static_cast<QKeyEvent *>(event));
    // The key is only observed. The base filter returns false, so the widget still receives it.
    return QObject::eventFilter(watched, event);
}
