#pragma once

#include <lxviewercore/IDevice.h>

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

// The project page of a reader. A first form: the reader's current project and the New and Import buttons; the
// page's own issue builds the project table.
class ProjectManagerWidget : public QWidget {
    Q_OBJECT
public:
    explicit ProjectManagerWidget(QWidget* parent = nullptr);

    void setIDevice(Device* device);
    void retranslate();
    // While grabbing, switching projects and adding or importing them are off.
    void setGrabbing(bool grabbing);
    bool grabbing() const { return m_grabbing; }
    // Rebuilds the project list from the reader.
    void refreshProjects();

    // Started and stopped by the device page (1500 ms); never stopped by the page itself.
    QTimer paramUpdateTimer;

private slots:
    void onParamUpdateTimeout();

private:
    Device* m_device = nullptr;
    bool m_grabbing = false;
    QLabel* m_current;
    QPushButton* m_newButton;
    QPushButton* m_importButton;
};
