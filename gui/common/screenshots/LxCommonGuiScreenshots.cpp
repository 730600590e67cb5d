// One picture per widget class of the library, each in a typical state (scripts/screenshots.sh).
#include "qel/Screenshot.h"

#include "LxCommonGUI/LxBaseWidget.h"
#include "LxCommonGUI/LxBlockWidget.h"
#include "LxCommonGUI/LxCheckBox.h"
#include "LxCommonGUI/LxComboBox.h"
#include "LxCommonGUI/LxDateTimeLineEdit.h"
#include "LxCommonGUI/LxDoubleSpinBox.h"
#include "LxCommonGUI/LxFlowLayout.h"
#include "LxCommonGUI/LxIpLineEdit.h"
#include "LxCommonGUI/LxLineEdit.h"
#include "LxCommonGUI/LxMenu.h"
#include "LxCommonGUI/LxMessageBox.h"
#include "LxCommonGUI/LxMultiCheckTitleWidget.h"
#include "LxCommonGUI/LxOperationTipWidget.h"
#include "LxCommonGUI/LxPopupWidget.h"
#include "LxCommonGUI/LxProgressRing.h"
#include "LxCommonGUI/LxRadioButton.h"
#include "LxCommonGUI/LxRangeSpinBox.h"
#include "LxCommonGUI/LxScrollArea.h"
#include "LxCommonGUI/LxScrollBar.h"
#include "LxCommonGUI/LxSlider.h"
#include "LxCommonGUI/LxSpinBox.h"
#include "LxCommonGUI/LxTabWidget.h"
#include "LxCommonGUI/LxToggleSwitch.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using namespace LxViewer;

