#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// A slide-out drawer from the left edge over a page: 265 px wide, opening in
// 400 ms, its content built afresh at each opening; a press on the shade
// beside it closes it.
class DrawerHost : public QWidget {
    Q_OBJECT
public:
    static constexpr int drawerWidth = 265;
    static constexpr int openMsecs = 400;

    DrawerHost(QWidget *page, std::function<QWidget *()> buildContent, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    QWidget *content() const { return m_content; }
    void openDrawer();
    void closeDrawer();
    // 0 in tests: no slide.
    static void setSlideDuration(int msecs);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(qreal shown);

    QWidget *m_page;
    std::function<QWidget *()> m_build;
    QWidget *m_shade;
    QWidget *m_panel;
    QPointer<QWidget> m_content;
    QPointer<QVariantAnimation> m_slide;
    qreal m_shown = 0;
    bool m_open = false;
};
