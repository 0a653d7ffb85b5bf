/*
 * Shows the camera settings as a modal form and hands back the edited entries, or nothing when it
 * is dismissed. The static show creates the dialog and awaits its answer; the constructor fills
 * the fields from the starting entries and wires the two buttons. Save closes the dialog only once
 * check accepts what entries reads from the widgets, so a refused form stays open with one message
 * under the field concerned. The stored password itself is never passed in, only the fact that one
 * exists.
 */
#include "cctv_dialog.h"

#include "core/main_window.h"
#include "core/responsive.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/framework/configuration/widgets/configuration_parts.h"
#include "utils/text_tables.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The wrapper gets the given name and the inner editor the same name with "Edit" added, for
// example cctvIp and cctvIpEdit, so each can be found by object name.
AppInputField *cctvField(const char *name, InputFields kind, const QString &text, QWidget *parent,
                         const QString &hint = {})
{
    GenericTextfieldSettings settings;
    settings.initialText = text;
    settings.hintText = hint;
    auto *field = new AppInputField(kind, settings, parent);
    field->setObjectName(QString::fromLatin1(name));
    field->edit()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Edit"));
    return field;
}

// Starts hidden, so its row shows no message until check fills in a text and shows it.
QLabel *errorLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColorStyle::error().name()));
    AppTextStyle::smallRegular().applyTo(label);
    label->hide();
    return label;
}

} // namespace

CctvDialog::CctvDialog(CctvEntries start, bool passwordStored, QWidget *parent)
    : QWidget(parent)
    , m_passwordStored(passwordStored)
{
    setObjectName(QStringLiteral("cctvDialog"));
    // The dialog's window is the cashier window; a phone leaves it 320.
    setMinimumWidth(Responsive::isMobile(MainWindow::primary()) ? 320 : 420);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(6);
    auto *title = new QLabel(Texts::lookup("cctv_settings"), this);
    AppTextStyle::largeMedium().applyTo(title);
    column->addWidget(title);

    m_path = cctvField("cctvPath", InputFields::text, start.clientPath, this);
    m_pathError = errorLabel(this);
    m_ip = cctvField("cctvIp", InputFields::text, start.ip, this);
    m_ipError = errorLabel(this);
    m_channel = new QComboBox(this);
    m_channel->setObjectName(QStringLiteral("cctvChannel"));
    m_channel->setFixedHeight(44);
    for (int n = 1; n <= 16; ++n)
        m_channel->addItem(QString::number(n));
    // findText gives -1 for a channel outside the list, and qMax turns that into index 0. A start
    // of "3" selects index 2, while "20" falls back to "1".
    m_channel->setCurrentIndex(qMax(0, m_channel->findText(start.channel.isEmpty() ? QStringLiteral("1") : start.channel)));
    m_user = cctvField("cctvUser", InputFields::text, start.user, this);
    m_userError = errorLabel(this);
    // The field starts empty even when a password is stored; the hint is then the only sign of it.
    m_password = cctvField("cctvPassword", InputFields::password, QString(), this,
                           passwordStored ? Texts::lookup("password_kept") : QString());
    m_passwordError = errorLabel(this);

    // The array order is the order on screen. A null key marks an error label, which gets no
    // caption and must follow the field it belongs to.
    const std::pair<const char *, QWidget *> rows[] = {{"cctv_client_path", m_path}, {nullptr, m_pathError},
                                                       {"cctv_ip", m_ip},           {nullptr, m_ipError},
                                                       {"cctv_id", m_channel},      {"cctv_user", m_user},
                                                       {nullptr, m_userError},      {"password", m_password},
                                                       {nullptr, m_passwordError}};
    for (const auto &[key, widget] : rows) {
        if (key)
            column->addWidget(ConfigurationParts::subTitle(Texts::lookup(key), this));
        column->addWidget(widget);
    }

    auto *footer = new QHBoxLayout;
    // The button callbacks hold a guarded pointer, which turns null if the dialog is destroyed, so
    // a late press does nothing.
    QPointer<CctvDialog> self(this);
    auto *cancelButton = ConfigurationParts::footerButton(Buttons::secondary, "cancel", [self] {
        if (self)
            DialogHandle::of(self).close();
    }, this);
    auto *saveButton = ConfigurationParts::footerButton(Buttons::primary, "save", [self] {
        if (self && self->check())
            DialogHandle::of(self).close(self->entries());
    }, this);
    footer->addWidget(cancelButton, 1);
    footer->addWidget(saveButton, 1);
    column->addSpacing(8);
    column->addLayout(footer);
}

// Texts are returned as typed, without trimming, although check judges most of them trimmed. The
// channel comes from the list and is therefore "1" to "16".
CctvEntries CctvDialog::entries() const
{
    return {m_path->text(), m_ip->text(), m_channel->currentText(), m_user->text(), m_password->text()};
}

bool CctvDialog::check()
{
    // All messages are cleared first, because validateCctv reports one failure at a time and an
    // earlier one may since have been corrected.
    for (QLabel *label : {m_pathError, m_ipError, m_userError, m_passwordError})
        label->hide();
    const std::optional<ConfigurationFailure> refused = validateCctv(entries(), m_passwordStored);
    if (!refused)
        return true;
    // The field names must match those validateCctv returns. Any name not listed lands on the
    // password label, so a new checked field needs its own branch here.
    QLabel *label = refused->field == QLatin1String("path")   ? m_pathError
                    : refused->field == QLatin1String("ip")   ? m_ipError
                    : refused->field == QLatin1String("user") ? m_userError
                                                              : m_passwordError;
    label->setText(Texts::lookup(refused->key));
    label->show();
    return false;
}

// Both arguments are taken by value, so they stay valid while the coroutine is suspended.
QCoro::Task<std::optional<CctvEntries>> CctvDialog::show(CctvEntries start, bool passwordStored)
{
    auto *dialog = new CctvDialog(std::move(start), passwordStored);
    const std::any answer = co_await AppDialog::showSystemDialog(dialog, AppColorStyle::surface());
    // The pointer form of any_cast gives null instead of throwing when the answer is empty or of
    // another type. The save button must therefore close with exactly a CctvEntries, or its result
    // would be read as a dismissal.
    if (const auto *entries = std::any_cast<CctvEntries>(&answer))
        co_return *entries;
    co_return std::nullopt;
}
