#pragma once

#include <QString>

// Fixed user-facing texts of the data layer, each the translation of a fixed
// key, looked up in the language current at first use and then kept.
namespace InfraErrorCodes {

// Label of the tax figure in an order line's second line ("gst").
const QString &gst();

// A lookup given nothing to look up ("data_not_exist").
const QString &dataNotExists();

// A mail the relay accepted ("email_send_successfully_message").
const QString &emailSendSuccessfullyMessage();

} // namespace InfraErrorCodes
