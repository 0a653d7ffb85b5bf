/*
 * Draws payment dialogs inside a window the test supplies, so that their layout can be judged at
 * that window's size. openModal() covers the window with a shade and centres the content on it;
 * closing the entry deletes the shade and the content with it. expectButtonsFitFingers() then
 * measures the buttons of the shown result. Loading notices are ignored.
 */
#pragma once

#include "common/payment_ui_host.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// Shows each entry as a card in the middle of a dimmed window, as the
// application's overlay layer does.
class WindowUiHost final : public payment::PaymentUiHost {
public:
    explicit WindowUiHost(QWidget *window)
        : m_window(window)
    {
    }
    class Entry final : public payment::PaymentUiEntry {
    public:
        // The widget passed in is the whole shade, with the content as its child.
        explicit Entry(QWidget *card)
            : m_card(card)
        {
        }
        void close() override
        {
            if (!m_open)
                return;
            m_open = false;
            // Deleted at once and before finished(), so slots must not use the content any more.
            // If the window was destroyed earlier, the QPointer is null and the delete does
            // nothing.
            delete m_card.data();
            emit finished();
        }
        bool isOpen() const override { return m_open; }

    private:
        QPointer<QWidget> m_card;
        bool m_open = true;
    };

    std::shared_ptr<payment::PaymentUiEntry> openModal(QPointer<QWidget>, QWidget *content) override
    {
        auto *shade = new QWidget(m_window);
        // Selectors, so that the card's buttons keep their own look.
        shade->setObjectName(QStringLiteral("shade"));
        shade->setAttribute(Qt::WA_StyledBackground);
        shade->setStyleSheet(QStringLiteral("QWidget#shade { background: rgba(0,0,0,90); }"));
        // Taken once: the shade does not follow a later resize, so size the window before opening
        // a dialog.
        shade->setGeometry(m_window->rect());
        auto *layout = new QVBoxLayout(shade);
        content->setParent(shade);
        // A QWidget subclass paints a style sheet background only with this attribute.
        content->setAttribute(Qt::WA_StyledBackground);
        // The rule finds the content by its object name, so the name has to be set before
        // openModal().
        content->setStyleSheet(
            QStringLiteral("QWidget#%1 { background: white; border-radius: 8px; }")
                .arg(content->objectName()));
        // Leaves 16 pixels on each side of a narrow window and stops growing at 480: a window 360
        // wide gives 328, one 800 wide gives 480.
        content->setMaximumWidth(std::min(480, m_window->width() - 32));
        layout->addWidget(content, 0, Qt::AlignCenter);
        shade->show();
        return std::make_shared<Entry>(shade);
    }
    void showLoading(const QString &) override {}
    void dismissLoading() override {}
    QWidget *overlayParent(QPointer<QWidget> page) override { return page; }

private:
    QWidget *m_window;
};

// Every shown button lies inside the window and is tall enough for a finger.
inline void expectButtonsFitFingers(QWidget &window)
{
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->isHidden())
            continue;
        // mapTo() turns the button's own origin into window coordinates, since its position alone
        // is relative to its direct parent. Geometry is final only after layout, so the window
        // must be shown first.
        EXPECT_TRUE(window.rect().contains(QRect(button->mapTo(&window, QPoint()), button->size())))
            << button->text().toStdString();
        EXPECT_GE(button->height(), 44) << button->text().toStdString();
    }
}
