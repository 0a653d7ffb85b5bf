#pragma once

#include <QObject>

// A screen's controller. Its state lives in bindable properties; the route
// that registered it calls the three hooks.
class ScreenControllerBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ScreenControllerBase() override;

    // Right after the controller is made, before its screen uses it.
    virtual void onInit() {}
    // One loop turn after its route's screen was first shown (at once, for a
    // controller first made after that).
    virtual void onReady() {}
    // When its route leaves the stack, before the controller is removed.
    virtual void onClose() {}
};