namespace {

// A light panel, as the controls stand on the pages of the suite.
QWidget* panel(QWidget* parent = nullptr)
{
    // Made without a parent, the panel belongs to the caller, who deletes it or hands it to an
    // owner such as a tab widget.
    auto* widget = new QWidget(parent);
    // A plain child widget paints no background by itself, so without this the colour below would
    // be lost once the panel stands inside another widget.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(250, 250, 250));
    widget->setPalette(palette);
    return widget;
}

// Lets the event loop run for a while, so that hover delays and animations come to their end.
void settle(int milliseconds)
{
    // A nested loop keeps timers, paints and animations running where a plain sleep would freeze
    // them. The timer quits this loop only, so the caller goes on right after it.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A window with the popups it has opened, each where it stands on the screen, over a neutral desktop.
void saveWithPopups(QWidget& host, const QList<QWidget*>& popups, const QString& name)
{
    // Pending show, move and layout events are handled first; otherwise the geometries read below
    // could be those from before the popups were placed.
    QApplication::processEvents();
    const QPoint origin = host.mapToGlobal(QPoint(0, 0));
    QRect area(origin, host.size());
    // Every popup must be non-null and a window of its own: only a window's geometry() is in
    // screen coordinates and can be united with the host's area.
    for (QWidget* popup : popups)
        area |= popup->geometry();
    // For example, a 320 x 200 host at (100, 100) and a 200 x 60 popup at (110, 290) unite to 320
    // x 250; the margin makes that 336 x 266 from (92, 92). The host is then drawn at (8, 8) and
    // the popup at (18, 198).
    area.adjust(-8, -8, 8, 8);
    QPixmap picture(area.size());
    picture.fill(QColor(228, 228, 228));
    QPainter painter(&picture);
    painter.drawPixmap(origin - area.topLeft(), host.grab());
    // The popups are drawn after the host and in list order, so a later one covers an earlier one.
    // A sub-menu therefore has to follow its menu in the list.
    for (QWidget* popup : popups)
        painter.drawPixmap(popup->geometry().topLeft() - area.topLeft(), popup->grab());
    // The painter would stay active on the picture until the function returns; it has to let go
    // before the label takes the pixmap.
    painter.end();
    // saveScreenshot works on a widget, so the composed picture goes into a label of exactly its
    // size.
    QLabel label;
    label.setPixmap(picture);
    label.setFixedSize(picture.size());
    qel::saveScreenshot(label, name);
}

// The window a library control opened as its popup (a window among the control's children).
QWidget* popupOf(QWidget* control)
{
    // The search goes through all levels below the control and counts hidden windows too, as
    // isWindow() looks at the kind of widget and not at its visibility. That lets focusWithPopup
    // find a popup again after hiding it. The first match wins.
    for (QWidget* child : control->findChildren<QWidget*>())
        if (child->isWindow())
            return child;
    // No popup has been built so far. focusWithPopup copes with this, but saveWithPopups must not
    // be given the null pointer.
    return nullptr;
}

// Focuses a spin box so that it shows its slider popup. The off-screen platform activates every window it shows,
// so the popup's first showing takes the focus from the box; from then on it is kept off the screen, and the box
// is focused again.
void focusWithPopup(QWidget* control, QWidget* focused = nullptr)
{
    // In a composite control the keyboard focus belongs to an inner box while the popup hangs
    // somewhere below the whole control, hence the two separate arguments.
    QWidget* target = focused ? focused : control;
    const auto focus = [&] {
        // The window is activated before setFocus, with the events handled in between: in an
        // inactive window setFocus only notes the widget for later, and no focus-in arrives to
        // open the popup.
        QApplication::setActiveWindow(control->window());
        QApplication::processEvents();
        target->setFocus();
        QApplication::processEvents();
    };
    // This first round is there to make the control build its popup; until then popupOf may find
    // nothing to set the attribute on.
    focus();
    if (QWidget* popup = popupOf(control)) {
        popup->hide();
        // The attribute is read when a widget is shown, so the popup is hidden first. Afterwards
        // it still counts as visible, is laid out and can be grabbed, but no window appears to
        // take the activation.
        popup->setAttribute(Qt::WA_DontShowOnScreen);
    }
    // The second round brings the focus back to the box, and the popup now opens without
    // disturbing it.
    focus();
}

void baseWidget()
{
    LxBaseWidget dialog(QStringLiteral("Device settings"), nullptr);
    auto* content = new QWidget;
    // The form is installed on the content widget, so the edits added without a parent become
    // children of that widget.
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
    // On the heap because the tip deletes itself when it closes; on the stack it would be
    // destroyed twice.
    auto* tip = new LxOperationTipWidget(nullptr);
    tip->setText(QStringLiteral("Exporting the project..."));
    tip->setLinkInfo(QStringLiteral("Show file"), QStringLiteral("/tmp/project.lxp"));
    tip->resize(360, 50);
    qel::saveScreenshot(*tip, QStringLiteral("LxOperationTipWidget"));
    // Closing is also what frees the tip, so the pointer must not be used after this.
    tip->close();
}

void popup()
{
    // The constructor and destructor of LxPopupWidget are protected, so it can neither live on the
    // stack nor be deleted here. The self-deleting factory form leaves close() as the way to free
    // it, its list included.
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
    // The partly checked state is set from code; the setter is silent, so no pCheckStateChanged
    // comes from it.
    partial->setCheckState(Qt::PartiallyChecked);
    auto* removable = new LxMultiCheckTitleWidget(false, QStringLiteral("Output format 2"), host);
    removable->setDeleteButtonVisible(true);
    layout->addWidget(partial);
    layout->addWidget(removable);
    host->resize(360, 70);
    qel::saveScreenshot(*host, QStringLiteral("LxMultiCheckTitleWidget"));
    // The panel has no parent, so it is deleted by hand, and its layout and both rows go with it.
    // The other functions that build such a host end the same way.
    delete host;
}

void tabWidget()
{
    LxTabWidget tabs;
    for (const char* name : {"Output format", "Filters", "Sorting"}) {
        QWidget* page = panel();
        new QLabel(QStringLiteral("Contents of %1").arg(QLatin1String(name)), page);
        // addTab makes the page a child of the tab widget, so the pages go with `tabs` at the end
        // of the function.
        tabs.addTab(page, QLatin1String(name));
    }
    // The middle tab is made current, so the green bar stands between two unmarked tabs; at a
    // width of 480 each of the three gets 160 pixels.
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
    // No setExpanded here: this block shows the state it starts in, next to the opened one.
    auto* closed = new LxBlockWidget(QStringLiteral("Serial line"), host);
    layout->addWidget(open);
    layout->addWidget(closed);
    // The stretch takes the height left over, so the blocks stay together at the top of the 260
    // pixels.
    layout->addStretch();
    host->resize(420, 260);
    qel::saveScreenshot(*host, QStringLiteral("LxBlockWidget"));
    delete host;
}

void flowLayout()
{
    QWidget* host = panel();
    auto* flow = new LxFlowLayout(host, -1, -1);
    // Without margins the full 320 pixels count: three tiles of 100 fit and the fourth wraps,
    // giving rows of 3, 3 and 1. Three rows of 60 fill the height of 180 exactly. Margins of more
    // than 10 pixels a side would leave room for only two tiles in a row.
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
    // setValue ignores a value outside the range and no range is set here, so both rings rely on
    // the range they start with.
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
    // State 0 is off, 1 is on, and 2 is off and disabled.
    for (int state = 0; state < 3; ++state) {
        auto* toggle = new LxToggleSwitch(host);
        // The switch proposes no size of its own, so the layout has nothing to go by unless one is
        // fixed here.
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
    // Beside it one refused as typed: an octet past 255.
    auto* refused = new LxIpLineEdit(host);
    refused->setIpString(QStringLiteral("0.1.1.1"));
    refused->setFixedSize(220, 30);
    // The octet fields are line edits directly inside the address field, found in child order, so
    // the first is the leftmost in creation order. value(0) gives null for an empty list, and the
    // lines below need a real field.
    QLineEdit* first = refused->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).value(0);
    first->setText(QStringLiteral("999"));
    // setText emits textChanged but not textEdited, which Qt keeps for the user's own typing.
    // Emitting it by hand makes the field treat 999 as typed.
    emit first->textEdited(first->text());
    layout->addWidget(refused);
    qel::saveScreenshot(*host, QStringLiteral("LxIpLineEdit"));
    delete host;
}

void lineEdit()
{
    QWidget* host = panel();
    auto* layout = new QVBoxLayout(host);
    auto* edit = new LxLineEdit(QStringLiteral("Reader 1"), host);
    auto* empty = new LxLineEdit(host);
    // The placeholder is painted only while the field is empty, so this edit gets no text.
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
        // Qt turns the tri-state mode on by itself for PartiallyChecked, but not for Checked. The
        // flag is what sets the row "All checked (tri-state)" apart from the plain "Checked" one.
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
    // Radio buttons with the same parent exclude each other, so checking this one is enough to
    // keep the other off.
    on->setChecked(true);
    layout->addWidget(on);
    layout->addWidget(off);
    qel::saveScreenshot(*host, QStringLiteral("LxRadioButton"));
    delete host;
}

void scrollArea()
{
    QWidget* host = panel();
    auto* layout = new QVBoxLayout(host);
    auto* area = new LxScrollArea(host);
    auto* content = new QWidget;
    auto* form = new QFormLayout(content);
    for (int i = 1; i <= 14; ++i)
        form->addRow(QStringLiteral("Parameter %1").arg(i), new LxLineEdit(QStringLiteral("%1").arg(i * 100)));
    area->setWidget(content);
    // The content follows the width of the area but is not squeezed below its minimum height, so
    // the 14 rows overflow the 240 pixels and there is something to scroll.
    area->setWidgetResizable(true);
    layout->addWidget(area);
    host->resize(320, 240);
    // The scroll range is worked out when the shown area is laid out. Set any earlier, the value
    // 120 would be bounded by a range that does not yet fit the content.
    host->show();
    QApplication::processEvents();
    area->verticalScrollBar()->setValue(120);
    // The pointer rests on the bar: after its delay it widens.
    QScrollBar* bar = area->verticalScrollBar();
    QCursor::setPos(bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2)));
    // Long enough for both the hover delay and the widening; a shorter wait could catch the bar
    // halfway.
    settle(200);
    qel::saveScreenshot(*host, QStringLiteral("LxScrollArea"));
    // The pointer is shared by all the pictures, so it is parked far outside; left here, it could
    // put a later widget into its hover look.
    QCursor::setPos(-1000, -1000);
    delete host;
}

