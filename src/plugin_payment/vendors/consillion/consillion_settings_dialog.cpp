/*
 * Asks for the machine's host in a modal window and passes the answer to a callback. open() builds
 * the widgets and keeps the window's handle in m_entry; the two buttons lead to save() or
 * cancel(), which close the window through that handle. The field and the error label are held by
 * QPointer, so they read as null once Qt has deleted them.
 */
#include "vendors/consillion/consillion_settings_dialog.h"

#include "widgets/settings_frame.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace payment::consillion {

ConsillionSettingsDialog::ConsillionSettingsDialog(QString host, SaveAction onSave)
    : m_initialHost(std::move(host))
    , m_onSave(std::move(onSave))
{
}

ConsillionSettingsDialog::~ConsillionSettingsDialog()
{
    // A window left open would outlast the object its buttons call.
    if (m_entry && m_entry->isOpen())
        m_entry->close();
}

bool ConsillionSettingsDialog::open(QPointer<QWidget> context)
{
    // Checked before a widget is created, so a false return here leaves nothing to clean up.
    PaymentUiHost *host = paymentUiHost();
    if (!host)
        return false;
    const SettingsFrame frame = settingsFrame(QStringLiteral("consillionSettings"), Vendor::consillion, 300);
    QWidget *content = frame.content;
    QVBoxLayout *layout = frame.layout;
    layout->addWidget(new QLabel(QStringLiteral("Host Address"), content));
    m_host = new QLineEdit(m_initialHost, content);
    m_host->setInputMethodHints(Qt::ImhPreferNumbers);
    m_host->setMinimumHeight(44);
    layout->addWidget(m_host);
    m_hostError = new QLabel(content);
    m_hostError->setStyleSheet(QStringLiteral("color: #c62828;"));
    m_hostError->setWordWrap(true);
    layout->addWidget(m_hostError);

    auto *row = new QHBoxLayout;
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), content);
    auto *saveButton = new QPushButton(QStringLiteral("Save"), content);
    for (QPushButton *button : {cancelButton, saveButton}) {
        button->setMinimumHeight(48);
        row->addWidget(button);
    }
    layout->addLayout(row);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    m_entry = host->openModal(context, content);
    return m_entry != nullptr;
}

void ConsillionSettingsDialog::save()
{
    if (!m_host)
        return;
    // Input of spaces only trims to nothing and keeps the window open with the message; " till "
    // is passed on as "till".
    const QString host = m_host->text().trimmed();
    if (m_host->text().isEmpty() || host.isEmpty()) {
        m_hostError->setText(hostMessage);
        return;
    }
    m_hostError->clear();
    // Copied before closing: from close() on only the locals are used, so the function object
    // stays alive even if m_onSave is destroyed during the call.
    const SaveAction onSave = m_onSave;
    if (m_entry)
        m_entry->close();
    if (onSave)
        onSave(host);
}

void ConsillionSettingsDialog::cancel()
{
    if (m_entry)
        m_entry->close();
}

} // namespace payment::consillion
