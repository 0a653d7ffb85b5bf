#pragma once

#include <QSize>

class QWidget;

// The phone and wide layout tests, by the size of the window that holds an
// element; asked at every build, so they follow a resize.
class Responsive {
public:
    static bool isMobile(const QWidget *element);
    static bool isDesktop(const QWidget *element);
    static bool isMobile(QSize windowSize)
    {
        return qMin(windowSize.width(), windowSize.height()) < 600;
    }
    static bool isDesktop(QSize windowSize) { return windowSize.width() >= 1300; }

private:
    static QSize windowSizeOf(const QWidget *element);
};
