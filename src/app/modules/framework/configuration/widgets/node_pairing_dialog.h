#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

// "node_pairing_code": the node's access text for the shop's other
// terminals, as text and as a QR code. Closing drops the widget and with it
// the text.
class NodePairingDialog : public QWidget {
    Q_OBJECT
public:
    explicit NodePairingDialog(const QString &exportText, QWidget *parent = nullptr);

    // Opens the dialog; completes when it closes.
    static QCoro::Task<> show(QString exportText);
};
