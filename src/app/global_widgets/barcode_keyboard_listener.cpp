#include "barcode_keyboard_listener.h"

#include "common/clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {
constexpr qint64 burstWindowMsecs = 200;
// Keys above this are not characters, except the two let through below.
constexpr int lastCharacterKey = 255;
constexpr quint32 x11LeftShiftScanCode = 50;
} // namespace

BarcodeKeyboardListener::BarcodeKeyboardListener(QWidget *child, ScanCallback onScan,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_onScan(std::move(onScan))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
}

BarcodeKeyboardListener::~BarcodeKeyboardListener()
{
    listen(false);
}

void BarcodeKeyboardListener::listen(bool on)
{
    if (on == m_listening || !qApp)
        return;
    m_listening = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void BarcodeKeyboardListener::showEvent(QShowEvent *event)
{
    listen(true);
    QWidget::showEvent(event);
}

void BarcodeKeyboardListener::hideEvent(QHideEvent *event)
{
    listen(false);
    QWidget::hideEvent(event);
}

std::optional<QString> BarcodeKeyboardListener::characterOf(const QKeyEvent &event)
{
    const int key = event.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QStringLiteral("\n");
    const bool leftShift = key == Qt::Key_Shift && event.nativeScanCode() == x11LeftShiftScanCode;
    if (key > lastCharacterKey && !leftShift)
        return std::nullopt;
    // Shift has no text: it passes the key test but gives no character.
    if (event.text().isEmpty())
        return std::nullopt;
    return event.text();
}

void BarcodeKeyboardListener::addCharacter(const QString &character)
{
    if (character == QLatin1String(" "))
        return;
    const qint64 now = Clock::instance().nowMsecsSinceEpoch();
    if (m_lastCharacterMsecs && now - *m_lastCharacterMsecs > burstWindowMsecs) {
        m_characters.clear();
        m_lastCharacterMsecs.reset();
    }
    m_lastCharacterMsecs = now;
    if (character != QLatin1String("\n")) {
        m_characters.append(character);
        return;
    }
    const QString code = m_characters.join(QString());
    m_characters.clear();
    m_lastCharacterMsecs.reset();
    if (m_onScan)
        m_onScan(code);
}

bool BarcodeKeyboardListener::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    // Count a key once: at the focused widget, or at the window when nothing
    // has the focus, not again at each parent it propagates to.
    auto *widget = static_cast<QWidget *>(watched);
    QWidget *focus = QApplication::focusWidget();
    const bool firstDelivery = focus ? widget == focus : widget->isWindow();
    if (firstDelivery) {
        if (const std::optional<QString> character = characterOf(*static_cast<QKeyEvent *>(event)))
            addCharacter(*character);
    }
    return QWidget::eventFilter(watched, event);
}
