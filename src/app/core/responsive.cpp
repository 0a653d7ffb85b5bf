/*
 * Measures the top-level window around the element; for null the default size, -1 by -1, counts as
 * mobile.
 */
#include "responsive.h"

#include <QWidget>

QSize Responsive::windowSizeOf(const QWidget *element)
{
    if (!element)
        return {};
    return element->window()->size();
}

bool Responsive::isMobile(const QWidget *element)
{
    return isMobile(windowSizeOf(element));
}

bool Responsive::isDesktop(const QWidget *element)
{
    return isDesktop(windowSizeOf(element));
}
