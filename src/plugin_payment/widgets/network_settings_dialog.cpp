#include "network_settings_dialog.h"

#include "utils/validator.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace payment {

NetworkSettingsDialog::NetworkSettingsDialog(QString vendorName, QString host, QString port,
                                             SaveAction onSave, std::function<void()> afterSave)
    : m_vendorName(std::move(vendorName))
    , m_initialHost(std::move(host))
    , m_initialPort(std::move(port))
    , m_onSave(std::move(onSave))
    , m_afterSave(std::move(afterSave))
{
}

NetworkSettingsDialog::~NetworkSettingsDialog()
{
    if (m_entry && m_entry->isOpen())
        m_entry->close();
}

bool NetworkSettingsDialog::open(QPointer<QWidget> context)
{
    PaymentUiHost *host = paymentUiHost();
    if (!host)
        return false;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("paymentNetworkSettings"));
    content->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("Settings"), content);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    // Our own plain logo: the vendor's name.
    auto *logo = new QLabel(m_vendorName, content);
    logo->setAlignment(Qt::AlignCenter);
    logo->setMinimumHeight(80);
    logo->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: bold;"));
    layout->addWidget(logo);

    const auto field = [&](const QString &label, const QString &value, QPointer<QLineEdit> &edit,
                           QPointer<QLabel> &error) {
        layout->addWidget(new QLabel(label, content));
        edit = new QLineEdit(value, content);
        edit->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferNumbers);
        edit->setMinimumHeight(44);
        layout->addWidget(edit);
        error = new QLabel(content);
        error->setStyleSheet(QStringLiteral("color: #c62828;"));
        error->setWordWrap(true);
        layout->addWidget(error);
    };
    field(QStringLiteral("IP Address"), m_initialHost, m_host, m_hostError);
    field(QStringLiteral("Port"), m_initialPort, m_port, m_portError);

    auto *row = new QHBoxLayout;
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), content);
    auto *saveButton = new QPushButton(QStringLiteral("Save"), content);
    for (QPushButton *button : {cancelButton, saveButton}) {
        button->setMinimumHeight(48);
        row->addWidget(button);
    }
    layout->addLayout(row);
    QObject::connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    QObject::connect(saveButton, &QPushButton::clicked, this, [this] { save(); });

    m_entry = host->openModal(context, content);
    return m_entry != nullptr;
}

void NetworkSettingsDialog::save()
{
    if (!m_host || !m_port)
        return;
    const QString host = m_host->text().trimmed();
    const QString port = m_port->text().trimmed();
    const bool hostValid = Validator::isIP(host);
    const bool portValid = Validator::isPort(port);
    m_hostError->setText(hostValid ? QString() : Validator::ipMessage);
    m_portError->setText(portValid ? QString() : Validator::portMessage);
    if (hostValid && portValid) {
        const SaveAction onSave = m_onSave;
        if (m_entry)
            m_entry->close();
        if (onSave)
            onSave(host, port.toInt());
    }
    if (m_afterSave)
        m_afterSave();
}

void NetworkSettingsDialog::cancel()
{
    if (m_entry)
        m_entry->close();
}

} // namespace payment
