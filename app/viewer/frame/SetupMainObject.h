#pragma once

#include <QObject>

class VykLxViewer;

// Owns the main window, which it makes when the program may show it (at once, or after the login).
class SetupMainObject : public QObject {
    Q_OBJECT
public:
    explicit SetupMainObject(QObject* parent = nullptr);
    ~SetupMainObject() override;

    VykLxViewer* mainWidget() const { return m_mainWidget; }

public slots:
    void showMainWidget();

private:
    VykLxViewer* m_mainWidget = nullptr;
};
