#pragma once

#include "services/print/model/print_commands.h"

#include <QString>

#include <optional>

// One printer's ready share of a job list.
struct PrintFullContent {
    QString id;
    QString name;
    QString model;
    // An ExtraPrinterType name ("network", "usb", ...).
    std::optional<QString> port;
    // The printer's address: IP of a network printer, name of a USB one.
    QString settings;
    // A PrinterModeTypes name ("ESC", "CPCL", "TSPL").
    std::optional<QString> instructionSet;
    QString templateIdentityCode;
    std::optional<int> printCount;
    std::optional<int> paperWidth;
    std::optional<PrintCommands> printCommands;

    // "PrintFullContent{id: ..., ...}", for logs.
    QString toString() const;
};
