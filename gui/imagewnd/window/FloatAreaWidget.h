#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class FloatAreaWidget;
}

// The transparent strip of tool buttons that floats over the image in the view's top-left corner: float,
// return, zoom in, zoom out, fit, one to one, and a tip text. The float and return buttons start hidden.
class FloatAreaWidget : public QWidget {
    Q_OBJECT
public:
    explicit FloatAreaWidget(QWidget* parent = nullptr);
    ~FloatAreaWidget() override;

public slots:
    void setTipText(QString text);
    void setIntoBtnVisible(bool visiable);

signals:
    void floatBtnClicked(bool checked);
    void intoBtnClicked(bool checked);
    void zoomInClicked(bool checked);
    void zoomOutClicked(bool checked);
    void adaptClicked(bool checked);
    void fitClicked(bool checked);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_floatBtn_clicked(bool checked);
    void on_intoBtn_clicked(bool checked);
    void on_zoominBtn_clicked(bool checked);
    void on_zoomoutBtn_clicked(bool checked);
    void on_adaptBtn_clicked(bool checked);
    void on_picturesizeBtn_clicked(bool checked);

private:
    std::unique_ptr<Ui::FloatAreaWidget> ui;
};
