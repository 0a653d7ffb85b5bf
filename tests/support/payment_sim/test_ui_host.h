#pragma once

#include "common/payment_ui_host.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include <memory>

// The plug-in's dialogs in tests: each entry is a window of its own, listed
// while open, whose buttons a test presses by their text.
class TestUiHost final : public payment::PaymentUiHost {
public:
    TestUiHost();
    ~TestUiHost() override;

    std::shared_ptr<payment::PaymentUiEntry> openModal(QPointer<QWidget> context,
                                                       QWidget *content) override;
    void showLoading(const QString &message) override;
    void dismissLoading() override;
    QWidget *overlayParent(QPointer<QWidget> page) override;

    int openCount() const;
    // The top open entry's window; null without one.
    QWidget *top() const;
    // Texts of the top entry's labels and buttons.
    QStringList texts() const;
    QStringList buttons() const;
    // Clicks the top entry's button of that text; false when it has none.
    bool press(const QString &text);

    bool loadingShown() const { return m_loading; }
    int opened() const { return m_opened; }

private:
    class Entry;
    QList<std::weak_ptr<Entry>> m_entries;
    bool m_loading = false;
    int m_opened = 0;
};

// Registers a TestUiHost for the scope of a test.
class ScopedTestUiHost {
public:
    ScopedTestUiHost() { payment::setPaymentUiHost(&m_host); }
    ~ScopedTestUiHost() { payment::setPaymentUiHost(nullptr); }
    TestUiHost *operator->() { return &m_host; }
    TestUiHost &host() { return m_host; }

private:
    TestUiHost m_host;
};
