#pragma once

#include <QPointer>
#include <QProperty>
#include <QWidget>

class DataSyncMonitorXService;

// The upload mark: busy while rows wait for upload, the tinted resting mark
// otherwise; a tap opens the data explorer. Shown only where the data lives
// on this terminal.
class PushDataProgressWidget : public QWidget {
    Q_OBJECT
public:
    explicit PushDataProgressWidget(QWidget *parent = nullptr);

    static bool placed();
    bool uploading() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::shared_ptr<DataSyncMonitorXService> m_monitor;
    QPropertyNotifier m_rows;
};
