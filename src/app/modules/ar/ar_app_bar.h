#pragma once

#include <QString>

#include <functional>

class QHBoxLayout;
class QWidget;

// The title bar of the receivable pages: back, the title, then the page's
// own actions added to the row.
struct ArAppBar {
    QWidget *bar = nullptr;
    QHBoxLayout *row = nullptr;

    static ArAppBar make(const QWidget *page, const QString &title, std::function<void()> onBack);
    // A round refresh button at the row's end.
    QWidget *addRefresh(std::function<void()> onPressed) const;
    // Fills page with the page frame: this bar over body.
    void frame(QWidget *page, QWidget *body) const;
};
