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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The three network fields of the address row.
    QStringList network() const;
    // A user's edit of the host field: a whole address in the network leaves its host number there.
    void onHostEdited(const QString& text);
    bool takeHostPaste(const QString& text);
    // A dot that ends the host digits typed since the user entered the field; false when the field takes it.
    bool hostDot();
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
    // The digits and dots typed since the user entered the host field: a dot after them makes them the start of
    // an address, in place of the field's old text.
    QString m_hostTyped;
    // The host field's whole number moved the focus on: a dot typed next belongs to the host field.
    QWidget* m_advancedTo = nullptr;
    bool m_returning = false;
};
