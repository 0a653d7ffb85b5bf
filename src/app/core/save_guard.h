#pragma once

#include <QProperty>

// Holds a running flag for one save, payment or print started by a tap, so
// that a second tap while it runs does nothing. The flag is cleared on every
// way out, a co_return or an exception; a guard that found the flag already
// set holds nothing and clears nothing.
//
//     SaveGuard guard(m_saving);
//     if (!guard)
//         co_return;
class SaveGuard {
public:
    explicit SaveGuard(bool &flag)
        : m_flag(flag ? nullptr : &flag)
    {
        if (m_flag)
            *m_flag = true;
    }
    explicit SaveGuard(QProperty<bool> &flag)
        : m_property(flag.value() ? nullptr : &flag)
    {
        if (m_property)
            m_property->setValue(true);
    }
    ~SaveGuard()
    {
        if (m_flag)
            *m_flag = false;
        if (m_property)
            m_property->setValue(false);
    }
    SaveGuard(const SaveGuard &) = delete;
    SaveGuard &operator=(const SaveGuard &) = delete;

    // Whether this guard took the flag: false while another run holds it.
    explicit operator bool() const { return m_flag || m_property; }

private:
    bool *m_flag = nullptr;
    QProperty<bool> *m_property = nullptr;
};
