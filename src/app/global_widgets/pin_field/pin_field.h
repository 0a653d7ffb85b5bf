#pragma once

#include <QWidget>

class QLineEdit;

// A fixed number of boxes over one hidden input: each typed character shows
// as "*". The input holds the focus, so a scanner's keys land in it too.
class PinField : public QWidget {
    Q_OBJECT
public:
    explicit PinField(int length = 6, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void clear();
    int length() const { return m_length; }
    QLineEdit *edit() const { return m_edit; }

    QSize sizeHint() const override;

signals:
    // Typing brought the content to exactly the field's length.
    void completed(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRectF boxRect(int index) const;

    int m_length;
    QLineEdit *m_edit = nullptr;
};
