/*
 * Holds what the initial load shows as bindable properties, so that a change to a value emits its
 * signal without the setters doing so by hand. Progress is the source for the percent text, which
 * follows it through a binding; message and retry flag are set independently.
 */
#pragma once

#include <QObject>
#include <QProperty>
#include <QString>

// The initial load's progress circle and message.
class InitialState : public QObject {
    Q_OBJECT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged BINDABLE
                   bindableProgress)
    Q_PROPERTY(
        QString percentText READ percentText NOTIFY percentTextChanged BINDABLE bindablePercentText)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged BINDABLE
                   bindableMessage)
    Q_PROPERTY(bool canRetry READ canRetry WRITE setCanRetry NOTIFY canRetryChanged BINDABLE
                   bindableCanRetry)
public:
    explicit InitialState(QObject *parent = nullptr);

    double progress() const { return m_progress; }
    // Stores the value as given, without the limit that updateProcess applies; ProgressCircle
    // bounds it only when drawing the arc, so the text can still show more than 100%.
    void setProgress(double value) { m_progress = value; }
    QBindable<double> bindableProgress() { return &m_progress; }

    // "5.00%": the progress in percent with two places.
    QString percentText() const { return m_percentText; }
    QBindable<QString> bindablePercentText() { return &m_percentText; }

    QString message() const { return m_message; }
    void setMessage(const QString &value) { m_message = value; }
    QBindable<QString> bindableMessage() { return &m_message; }

    bool canRetry() const { return m_canRetry; }
    void setCanRetry(bool value) { m_canRetry = value; }
    QBindable<bool> bindableCanRetry() { return &m_canRetry; }

    // The pull's report after each table. Short of the end the circle stops
    // below 99%, so it never claims done before it is.
    void updateProcess(double step, bool complete = false);

signals:
    void progressChanged();
    void percentTextChanged();
    void messageChanged();
    void canRetryChanged();

private:
    // Starts at 0.05, so a fresh state already reads "5.00%" and shows a short arc. Assigning an
    // equal value emits nothing, here and in the properties below.
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(InitialState, double, m_progress, 0.05,
                                         &InitialState::progressChanged)
    Q_OBJECT_BINDABLE_PROPERTY(InitialState, QString, m_percentText,
                               &InitialState::percentTextChanged)
    Q_OBJECT_BINDABLE_PROPERTY(InitialState, QString, m_message, &InitialState::messageChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(InitialState, bool, m_canRetry, false,
                                         &InitialState::canRetryChanged)
};
