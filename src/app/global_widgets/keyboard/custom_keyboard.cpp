#include "custom_keyboard.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/keyboard_pressed_service.h"
#include "global_widgets/buttons/qiv_scaffold.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QValidator>
#include <QVBoxLayout>

KeyboardController::KeyboardController(QLineEdit *field, QObject *parent)
    : QObject(parent)
    , m_field(field)
{
}

QString KeyboardController::text() const
{
    return m_field ? m_field->text() : QString();
}

int KeyboardController::selectionBase() const
{
    if (!m_field)
        return 0;
    if (!m_field->hasSelectedText())
        return m_field->cursorPosition();
    // The anchor is the end of the selection the caret does not stand at.
    const int start = m_field->selectionStart();
    const int end = m_field->selectionEnd();
    return m_field->cursorPosition() == start ? end : start;
}

int KeyboardController::selectionExtent() const
{
    return m_field ? m_field->cursorPosition() : 0;
}

void KeyboardController::insertText(const QString &text)
{
    if (!m_field)
        return;
    QString value = m_field->text();
    int start = m_field->cursorPosition();
    int length = 0;
    if (m_field->hasSelectedText()) {
        start = m_field->selectionStart();
        length = m_field->selectedText().size();
    }
    value.replace(start, length, text);
    setValue(value, start + int(text.size()));
}

void KeyboardController::deleteOne()
{
    if (!m_field)
        return;
    const int base = selectionBase();
    if (base == 0)
        return;
    QString value = m_field->text();
    if (m_field->hasSelectedText()) {
        const int start = m_field->selectionStart();
        value.remove(start, m_field->selectedText().size());
        setValue(value, qMin(base, int(value.size())));
        return;
    }
    value.remove(base - 1, 1);
    setValue(value, base - 1);
}

void KeyboardController::setValue(const QString &text, int caret)
{
    if (!m_field)
        return;
    // As typed text would: a field's validator refuses what it would refuse
    // from a key, and textEdited listeners see the rest.
    if (const QValidator *validator = m_field->validator()) {
        QString candidate = text;
        int position = caret;
        if (validator->validate(candidate, position) == QValidator::Invalid)
            return;
    }
    if (m_field->text() != text) {
        m_field->setText(text);
        emit m_field->textEdited(text);
    }
    m_field->setCursorPosition(qBound(0, caret, int(text.size())));
}

void KeyboardController::sendDone()
{
    if (!m_field)
        return;
    QPointer<QLineEdit> field = m_field;
    emit field->returnPressed();
    // Losing the focus ends the editing, as Enter on a system keyboard would.
    if (field)
        field->clearFocus();
}

void KeyboardController::done(KeyboardController *controller, QWidget *context)
{
    // The strip may go with the focus; the field outlives it.
    QPointer<QLineEdit> field = controller ? controller->field() : nullptr;
    KeyboardPressedService::instance().requestScanFocus(context);
    if (field) {
        KeyboardController sender(field);
        sender.sendDone();
    }
}

void KeyboardController::close(KeyboardController *controller, QWidget *context)
{
    if (controller)
        controller->requestHide();
    KeyboardPressedService::instance().requestScanFocus(context);
}

void KeyboardController::clearOrDelete()
{
    // At base 0 (caret first, or all selected) the key empties the field.
    if (selectionBase() == 0)
        setValue(QString(), 0);
    else
        deleteOne();
}

void KeyboardController::requestHide()
{
    emit hideRequested();
}

QSize KeyboardMetrics::windowSize(const QWidget *context)
{
    if (!context)
        return {};
    return context->window()->size();
}

CustomKeyboards *CustomKeyboards::instance()
{
    static auto *keyboards = new CustomKeyboards(qApp);
    return keyboards;
}

void CustomKeyboards::registerKeyboard(const QString &typeName, HeightFunction height,
                                       Builder builder)
{
    if (!m_keyboards.contains(typeName))
        m_order.append(typeName);
    m_keyboards.insert(typeName, {std::move(height), std::move(builder)});
    if (!m_watching && qApp) {
        m_watching = true;
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget *, QWidget *now) { focusChanged(now); });
    }
}

void CustomKeyboards::setInputType(QWidget *field, const QString &typeName)
{
    field->setProperty(inputTypeProperty, typeName);
}

void CustomKeyboards::focusChanged(QWidget *now)
{
    auto *field = qobject_cast<QLineEdit *>(now);
    const QString type = field ? field->property(inputTypeProperty).toString() : QString();
    if (!field || !m_keyboards.contains(type)) {
        // A tap on a key takes no focus, so only a move elsewhere gets here.
        if (!(now && m_strip && m_strip->isAncestorOf(now)))
            closeStrip();
        return;
    }
    if (m_controller && m_controller->field() == field && m_strip && m_type == type)
        return;
    openFor(field, type);
}

void CustomKeyboards::openFor(QLineEdit *field, const QString &typeName)
{
    closeStrip();
    auto *window = qobject_cast<MainWindow *>(field->window());
    if (!window)
        return;
    m_window = window;
    m_type = typeName;
    auto *strip = new OverlayEntry(false);
    strip->setObjectName(QStringLiteral("keyboardStrip"));
    m_controller = new KeyboardController(field, strip);
    connect(m_controller, &KeyboardController::hideRequested, this, &CustomKeyboards::closeStrip);
    auto *column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 0, 0, 0);
    m_keyboard = m_keyboards.value(typeName).builder(window, m_controller);
    column->addWidget(m_keyboard);
    m_strip = strip;
    fit();
    window->installEventFilter(this);
    window->overlays()->open(strip);
    fit();
}

void CustomKeyboards::fit()
{
    if (!m_strip || !m_window)
        return;
    const int height = qRound(m_keyboards.value(m_type).height(m_window));
    const QSize size(m_window->width(), height);
    m_strip->setFixedSize(size);
    m_strip->setGeometry(QRect(QPoint(0, m_window->height() - height), size));
    setInsets(height);
}

// Not findChildren: a field deleted with the focus closes the strip while a
// panel above it is deleting its children, whose list then holds a null
// entry for the child going away; that child's tree is skipped here.
void CustomKeyboards::insetPagesUnder(QObject *parent, int height)
{
    for (QObject *child : parent->children()) {
        if (!child)
            continue;
        if (auto *page = qobject_cast<QivScaffold *>(child))
            page->setBottomInset(height);
        insetPagesUnder(child, height);
    }
}

void CustomKeyboards::setInsets(int height)
{
    // With no strip up no page holds an inset; the window may be going away.
    if (height == 0 && m_inset == 0)
        return;
    if (m_window)
        insetPagesUnder(m_window, height);
    if (height == m_inset)
        return;
    m_inset = height;
    emit insetChanged(height);
}

void CustomKeyboards::closeStrip()
{
    setInsets(0);
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_strip && !m_strip->isFinished())
        m_strip->finish();
    m_strip = nullptr;
    m_keyboard = nullptr;
    m_controller = nullptr;
    m_type.clear();
}

bool CustomKeyboards::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}
