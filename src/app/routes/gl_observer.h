#pragma once

#include <QObject>

class Navigator;

// Watches the cashier window's navigator: a pop that uncovers the main frame
// hands the scanner input its focus again.
class GLObserver : public QObject {
    Q_OBJECT
public:
    explicit GLObserver(Navigator *navigator);

    void didPop(const QString &popped, const QString &uncovered);
};
