/*
 * Stands in for the application's dialog layer by showing each content widget in a window of its
 * own. openModal() hands the entry to its caller and keeps only a weak reference, so an entry its
 * owner drops disappears from openCount() and top() by itself. Reading texts and pressing buttons
 * both go through top(), the most recently opened entry that is still open.
 */
#include "test_ui_host.h"

#include <QLabel>
#include <QVBoxLayout>

// Owns the window, and through its layout the content. close() only hides the window; the widgets
// live until the entry is destroyed. The QPointer turns null if something else deletes the window
// first, which makes the destructor's delete harmless.
class TestUiHost::Entry final : public payment::PaymentUiEntry {
public:
    explicit Entry(QWidget *content)
        : m_window(new QWidget)
    {
        auto *layout = new QVBoxLayout(m_window);
        layout->addWidget(content);
        m_window->show();
    }
    ~Entry() override { delete m_window.data(); }

    void close() override
    {
        if (!m_open)
            return;
        // Cleared before finished() is emitted, so a slot that asks isOpen() sees false and one
        // that calls close() again does not emit twice.
        m_open = false;
        if (m_window)
            m_window->hide();
        emit finished();
    }
    bool isOpen() const override { return m_open; }
    QWidget *window() const { return m_window; }

private:
    QPointer<QWidget> m_window;
    bool m_open = true;
};

TestUiHost::TestUiHost() = default;
TestUiHost::~TestUiHost() = default;

std::shared_ptr<payment::PaymentUiEntry> TestUiHost::openModal(QPointer<QWidget>, QWidget *content)
{
    auto entry = std::make_shared<Entry>(content);
    // Entries are not removed from this list; the readers skip those that have expired or closed.
    m_entries.append(entry);
    ++m_opened;
    return entry;
}

void TestUiHost::showLoading(const QString &)
{
    m_loading = true;
}

void TestUiHost::dismissLoading()
{
    m_loading = false;
}

QWidget *TestUiHost::overlayParent(QPointer<QWidget> page)
{
    return page;
}

int TestUiHost::openCount() const
{
    int open = 0;
    for (const auto &weak : m_entries) {
        if (auto entry = weak.lock(); entry && entry->isOpen())
            ++open;
    }
    return open;
}

QWidget *TestUiHost::top() const
{
    // Walks backwards, so with A, B and C opened in turn and C closed, B is the top.
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it) {
        if (auto entry = it->lock(); entry && entry->isOpen())
            return entry->window();
    }
    return nullptr;
}

QStringList TestUiHost::texts() const
{
    QStringList texts;
    if (QWidget *window = top()) {
        for (const QLabel *label : window->findChildren<QLabel *>())
            texts.append(label->text());
    }
    return texts;
}

QStringList TestUiHost::buttons() const
{
    QStringList texts;
    if (QWidget *window = top()) {
        for (const QPushButton *button : window->findChildren<QPushButton *>()) {
            if (!button->isHidden())
                texts.append(button->text());
        }
    }
    return texts;
}

bool TestUiHost::press(const QString &text)
{
    QWidget *window = top();
    if (!window)
        return false;
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->text() == text && !button->isHidden()) {
            // click() runs the connected slots at once, and they may close the dialog, so the
            // method returns without touching the button list again.
            button->click();
            return true;
        }
    }
    return false;
}