void slider()
{
    QWidget* host = panel();
    auto* layout = new QVBoxLayout(host);
    auto* slider = new LxSlider(host);
    slider->setRange(0, 100);
    slider->setValue(35);
    slider->setFixedWidth(240);
    layout->addWidget(slider);
    qel::saveScreenshot(*host, QStringLiteral("LxSlider"));
    delete host;
}

void comboBox()
{
    QWidget* host = panel();
    auto* layout = new QFormLayout(host);
    auto* open = new LxComboBox(host);
    open->addItems({QStringLiteral("Continuous"), QStringLiteral("Software trigger"),
                    QStringLiteral("External trigger (line 1)"), QStringLiteral("External trigger (line 2)"),
                    QStringLiteral("TCP command"), QStringLiteral("Serial command"), QStringLiteral("Timer")});
    open->setCurrentIndex(1);
    open->setFixedWidth(200);
    auto* disabled = new LxComboBox(host);
    disabled->addItem(QStringLiteral("Mono8"));
    disabled->setEnabled(false);
    disabled->setFixedWidth(200);
    layout->addRow(QStringLiteral("Trigger mode"), open);
    layout->addRow(QStringLiteral("Pixel format"), disabled);
    host->resize(320, 90);
    // The host has to be on the screen before the list opens, since the list takes its place from
    // the field's position there.
    host->show();
    QApplication::processEvents();
    open->showPopup();
    // The view is embedded in a container window of the combo box. That window, not the view, is
    // the popup to grab, and its geometry is in screen coordinates.
    QWidget* list = open->view()->window();
    settle(50);
    // The pointer over the third row.
    const QRect row = open->view()->visualRect(open->model()->index(2, 0));
    // visualRect answers in viewport coordinates, so the point is mapped from the viewport; mapped
    // from the view it could be off by the frame.
    QCursor::setPos(open->view()->viewport()->mapToGlobal(QPoint(30, row.center().y())));
    settle(50);
    saveWithPopups(*host, {list}, QStringLiteral("LxComboBox"));
    open->hidePopup();
    QCursor::setPos(-1000, -1000);
    delete host;
}

