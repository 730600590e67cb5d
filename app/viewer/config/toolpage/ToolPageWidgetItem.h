#pragma once

#include <lxviewercore/IDevice.h>

#include <QColor>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;

// One item of a parameter tool page: a label and an editor for one reader feature chosen by its node type, or a
// label beside a widget of the caller's. It paints its own background (hover, press), re-reads its feature
// whenever it is shown, and writes every edit at once and reads it back.
class ToolPageWidgetItem : public QWidget {
    Q_OBJECT
public:
    explicit ToolPageWidgetItem(QWidget* parent = nullptr);

    void setParameter(Device* device, const QString& featureName, const QString& labelText);
    void setWidget(const QString& labelText, QWidget* widget);
    void setBackgroundColor(const QColor& colour);
    void updateItem();
    void retranslate();

    QWidget* editor() const { return m_editor; }
    QLabel* label() const { return m_label; }
    QColor currentColor() const { return m_currentColor; }

signals:
    // After every write through the item, with the value written: the page refreshes all its items.
    void valueChanged(QVariant variant);
    void itemClicked();

private slots:
    void onIntParameterChanged();
    void onBoolParameterChanged(bool checked);
    void onFloatParameterChanged();
    void onEnumParameterChanged(QString value);
    void onCommandParameterChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void makeLabel(const QString& labelText);
    void layOut();
    int accessMode() const;

    QColor m_hoverColor{216, 216, 216};
    QColor m_pressedColor{191, 231, 213};
    QColor m_currentColor{230, 230, 230};
    QColor m_normalColor{230, 230, 230};
    Device* m_device = nullptr;
    QString m_featureName;
    QString m_labelText;
    QLabel* m_label = nullptr;
    QWidget* m_editor = nullptr;
};
