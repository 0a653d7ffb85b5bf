#pragma once

#include <QWidget>

// Shown when start-up cannot go on: the failure's text and a button that
// ends the application.
class StartupErrorWindow : public QWidget {
    Q_OBJECT
public:
    explicit StartupErrorWindow(const QString &text, QWidget *parent = nullptr);
};