void spinBox()
{
    QWidget* host = panel();
    auto* layout = new QFormLayout(host);
    auto* focused = new LxSpinBox(host);
    focused->setRange(0, 100);
    // The slider hands over multiples of the step counted from 0, so with a step of 5 the value 35
    // is one it can reach itself.
    focused->setSingleStep(5);
    focused->setValue(35);
    auto* other = new LxSpinBox(host);
    // The range comes before the value: a QSpinBox starts with 0 to 99 and would cut 2001 down to
    // 99.
    other->setRange(1, 65535);
    other->setValue(2001);
    auto* disabled = new LxSpinBox(host);
    disabled->setEnabled(false);
    // A port typed past its maximum, kept as typed and refused.
    auto* refused = new LxSpinBox(host);
    refused->setRange(1, 65535);
    // A valid value to start from; one more zero typed behind it makes the 70000 that passes the
    // maximum of 65535.
    refused->setValue(7000);
    for (LxSpinBox* box : {focused, other, disabled, refused})
        box->setFixedWidth(200);
    layout->addRow(QStringLiteral("Gain"), focused);
    layout->addRow(QStringLiteral("Port"), other);
    layout->addRow(QStringLiteral("Timeout"), disabled);
    layout->addRow(QStringLiteral("Target Port"), refused);
    host->resize(320, 200);
    host->show();
    QApplication::processEvents();
    // Typed after the show, which puts a box's value back into its field.
    refused->findChild<QLineEdit*>()->setText(QStringLiteral("70000"));
    // The focus goes to the first box, so its slider shows while the refused box keeps its typed
    // text and its mark without being focused.
    focusWithPopup(focused);
    saveWithPopups(*host, {popupOf(focused)}, QStringLiteral("LxSpinBox"));
    delete host;
}

void doubleSpinBox()
{
    QWidget* host = panel();
    auto* layout = new QFormLayout(host);
    auto* focused = new LxDoubleSpinBox(host);
    // With the two decimals a QDoubleSpinBox starts with, the slider works in hundredths: the
    // range becomes 0 to 100, the value 0.35 becomes 35 and the step 0.05 becomes 5.
    focused->setRange(0, 1);
    focused->setSingleStep(0.05);
    focused->setValue(0.35);
    auto* other = new LxDoubleSpinBox(host);
    // Again the range first: the stock upper limit of 99.99 would cut 1250.5.
    other->setRange(0, 5000);
    other->setValue(1250.5);
    for (LxDoubleSpinBox* box : {focused, other})
        box->setFixedWidth(200);
    layout->addRow(QStringLiteral("Contrast"), focused);
    layout->addRow(QStringLiteral("Exposure (us)"), other);
    host->resize(320, 120);
    host->show();
    QApplication::processEvents();
    focusWithPopup(focused);
    saveWithPopups(*host, {popupOf(focused)}, QStringLiteral("LxDoubleSpinBox"));
    delete host;
}

