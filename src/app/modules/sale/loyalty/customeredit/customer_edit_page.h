#pragma once

#include <QWidget>

#include <QPropertyNotifier>

#include <memory>

class CustomerEditController;
class CountdownTimerView;
class PhoneInput;
class QComboBox;
class QCheckBox;
class QRadioButton;

// "/customereidt": one scrolling form of the customer, with the member
// section for a customer that is not one yet.
class CustomerEditPage : public QWidget {
    Q_OBJECT
public:
    explicit CustomerEditPage(std::shared_ptr<CustomerEditController> controller, QWidget *parent = nullptr);

    std::shared_ptr<CustomerEditController> controller() const { return m_controller; }
    PhoneInput *phoneInput() const { return m_phone; }
    QComboBox *priceListBox() const { return m_prices; }
    QComboBox *customerTypeBox() const { return m_types; }

private:
    QWidget *buildForm(bool mobile);
    QWidget *buildMemberSection(bool mobile);
    void fillPriceLists();
    void fillCustomerTypes();
    void leave(std::any result);

    std::shared_ptr<CustomerEditController> m_controller;
    PhoneInput *m_phone = nullptr;
    QComboBox *m_prices = nullptr;
    QComboBox *m_types = nullptr;
    QWidget *m_memberDetails = nullptr;
    QPropertyNotifier m_pricesChanged;
    QPropertyNotifier m_typesChanged;
    QPropertyNotifier m_registerChanged;
    QPropertyNotifier m_typeChosen;
};
