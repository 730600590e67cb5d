// One picture per widget class of the library, each in a typical state (scripts/screenshots.sh).
#include "qel/Screenshot.h"

#include "LxCommonGUI/LxBaseWidget.h"
#include "LxCommonGUI/LxBlockWidget.h"
#include "LxCommonGUI/LxCheckBox.h"
#include "LxCommonGUI/LxFlowLayout.h"
#include "LxCommonGUI/LxIpLineEdit.h"
#include "LxCommonGUI/LxLineEdit.h"
#include "LxCommonGUI/LxMessageBox.h"
#include "LxCommonGUI/LxMultiCheckTitleWidget.h"
#include "LxCommonGUI/LxOperationTipWidget.h"
#include "LxCommonGUI/LxPopupWidget.h"
#include "LxCommonGUI/LxProgressRing.h"
#include "LxCommonGUI/LxRadioButton.h"
#include "LxCommonGUI/LxTabWidget.h"
#include "LxCommonGUI/LxToggleSwitch.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

using namespace LxViewer;

namespace {

// A light panel, as the controls stand on the pages of the suite.
QWidget* panel(QWidget* parent = nullptr)
{
    auto* widget = new QWidget(parent);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(250, 250, 250));
    widget->setPalette(palette);
    return widget;
}

void baseWidget()
{
    LxBaseWidget dialog(QStringLiteral("Device settings"), nullptr);
    auto* content = new QWidget;
    auto* form = new QFormLayout(content);
    form->addRow(QStringLiteral("Name"), new LxLineEdit(QStringLiteral("Reader 1")));
    form->addRow(QStringLiteral("Exposure"), new LxLineEdit(QStringLiteral("1200")));
    dialog.setContentsWidget(content);
    dialog.resize(420, 200);
    qel::saveScreenshot(dialog, QStringLiteral("LxBaseWidget"));
}

void messageBox()
{
    LxMessageBox box(QStringLiteral("Close device"),
                     QStringLiteral("The reader is still acquiring images. Stop the acquisition and close it?"),
                     LxMessageBox::Question, nullptr);
    qel::saveScreenshot(box, QStringLiteral("LxMessageBox"));
}

void operationTip()
{
    auto* tip = new LxOperationTipWidget(nullptr);
    tip->setText(QStringLiteral("Exporting the project..."));
    tip->setLinkInfo(QStringLiteral("Show file"), QStringLiteral("/tmp/project.lxp"));
    tip->resize(360, 50);
    qel::saveScreenshot(*tip, QStringLiteral("LxOperationTipWidget"));
    tip->close();
}

void popup()
{
    LxPopupWidget* popup = LxPopupWidget::createAutoDelete(nullptr);
    auto* list = new QListWidget;
    list->setFrameShape(QFrame::NoFrame);
    list->addItems({QStringLiteral("Reader 192.168.1.10"), QStringLiteral("Reader 192.168.1.11"),
                    QStringLiteral("Reader 192.168.1.12")});
    popup->setContentWidget(list);
    popup->resize(240, 120);
    qel::saveScreenshot(*popup, QStringLiteral("LxPopupWidget"));
    popup->close();
}

void multiCheckTitle()
{
    QWidget* host = panel();
    auto* layout = new QVBoxLayout(host);
    auto* partial = new LxMultiCheckTitleWidget(true, QStringLiteral("Code types"), host);
    partial->setCheckState(Qt::PartiallyChecked);
    auto* removable = new LxMultiCheckTitleWidget(false, QStringLiteral("Output format 2"), host);
    removable->setDeleteButtonVisible(true);
    layout->addWidget(partial);
    layout->addWidget(removable);
    host->resize(360, 70);
    qel::saveScreenshot(*host, QStringLiteral("LxMultiCheckTitleWidget"));
    delete host;
}

void tabWidget()
{
    LxTabWidget tabs;
    for (const char* name : {"Output format", "Filters", "Sorting"}) {
        QWidget* page = panel();
        new QLabel(QStringLiteral("Contents of %1").arg(QLatin1String(name)), page);
        tabs.addTab(page, QLatin1String(name));
    }
    tabs.setCurrentIndex(1);
    tabs.resize(480, 160);
    qel::saveScreenshot(tabs, QStringLiteral("LxTabWidget"));
}

void blockWidget()
{
    QWidget* host = panel();
    auto* layout = new QVBoxLayout(host);
    auto* open = new LxBlockWidget(QStringLiteral("TCP client"), host);
    auto* contents = new QWidget;
    auto* form = new QFormLayout(contents);
    form->addRow(QStringLiteral("Server address"), new LxIpLineEdit);
    form->addRow(QStringLiteral("Port"), new LxLineEdit(QStringLiteral("2001")));
    open->setContentsWidget(contents);
    open->setAddButtonVisible(true);
    open->setExpanded(true);
    auto* closed = new LxBlockWidget(QStringLiteral("Serial line"), host);
    layout->addWidget(open);
    layout->addWidget(closed);
    layout->addStretch();
    host->resize(420, 260);
    qel::saveScreenshot(*host, QStringLiteral("LxBlockWidget"));
    delete host;
}

