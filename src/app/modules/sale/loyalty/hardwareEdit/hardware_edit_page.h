#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AppInputField;

// Links a member to another physical card; closes with true once the
// backend took the new card code.
class HardwareEditPage : public QWidget {
    Q_OBJECT
public:
    HardwareEditPage(QString hardwareCode, QString memberCode, QWidget *parent = nullptr);
    ~HardwareEditPage() override;

    AppInputField *codeField() const { return m_code; }
    bool modifying() const { return m_modifying; }
    QCoro::Task<> onHardwareModify();

    static QCoro::Task<std::optional<bool>> show(QString hardwareCode, QString memberCode);

private:
    QString m_memberCode;
    AppInputField *m_code = nullptr;
    bool m_modifying = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
