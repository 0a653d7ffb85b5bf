/*
 * Builds the pairing settings form, opens it as a modal through the payment UI host and turns its
 * two buttons into the callbacks given at construction. open() makes the widgets and keeps the
 * entry, which close() and the destructor use to take the form down. pair() checks the code and
 * passes it on with the form still open, while cancel() closes the form first and reports
 * afterwards.
 */
#include "vendors/corvessa/corvessa_pairing_dialog.h"

#include "widgets/settings_frame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace payment::corvessa {

CorvessaPairingDialog::CorvessaPairingDialog(PairAction onPair, std::function<void()> onCancel)
    : m_onPair(std::move(onPair))
    , m_onCancel(std::move(onCancel))
{
}

CorvessaPairingDialog::~CorvessaPairingDialog()
{
    // The form's buttons call into this object, so a form still open must not outlive it.
    if (m_entry && m_entry->isOpen())
        m_entry->close();
}

bool CorvessaPairingDialog::open(QPointer<QWidget> context)
{
    PaymentUiHost *host = paymentUiHost();
    // Checked before a widget is made, so a false return here leaves nothing to clean up.
    if (!host)
        return false;
    const SettingsFrame frame = settingsFrame(QStringLiteral("corvessaPairingDialog"), Vendor::corvessa);
    QWidget *content = frame.content;
    QVBoxLayout *layout = frame.layout;
    layout->addWidget(new QLabel(QStringLiteral("Pairing Code"), content));
    m_code = new QLineEdit(content);
    m_code->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferNumbers);
    m_code->setMinimumHeight(44);
    layout->addWidget(m_code);
    m_error = new QLabel(content);
    m_error->setStyleSheet(QStringLiteral("color: #c62828;"));
    m_error->setWordWrap(true);
    layout->addWidget(m_error);
    m_testMode = new QCheckBox(QStringLiteral("Test Mode"), content);
    m_testMode->setChecked(false);
    m_testMode->setMinimumHeight(44);
    // A box a finger can hit.
    m_testMode->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 28px; height: 28px; }"));
    layout->addWidget(m_testMode);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), content);
    auto *pairButton = new QPushButton(QStringLiteral("Pair"), content);
    for (QPushButton *button : {cancelButton, pairButton}) {
        button->setMinimumHeight(48);
        row->addWidget(button);
    }
    layout->addLayout(row);
    QObject::connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    QObject::connect(pairButton, &QPushButton::clicked, this, [this] { pair(); });
    m_content = content;
    m_entry = host->openModal(context, content);
    return m_entry != nullptr;
}

void CorvessaPairingDialog::close()
{
    if (m_entry)
        m_entry->close();
}

void CorvessaPairingDialog::pair()
{
    // The field is null before open() and again once the form's widgets are deleted.
    if (!m_code)
        return;
    // Trimmed first, so " 1234 " is passed on as "1234" and a field of blanks counts as empty.
    const QString code = m_code->text().trimmed();
    // A code that is present sets an empty text, which clears the error left by an earlier press.
    m_error->setText(code.isEmpty() ? emptyCodeText : QString());
    if (code.isEmpty())
        return;
    if (m_onPair)
        m_onPair(code, m_testMode && m_testMode->isChecked());
}

void CorvessaPairingDialog::cancel()
{
    // Copied to the stack so that the callback can still be called if closing leads to the end of
    // this object.
    const std::function<void()> onCancel = m_onCancel;
    close();
    if (onCancel)
        onCancel();
}

} // namespace payment::corvessa