void flowLayout()
{
    QWidget* host = panel();
    auto* flow = new LxFlowLayout(host, -1, -1);
    flow->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= 7; ++i) {
        auto* tile = new QLabel(QStringLiteral("Reader %1").arg(i));
        tile->setAlignment(Qt::AlignCenter);
        tile->setFixedSize(100, 60);
        tile->setStyleSheet(QStringLiteral("background: white; border: 1px solid rgba(55, 56, 58, 0.6);"));
        flow->addWidget(tile);
    }
    host->resize(320, 180);
    qel::saveScreenshot(*host, QStringLiteral("LxFlowLayout"));
    delete host;
}

void progressRing()
{
    QWidget* host = panel();
    auto* layout = new QHBoxLayout(host);
    auto* thin = new LxProgressRing(host);
    thin->setValue(37.456);
    // The device page's ring: 15 pixels thick, at a size that leaves room for the text inside.
    auto* thick = new LxProgressRing(host);
    thick->setFixedSize(110, 110);
    thick->setBusyingWidth(15);
    thick->setValue(80);
    layout->addWidget(thin);
    layout->addWidget(thick);
    qel::saveScreenshot(*host, QStringLiteral("LxProgressRing"));
    delete host;
}

void toggleSwitch()
{
    QWidget* host = panel();
    auto* layout = new QHBoxLayout(host);
    for (int state = 0; state < 3; ++state) {
        auto* toggle = new LxToggleSwitch(host);
        toggle->setFixedSize(48, 24);
        toggle->setIsToggled(state == 1);
        toggle->setEnabled(state != 2);
        layout->addWidget(toggle);
    }
    qel::saveScreenshot(*host, QStringLiteral("LxToggleSwitch"));
    delete host;
}

void ipLineEdit()
{
    QWidget* host = panel();
    auto* layout = new QHBoxLayout(host);
    auto* ip = new LxIpLineEdit(host);
    ip->setIpString(QStringLiteral("192.168.1.10"));
    ip->setFixedSize(220, 30);
    layout->addWidget(ip);
    qel::saveScreenshot(*host, QStringLiteral("LxIpLineEdit"));
    delete host;
}

void lineEdit()
{
    QWidget* host = panel();
    auto* layout = new QVBoxLayout(host);
    auto* edit = new LxLineEdit(QStringLiteral("Reader 1"), host);
    auto* empty = new LxLineEdit(host);
    empty->setPlaceholderText(QStringLiteral("User name"));
    auto* disabled = new LxLineEdit(QStringLiteral("Read only"), host);
    disabled->setEnabled(false);
    for (LxLineEdit* e : {edit, empty, disabled}) {
        e->setFixedSize(200, 28);
        layout->addWidget(e);
    }
    qel::saveScreenshot(*host, QStringLiteral("LxLineEdit"));
    delete host;
}

void checkBox()
{
    QWidget* host = panel();
    auto* layout = new QVBoxLayout(host);
    const struct {
        const char* text;
        Qt::CheckState state;
        bool tristate;
        bool enabled;
    } states[] = {{"Unchecked", Qt::Unchecked, false, true},
                  {"Checked", Qt::Checked, false, true},
                  {"All checked (tri-state)", Qt::Checked, true, true},
                  {"Partly checked", Qt::PartiallyChecked, true, true},
                  {"Disabled", Qt::Unchecked, false, false},
                  {"Disabled, checked", Qt::Checked, false, false}};
    for (const auto& s : states) {
        auto* box = new LxCheckBox(QLatin1String(s.text), host);
        box->setTristate(s.tristate);
        box->setCheckState(s.state);
        box->setEnabled(s.enabled);
        layout->addWidget(box);
    }
    qel::saveScreenshot(*host, QStringLiteral("LxCheckBox"));
    delete host;
}

void radioButton()
{
    QWidget* host = panel();
    auto* layout = new QVBoxLayout(host);
    auto* on = new LxRadioButton(QStringLiteral("Continuous trigger"), host);
    auto* off = new LxRadioButton(QStringLiteral("External trigger"), host);
    on->setChecked(true);
    layout->addWidget(on);
    layout->addWidget(off);
    qel::saveScreenshot(*host, QStringLiteral("LxRadioButton"));
    delete host;
}

} // namespace

void qel::renderScreenshots()
{
    baseWidget();
    messageBox();
    operationTip();
    popup();
    multiCheckTitle();
    tabWidget();
    blockWidget();
    flowLayout();
    progressRing();
    toggleSwitch();
    ipLineEdit();
    lineEdit();
    checkBox();
    radioButton();
}
