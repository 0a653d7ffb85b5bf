#pragma once

#include <QWidget>

// The customer display's screen. For now its welcome view only: the title
// on the window's background; the order, payment and advert views follow
// with the display's controller.
class SecondScreenPage : public QWidget {
    Q_OBJECT
public:
    explicit SecondScreenPage(QWidget *parent = nullptr);
};
