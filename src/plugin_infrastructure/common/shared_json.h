#pragma once

#include "common/json.h"

#include <memory>

// A JSON value its copies share read-only: copying one copies a pointer, not
// the tree, for values many records carry unchanged.
class SharedJson {
public:
    SharedJson() : m_value(std::make_shared<const Json>()) {}
    SharedJson(Json value) : m_value(std::make_shared<const Json>(std::move(value))) {}

    const Json &json() const { return *m_value; }
    operator const Json &() const { return *m_value; }
    const Json *operator->() const { return m_value.get(); }

    friend bool operator==(const SharedJson &a, const SharedJson &b)
    {
        return a.m_value == b.m_value || *a.m_value == *b.m_value;
    }
    friend bool operator==(const SharedJson &a, const Json &b) { return *a.m_value == b; }

private:
    std::shared_ptr<const Json> m_value;
};
