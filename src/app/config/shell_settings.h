#pragma once

#include <QString>

#include <functional>

// What the routes and the two roots read of the terminal configuration.
// Start-up registers one in the service locator, filled from the settings.
struct ShellSettings {
    // False while the terminal is not set up yet (TerminalSetUp).
    std::function<bool()> configured;
    // The screen of the customer display, counted from 1; not a number
    // means no display.
    std::function<QString()> customerDisplayId;
    std::function<QString()> themeName;

    bool isConfigured() const { return configured ? configured() : true; }
    QString displayId() const { return customerDisplayId ? customerDisplayId() : QString(); }
    QString theme() const;

    // The registered one, or one that reads as set up, with no display and
    // the default theme.
    static ShellSettings current();
};

// The fields that make a terminal count as set up.
struct TerminalSetUp {
    QString merchantID;
    QString machineSimpleFlag;
    QString cloudServerAddress;
    bool connectToServerNode = false;
    QString serverNodeAddress;
    QString deptCode;

    bool complete() const;
};