void menu()
{
    QWidget* host = panel();
    host->resize(420, 300);
    host->show();
    QApplication::processEvents();
    const QIcon load(QStringLiteral(":/resources/icons/tools/load.png"));
    // The menu stands on the stack and has no parent: were it a child of `host`, deleting the host
    // would destroy it a second time.
    LxMenu menu;
    menu.addAction(load, QStringLiteral("Open device"));
    menu.addAction(QStringLiteral("Close device"));
    // By Qt's convention the part after the tab is shown in the shortcut column; it gives the
    // action no real key sequence.
    menu.addAction(QStringLiteral("Save image\tCtrl+S"));
    menu.addSeparator();
    LxMenu* tools = menu.addMenu(QStringLiteral("Tools"));
    tools->addAction(QStringLiteral("Batch update"));
    tools->addAction(QStringLiteral("FTP host tool"));
    tools->addAction(QStringLiteral("CSV host tool"));
    QAction* disabled = menu.addAction(QStringLiteral("Export project"));
    disabled->setEnabled(false);
    // addMenu returns the new sub-menu, so the chained action lands in "Help" and not in the main
    // menu.
    menu.addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About"));

    const QPoint at = host->mapToGlobal(QPoint(40, 20));
    // The pointer is in place before the menu opens. As the menu opens 12 pixels left of `at`, the
    // pointer stands 32 pixels in from its left edge.
    QCursor::setPos(at + QPoint(20, 140));
    // popup() returns at once, where exec() would wait for a choice and never reach the sub-menu
    // and the grab below.
    menu.popup(at);
    settle(400);
    // The sub-menu beside its row, after its own slide.
    QAction* toolsAction = tools->menuAction();
    menu.setActiveAction(toolsAction);
    const QRect row = menu.actionGeometry(toolsAction);
    // actionGeometry is in the menu's coordinates, hence the mapping. The point lies 6 pixels
    // inside the row's right end, and the sub-menu opens another 12 to the left, so the two
    // overlap by about 18 pixels.
    tools->popup(menu.mapToGlobal(QPoint(row.right() - 6, row.top() - 6)));
    settle(400);
    saveWithPopups(*host, {&menu, tools}, QStringLiteral("LxMenu"));
    tools->close();
    menu.close();
    QCursor::setPos(-1000, -1000);
    delete host;
}

void rangeSpinBox()
{
    QWidget* host = panel();
    auto* layout = new QFormLayout(host);
    auto* range = new LxRangeSpinBox(host);
    range->setRange(0, 100);
    range->setLeftValue(20);
    range->setRightValue(75);
    range->setFixedSize(240, 30);
    layout->addRow(QStringLiteral("String length"), range);
    host->resize(380, 150);
    host->show();
    QApplication::processEvents();
    // Either of the two boxes would do, as the slider popup opens for both; findChild returns the
    // first.
    QWidget* box = range->findChild<QSpinBox*>();
    focusWithPopup(range, box);
    saveWithPopups(*host, {popupOf(range)}, QStringLiteral("LxRangeSpinBox"));
    delete host;
}

void dateTimeLineEdit()
{
    QWidget* host = panel();
    auto* layout = new QFormLayout(host);
    auto* field = new LxDateTimeLineEdit(host);
    // A fixed moment instead of the current time keeps the picture the same from run to run.
    field->setDateTime(QDateTime(QDate(2024, 5, 17), QTime(8, 5, 9)));
    field->setFixedWidth(220);
    layout->addRow(QStringLiteral("Reader time"), field);
    host->resize(360, 60);
    host->show();
    QApplication::processEvents();
    const QPoint inside(40, field->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, inside, field->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The field gets a made-up left press because a click is what opens its popup. sendEvent
    // delivers it before returning and does not take ownership, so the event may live on the
    // stack.
    QApplication::sendEvent(field, &press);
    settle(50);
    saveWithPopups(*host, {popupOf(field)}, QStringLiteral("LxDateTimeLineEdit"));
    // The popup is closed while its field still exists, before the host takes both down.
    popupOf(field)->close();
    delete host;
}

} // namespace

// The pictures are made one after another in one process and share the pointer and the active
// window, so each function must clean up before it returns. A new widget class needs a function
// above and a call here.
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
    scrollArea();
    slider();
    comboBox();
    spinBox();
    doubleSpinBox();
    menu();
    rangeSpinBox();
    dateTimeLineEdit();
}
