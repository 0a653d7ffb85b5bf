/*
 * Shows two drop-downs in a modal and hands the picked values to a callback on Save. The picks
 * live as indexes into the choice lists, so they can be read and set with or without the widgets.
 * The constructor sets the starting indexes, open builds the widgets from them, and each change in
 * a drop-down writes back to its index. Save and Cancel both close the modal, but only Save calls
 * the callback.
 */
#include "vendors/adyen/adyen_settings_dialog.h"

#include "widgets/settings_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace payment::adyen {

AdyenSettingsDialog::AdyenSettingsDialog(QList<Choice> terminals, QList<Choice> environments,
                                         QString domain, QString terminalId, Save save)
    : m_terminals(std::move(terminals))
    , m_environments(std::move(environments))
    , m_save(std::move(save))
{
    // Without a match the index stays 0, the first choice. With the values "A", "B" and an empty
    // one for "Not Set", an empty terminalId selects index 2.
    for (int i = 0; i < m_terminals.size(); ++i) {
        if (m_terminals[i].value == terminalId)
            m_terminal = i;
    }
    for (int i = 0; i < m_environments.size(); ++i) {
        if (m_environments[i].value == domain)
            m_environment = i;
    }
}

AdyenSettingsDialog::~AdyenSettingsDialog()
{
    // Closes the modal so that it does not stay up after the object its buttons call is gone.
    if (m_entry)
        m_entry->close();
}

bool AdyenSettingsDialog::open(QPointer<QWidget> context)
{
    PaymentUiHost *host = paymentUiHost();
    if (!host)
        return false;
    const SettingsFrame frame = settingsFrame(QStringLiteral("adyenSettingsDialog"), Vendor::adyen);
    QWidget *content = frame.content;
    QVBoxLayout *layout = frame.layout;
    // The member pointer chosen tells which index a drop-down writes, so one lambda serves both.
    const auto addChoice = [&](const QString &label, const QList<Choice> &choices, int current,
                               QPointer<QComboBox> &box, int AdyenSettingsDialog::*chosen) {
        layout->addWidget(new QLabel(label, content));
        box = new QComboBox(content);
        box->setMinimumHeight(44);
        for (const Choice &choice : choices)
            box->addItem(choice.label, choice.value);
        box->setCurrentIndex(current);
        // Connected after filling and preselecting, so only later changes reach the handler. It
        // captures by value because it outlives this call, and having this as context ends the
        // connection with the dialog.
        QObject::connect(box, &QComboBox::currentIndexChanged, this,
                         [this, chosen](int index) { this->*chosen = index; });
        layout->addWidget(box);
    };
    addChoice(QStringLiteral("Terminal ID"), m_terminals, m_terminal, m_terminalBox,
              &AdyenSettingsDialog::m_terminal);
    addChoice(QStringLiteral("Env"), m_environments, m_environment, m_environmentBox,
              &AdyenSettingsDialog::m_environment);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    for (const QString &text : {QStringLiteral("Cancel"), QStringLiteral("Save")}) {
        auto *button = new QPushButton(text, content);
        button->setMinimumHeight(44);
        QObject::connect(button, &QPushButton::clicked, this, [this, text] {
            if (text == QLatin1String("Save"))
                save();
            else
                cancel();
        });
        row->addWidget(button);
    }
    layout->addLayout(row);
    m_entry = host->openModal(context, content);
    return m_entry != nullptr;
}

bool AdyenSettingsDialog::isOpen() const
{
    return m_entry && m_entry->isOpen();
}

QStringList AdyenSettingsDialog::terminalLabels() const
{
    QStringList labels;
    for (const Choice &choice : m_terminals)
        labels.append(choice.label);
    return labels;
}

QStringList AdyenSettingsDialog::environmentLabels() const
{
    QStringList labels;
    for (const Choice &choice : m_environments)
        labels.append(choice.label);
    return labels;
}

QString AdyenSettingsDialog::chosenTerminalId() const
{
    // An index outside the list gives a default Choice and so an empty id, the same as "Not Set".
    return m_terminals.value(m_terminal).value;
}

QString AdyenSettingsDialog::chosenDomain() const
{
    return m_environments.value(m_environment).value;
}

void AdyenSettingsDialog::chooseTerminal(int index)
{
    if (m_terminalBox)
        m_terminalBox->setCurrentIndex(index);
    // Set directly as well, since before open there is no drop-down whose signal would do it.
    m_terminal = index;
}

void AdyenSettingsDialog::chooseEnvironment(int index)
{
    if (m_environmentBox)
        m_environmentBox->setCurrentIndex(index);
    m_environment = index;
}

void AdyenSettingsDialog::save()
{
    // The callback and both values are copied before the modal closes, so nothing after the close
    // depends on members.
    const Save save = m_save;
    const QString domain = chosenDomain();
    const QString terminal = chosenTerminalId();
    if (m_entry)
        m_entry->close();
    if (save)
        save(domain, terminal);
}

void AdyenSettingsDialog::cancel()
{
    // The indexes keep their last picks, so opening this same object again would show them.
    if (m_entry)
        m_entry->close();
}

} // namespace payment::adyen
