#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace multiupdate {
class SerialWorker;
}
namespace Ui {
class IPConfig;
}

// The small window that gives one device a new static address in the /24 network of the PC adapter through
// which it was found: the user types only the host number. Configure checks it, asks the network whether the
// address is taken (on a worker thread, Configure disabled meanwhile), then emits setDeviceIP and hides.
class IPConfig : public QWidget {
    Q_OBJECT
public:
    explicit IPConfig(QWidget* parent = nullptr);
    ~IPConfig() override;

    // The window and message box icon of the program.
    void applyIcon();
    // Called before each show: the device's current address and the adapter's, from which the rows are filled.
    void setDeviceAddress(const QString& deviceIp, const QString& adapterIp);

    // Whether a host answers for the address or it is one of this PC's own; a text that is no address counts as
    // taken. Waits up to a second for the network: never call it on the GUI thread.
    static bool isAddressInUse(const QString& ip);

signals:
    void setDeviceIP(QString newIp, QString newMask, QString newGateway);

public slots:
    void onTextChanged(QString text);
    void on_pushButton_Configure_clicked();
    void on_pushButton_Cancel_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showWarning(const QString& text);
    QStringList row(int first) const;

    Ui::IPConfig* ui = nullptr;
    QString m_deviceIp;
    QString m_adapterIp;
    QString m_prefillAddress;
    QList<QLineEdit*> m_fields;
    QIcon m_boxIcon;
    multiupdate::SerialWorker* m_prober = nullptr;
    int m_probe = 0;         // the probe whose answer counts; a hide drops the one under way
    int m_probesPending = 0; // Configure stays disabled while any runs
};
