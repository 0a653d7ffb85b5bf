#pragma once

#include <QString>

#include <functional>

class QWidget;

// A flat title bar in the primary colour with a back arrow.
QWidget *loginTitleBar(const QString &title, std::function<void()> onBack);
