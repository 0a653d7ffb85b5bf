#pragma once

#include "common/json.h"

// Keeps the data document of one ticket.
class BasePrinterTemplateBuilder {
public:
    explicit BasePrinterTemplateBuilder(Json data) : m_data(std::move(data)) {}
    virtual ~BasePrinterTemplateBuilder() = default;

    const Json &data() const { return m_data; }

protected:
    Json m_data;
};
