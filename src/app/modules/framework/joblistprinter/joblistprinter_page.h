#pragma once

#include <QProperty>
#include <QPropertyNotifier>
#include <QWidget>

#include <memory>
#include <vector>

class JoblistprinterController;
class QVBoxLayout;

// The list of job-list printers: column titles over one row per printer.
class PrintersWidget : public QWidget {
    Q_OBJECT
public:
    explicit PrintersWidget(std::shared_ptr<JoblistprinterController> controller, QWidget *parent = nullptr);
    void rebuild();

private:
    std::shared_ptr<JoblistprinterController> m_controller;
    QVBoxLayout *m_rows = nullptr;
};

// The current printer's rows: plain values, or their editors in edit mode.
class PrinterDetailWidget : public QWidget {
    Q_OBJECT
public:
    explicit PrinterDetailWidget(std::shared_ptr<JoblistprinterController> controller,
                                 QWidget *parent = nullptr);
    void rebuild();

private:
    std::shared_ptr<JoblistprinterController> m_controller;
    QVBoxLayout *m_rows = nullptr;
    // Set while a field hands its text over, so that the field is not rebuilt under the finger.
    bool m_typing = false;
};

// The list beside the detail panel, which shows while a printer is current.
class JoblistprinterScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit JoblistprinterScreenWidget(std::shared_ptr<JoblistprinterController> controller,
                                        QWidget *parent = nullptr);

    PrintersWidget *list() const { return m_list; }
    PrinterDetailWidget *detail() const { return m_detail; }

private:
    void refresh();

    std::shared_ptr<JoblistprinterController> m_controller;
    PrintersWidget *m_list = nullptr;
    PrinterDetailWidget *m_detail = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
};

// "/joblistprinter".
class JoblistprinterPage : public QWidget {
    Q_OBJECT
public:
    explicit JoblistprinterPage(std::shared_ptr<JoblistprinterController> controller,
                                QWidget *parent = nullptr);

    JoblistprinterScreenWidget *body() const { return m_body; }

private:
    JoblistprinterScreenWidget *m_body = nullptr;
};
