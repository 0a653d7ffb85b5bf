#pragma once

#include "global_widgets/buttons/qiv_scaffold.h"

#include <QString>

#include <functional>

class QWidget;

// A flat title bar in the primary colour with a back arrow.
QWidget *loginTitleBar(const QString &title, std::function<void()> onBack);

// Lays page out as a scaffold of body under a title bar whose back arrow
// takes page off the primary window's stack; frame's own app bar is replaced.
QivScaffold *frameTitledPage(QWidget *page, const QString &title, QWidget *body, QivScaffoldSettings frame = {});
