#pragma once

#include <QDateTime>
#include <QPropertyNotifier>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class AnimatedCounter;
class AppButton;
class DataExploreController;
class DataSyncMonitorXService;
class PullToRefresh;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The body of "/dataexplore": the task manager (waiting rows, the forced
// runs, the reload, the pause switch on test terminals) over the card of
// per-table marks.
class DataExploreScreenWidget : public QWidget {
    Q_OBJECT
public:
    DataExploreScreenWidget(std::shared_ptr<DataExploreController> controller,
                            std::shared_ptr<DataSyncMonitorXService> monitor,
                            QWidget *parent = nullptr);

    PullToRefresh *pullToRefresh() const { return m_pull; }
    // The line under the pull or push button, as shown.
    static QString runLine(const char *runningKey, bool running,
                           const std::optional<QDateTime> &startTime);

private:
    QWidget *_getTaskManagerView();
    QWidget *_getDataVersionSection();
    QWidget *_getVersionHeader();
    void _getVersionItems();
    QWidget *_getVersionItem(int index);
    QWidget *syncJobPanel();
    void showRunLines();
    void showPause();

    std::shared_ptr<DataExploreController> m_controller;
    std::shared_ptr<DataSyncMonitorXService> m_monitor;
    AnimatedCounter *m_counter = nullptr;
    QLabel *m_pullLine = nullptr;
    QLabel *m_pushLine = nullptr;
    AppButton *m_pause = nullptr;
    AppButton *m_restart = nullptr;
    QLabel *m_pauseText = nullptr;
    QScrollArea *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
    PullToRefresh *m_pull = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
};

// "/dataexplore", titled "data_explore".
class DataExplorePage : public QWidget {
    Q_OBJECT
public:
    explicit DataExplorePage(std::shared_ptr<DataExploreController> controller,
                             QWidget *parent = nullptr);

    DataExploreScreenWidget *body() const { return m_body; }

private:
    DataExploreScreenWidget *m_body = nullptr;
};
