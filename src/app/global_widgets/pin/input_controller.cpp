/*
 * Gathers digits one at a time and, once the set length stands, either keeps them as the first
 * entry or has them judged. addCharacter drives this: it ends in setConfirmed when there is
 * neither a correct string nor a first entry, otherwise in verify, whose verdict goes out through
 * verified. Between two initialize calls only unsetConfirmed drops a first entry.
 */
#include "input_controller.h"

InputController::InputController(QObject *parent)
    : QObject(parent)
{
}

void InputController::initialize(bool autoValidate, std::optional<QString> correctString,
                                 int digits, ValidationCallback validationCallback)
{
    m_autoValidate = autoValidate;
    m_correctString = std::move(correctString);
    m_digits = digits;
    m_validationCallback = std::move(validationCallback);
    m_entered.clear();
    m_firstEntry.clear();
}

void InputController::addCharacter(const QString &digit)
{
    if (isComplete())
        return;
    m_entered.append(digit);
    emit inputChanged(enteredCount());
    if (!isComplete())
        return;
    if (m_correctString || !m_firstEntry.isEmpty()) {
        verify();
    } else {
        // setConfirmed must come first, since it joins the digits that clear then drops.
        setConfirmed();
        clear();
    }
}

void InputController::removeCharacter()
{
    if (m_entered.isEmpty())
        return;
    m_entered.removeLast();
    emit inputChanged(enteredCount());
}

void InputController::clear()
{
    if (m_entered.isEmpty())
        return;
    m_entered.clear();
    emit inputChanged(0);
}

void InputController::setConfirmed()
{
    m_firstEntry = m_entered.join(QString());
    emit confirmed(true);
}

void InputController::unsetConfirmed()
{
    m_firstEntry.clear();
    emit confirmed(false);
    clear();
}

void InputController::forgetEntry()
{
    // The dots still count the digits until the pad clears them.
    for (QString &digit : m_entered)
        digit = QStringLiteral("*");
}

void InputController::verify()
{
    const QString entry = m_entered.join(QString());
    if (!m_validationCallback) {
        const QString expected = m_correctString.value_or(m_firstEntry);
        const bool equal = entry == expected;
        forgetEntry();
        if (equal)
            emit verified(true);
        else if (m_autoValidate)
            emit verified(false);
        return;
    }
    forgetEntry();
    runValidation(entry, m_autoValidate);
}

QCoro::Task<> InputController::runValidation(QString entry, bool report)
{
    QPointer<InputController> self = this;
    // The callback copy and the guarded pointer live in the coroutine frame, so the wait can
    // outlast this controller; after it, the controller is reached only through self.
    ValidationCallback callback = m_validationCallback;
    const bool accepted = co_await callback(std::move(entry));
    if (self && report)
        emit self->verified(accepted);
}
