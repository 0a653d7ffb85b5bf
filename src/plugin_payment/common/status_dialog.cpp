/*
 * Shows a modal status message whose look is drawn wholly from a few state fields. Opening builds
 * the widgets and gives them to the registered host; later changes write the fields and then
 * rebuild, which makes the button row anew from the list of texts. A click comes back as its
 * button's text, and press picks the stored action by it. The closed flag is shared by the closing
 * paths: the first one to set it emits closed, and the others then do nothing.
 */
#include "status_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace payment {

namespace {
// Big enough for a finger on the till's screen.
constexpr int s_buttonHeight = 48;
} // namespace

StatusDialog::StatusDialog() = default;

StatusDialog::~StatusDialog()
{
    // Disconnected before closing, so the entry's finished signal cannot call into an object that
    // is being destroyed.
    if (m_entry && m_entry->isOpen()) {
        m_entry->disconnect(this);
        m_entry->close();
    }
}

bool StatusDialog::open(QPointer<QWidget> context, const QString &message, bool busy)
{
    PaymentUiHost *host = paymentUiHost();
    if (!host)
        return false;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("paymentStatusDialog"));
    content->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    m_label = new QLabel(content);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setObjectName(QStringLiteral("paymentStatusMessage"));
    layout->addWidget(m_label);
    m_progress = new QProgressBar(content);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(8);
    layout->addWidget(m_progress);
    m_buttonRow = new QWidget(content);
    auto *row = new QHBoxLayout(m_buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    layout->addWidget(m_buttonRow);
    m_content = content;

    // The state is set before the host is asked, but stored actions and vendor buttons carry over
    // from an earlier opening.
    m_closed = false;
    m_messageText = message;
    m_busy = busy;
    m_finished = false;
    m_entry = host->openModal(context, content);
    if (!m_entry) {
        m_closed = true;
        return false;
    }
    // Covers an entry that ends by itself or through the host. After closeDisplayUI the flag is
    // already set, so closed is not emitted twice.
    QObject::connect(m_entry.get(), &PaymentUiEntry::finished, this, [this] {
        if (m_closed)
            return;
        m_closed = true;
        emit closed();
    });
    rebuild();
    return true;
}

bool StatusDialog::isOpen() const
{
    return !m_closed && m_entry && m_entry->isOpen();
}

void StatusDialog::updateDisplayUI(const QString &message, bool busy, bool finished,
                                   std::function<void()> doRetry,
                                   std::function<void()> failCallback)
{
    if (!isOpen())
        return;
    if (PaymentUiHost *host = paymentUiHost())
        host->dismissLoading();
    m_messageText = message;
    m_busy = busy;
    m_finished = finished;
    // An empty function keeps the stored action, so an action can be replaced here but not
    // removed.
    if (doRetry)
        m_doRetry = std::move(doRetry);
    if (failCallback)
        m_failCallback = std::move(failCallback);
    rebuild();
}

void StatusDialog::closeDisplayUI()
{
    if (m_closed)
        return;
    // Set before the entry closes, because its finished handler may run inside close and must find
    // the dialog already closed.
    m_closed = true;
    if (m_entry)
        m_entry->close();
    emit closed();
}

void StatusDialog::setCancelOffered(bool offered)
{
    m_cancelOffered = offered;
    if (isOpen())
        rebuild();
}

void StatusDialog::addVendorButton(const QString &text, std::function<void()> action)
{
    m_vendorButtons.append({text, std::move(action)});
    if (isOpen())
        rebuild();
}

// With one vendor button "Print" and a retry action stored, a finished dialog gives Retry, Print,
// Close; an unfinished one gives Cancel, Print.
QStringList StatusDialog::buttons() const
{
    QStringList texts;
    if (!m_finished && m_cancelOffered)
        texts.append(QStringLiteral("Cancel"));
    if (m_finished && m_doRetry)
        texts.append(QStringLiteral("Retry"));
    for (const auto &[text, action] : m_vendorButtons)
        texts.append(text);
    if (m_finished)
        texts.append(QStringLiteral("Close"));
    return texts;
}

void StatusDialog::rebuild()
{
    // The content pointer turns null once the widget is deleted, and the label, progress bar and
    // row are its children and go with it.
    if (!m_content)
        return;
    m_label->setText(m_messageText);
    m_progress->setVisible(m_busy);
    auto *row = static_cast<QHBoxLayout *>(m_buttonRow->layout());
    // Deleting a layout item leaves its widget alive. The button is hidden now but deleted later,
    // since this may run inside that button's own click.
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const QString &text : buttons()) {
        auto *button = new QPushButton(text, m_buttonRow);
        button->setMinimumHeight(s_buttonHeight);
        button->setMinimumWidth(96);
        QObject::connect(button, &QPushButton::clicked, this, [this, text] { press(text); });
        row->addWidget(button);
        // Made after the dialog was shown, so not shown with it.
        button->show();
    }
    m_buttonRow->setVisible(!buttons().isEmpty());
}

void StatusDialog::press(const QString &text)
{
    if (m_closed)
        return;
    if (text == QLatin1String("Cancel")) {
        // A copy is run, as the action may replace the stored one or destroy the dialog. With an
        // action set, closing is left to that action.
        const std::function<void()> cancel = m_cancel;
        if (cancel)
            cancel();
        else
            closeDisplayUI();
        return;
    }
    if (text == QLatin1String("Retry")) {
        const std::function<void()> retry = m_doRetry;
        if (!m_retryKeepsOpen)
            closeDisplayUI();
        if (retry)
            retry();
        return;
    }
    if (text == QLatin1String("Close")) {
        const std::function<void()> fail = m_failCallback;
        // The dialog closes first, so the failure action finds it closed and may open another.
        closeDisplayUI();
        if (fail)
            fail();
        return;
    }
    for (const auto &[name, action] : m_vendorButtons) {
        // The first button with this text and an action wins. The copy matters because the action
        // may add a button, which can move the list's storage.
        if (name == text && action) {
            const std::function<void()> run = action;
            run();
            return;
        }
    }
}

} // namespace payment
