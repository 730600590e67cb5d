// The device manager panel's table over in-memory readers: discovery on the worker and the merge of its list,
// states, search, ticks, the current row, context menus, double clicks and the Tools column's width.
#include "PanelTestSupport.h"

#include "devices/DeviceTableRules.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <QThread>
#include <QTranslator>

#include <arpa/inet.h>

#include <cmath>

namespace {

using devicestest::PanelTest;

TEST(DeviceTableRules, StateFromTheAccessStatus)
{
    struct Case {
        char access;
        bool openHere, sameSubnet;
        int state;
    } const cases[] = {
        {'0', false, false, DeviceStateLabel::Available},  {'1', false, true, DeviceStateLabel::Occupied},
        {'2', false, true, DeviceStateLabel::Unreachable}, {'3', true, false, DeviceStateLabel::Using},
        {'3', false, true, DeviceStateLabel::Occupied},    {'3', false, false, DeviceStateLabel::Unreachable},
        {'7', false, true, DeviceStateLabel::Unreachable}, {'\0', false, true, DeviceStateLabel::Unreachable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(devicetable::stateFromAccessStatus(c.access, c.openHere, c.sameSubnet), c.state) << c.access;
}

TEST(DeviceTableRules, ToolsColumnAndSearch)
{
    // What the fixed columns leave, but at least 200 px and at least what the buttons need.
    struct Case {
        int table, least, tools;
    } const cases[] = {{1200, 0, 200}, {1500, 0, 400}, {1200, 260, 260}, {1500, 260, 400}, {1000, 260, 260}};
    for (const Case& c : cases)
        EXPECT_EQ(devicetable::toolsColumnWidth(c.table, c.least), c.tools) << c.table << " " << c.least;
    EXPECT_TRUE(devicetable::rowMatchesSearch({"Line", "LxD2", "192.168.1.10"}, QString()));
    EXPECT_TRUE(devicetable::rowMatchesSearch({"Line", "LxD2", "192.168.1.10"}, "192.168.1.1"));
    EXPECT_TRUE(devicetable::rowMatchesSearch({"Line", "LxD2", "192.168.1.10"}, "elXd")); // across cells, any case
    EXPECT_FALSE(devicetable::rowMatchesSearch({"Line", "LxD2", "192.168.1.2"}, "192.168.1.1"));
}

TEST_F(PanelTest, RefreshRunsOnAWorkerJoinsARunAndRestartsTheTimer)
{
    readers.addReader("VYKSIM000001", "127.0.0.1");
    EXPECT_TRUE(refreshTimer()->isActive());
    EXPECT_EQ(refreshTimer()->interval(), 30000);
    EXPECT_EQ(table->rowCount(), 0); // the panel does not discover by itself when it is built

    QThread* gui = QThread::currentThread();
    QList<QThread*> discoveryThreads;
    QObject context;
    QObject::connect(
        deviceManager, &LxViewer::IDeviceManager::deviceListUpdate, &context,
        [&](const QList<IDevice>&) { discoveryThreads << QThread::currentThread(); }, Qt::DirectConnection);
    QSignalSpy done(discovery(), &DeviceDiscovery::finished);
    panel->onRefreshButtonClicked();
    panel->onRefreshButtonClicked(); // joins the run under way
    EXPECT_FALSE(refreshTimer()->isActive());
    ASSERT_TRUE(done.wait());
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_TRUE(refreshTimer()->isActive());
    QApplication::processEvents();
    EXPECT_EQ(done.size(), 1);
    ASSERT_EQ(discoveryThreads.size(), 1);
    EXPECT_NE(discoveryThreads.first(), gui);
}

TEST_F(PanelTest, RepeatedRefreshKeepsRowsTicksAndPlaces)
{
    Device* a = readers.addReader("VYKSIM000001", "127.0.0.1").device();
    refresh();
    Device* b = readers.addReader("VYKSIM000002", "127.0.0.2").device();
    refresh();
    a = deviceAt(0);
    b = deviceAt(1);
    ASSERT_EQ(table->rowCount(), 2);
    // Opening b puts it first in the core's list; the rows keep their places.
    openElsewhere(b);
    QWidget* cells[] = {table->cellWidget(0, 2), table->cellWidget(1, 2), table->cellWidget(1, 7)};
    tick(b)->setChecked(true);
    refresh();
    refresh();
    EXPECT_EQ(rowDevices(), QList<Device*>({a, b}));
    EXPECT_EQ(table->cellWidget(0, 2), cells[0]);
    EXPECT_EQ(table->cellWidget(1, 2), cells[1]);
    EXPECT_EQ(table->cellWidget(1, 7), cells[2]);
    EXPECT_TRUE(tick(b)->isChecked());
    EXPECT_EQ(selectedLabel(), "Selected 1/1");
}

TEST_F(PanelTest, VanishedClosedReaderLosesItsRowOpenOneKeepsIt)
{
    qeltest::InMemoryReader& first = readers.addReader("VYKSIM000001", "127.0.0.1");
    qeltest::InMemoryReader& second = readers.addReader("VYKSIM000002", "127.0.0.2");
    refresh();
    ASSERT_EQ(table->rowCount(), 2);
    openElsewhere(first.device());
    first.setPresent(false);
    second.setPresent(false);
    refresh();
    EXPECT_EQ(rowDevices(), QList<Device*>({first.device()}));
    second.setPresent(true);
    refresh();
    EXPECT_EQ(table->rowCount(), 2);
}

TEST_F(PanelTest, RowsShowTheRecordAndTheStateOfClosedReaders)
{
    qeltest::InMemoryReader& reader = readers.addReader("VYKSIM000001", "192.168.5.20");
    refresh();
    Device* device = reader.device();
    EXPECT_EQ(nameCell(device)->text(), "LxD2-M05"); // no user-defined name: the model
    EXPECT_EQ(label(device, 3)->text(), "192.168.5.20");
    EXPECT_EQ(label(device, 5)->text(), "1.0.0");
    EXPECT_EQ(label(device, 6)->text(), "-");
    EXPECT_EQ(operation(device)->text(), "Connect");
    EXPECT_FALSE(tick(device)->isEnabled());
    EXPECT_FALSE(tools(device)->netConfigButton->isEnabled());

    struct Case {
        char access;
        const char* adapter; // the reader is 192.168.5.20/24
        int state;
        bool canOpen, canSetIp;
    } const cases[] = {
        {'0', "192.168.5.254", DeviceStateLabel::Available, true, true},
        {'1', "192.168.5.254", DeviceStateLabel::Occupied, false, false},
        {'3', "192.168.5.254", DeviceStateLabel::Occupied, false, false},
        {'3', "10.1.1.254", DeviceStateLabel::Unreachable, false, true},
    };
    for (const Case& c : cases) {
        _QEL_DEVICE_INFO_ info = reader.info();
        info.transport.gige.accessStatus = c.access;
        info.transport.gige.adapterIp = inet_addr(c.adapter);
        reader.setInfo(info);
        refresh();
        device = reader.device();
        ASSERT_EQ(table->rowCount(), 1) << c.access << c.adapter;
        EXPECT_EQ(badge(device)->state(), c.state) << c.access << c.adapter;
        EXPECT_EQ(operation(device)->isEnabled(), c.canOpen) << c.access << c.adapter;
        EXPECT_EQ(tools(device)->ipConfigButton->isEnabled(), c.canSetIp) << c.access << c.adapter;
    }
}

TEST_F(PanelTest, SearchHidesRowsAndTypingUnticks)
{
    for (const char* ip : {"192.168.1.1", "192.168.1.10", "192.168.1.2"})
        readers.addReader(QStringLiteral("SN-") + ip, ip);
    refresh();
    const QList<Device*> devices = rowDevices();
    for (Device* device : devices)
        openElsewhere(device);
    auto* checkAll = panel->findChild<QCheckBox*>(QStringLiteral("checkBox"));
    checkAll->click();
    EXPECT_EQ(selectedLabel(), "Selected 3/3");

    auto* search = panel->findChild<QLineEdit*>(QStringLiteral("searchLineEdit"));
    QTest::keyClicks(search, "192.168.1.1");
    EXPECT_EQ(table->rowHeight(0), 36);
    EXPECT_EQ(table->rowHeight(1), 36);
    EXPECT_EQ(table->rowHeight(2), 0);
    EXPECT_EQ(panel->getSelectedDevices(), QList<Device*>());
    EXPECT_EQ(selectedLabel(), "Selected 0/2");

    // The count and "All" cover the shown rows only; a refresh keeps the filter and the ticks.
    checkAll->click();
    EXPECT_EQ(panel->getSelectedDevices(), QList<Device*>({devices[0], devices[1]}));
    refresh();
    EXPECT_EQ(table->rowHeight(2), 0);
    EXPECT_EQ(panel->getSelectedDevices(), QList<Device*>({devices[0], devices[1]}));
    EXPECT_EQ(selectedLabel(), "Selected 2/2");

    search->clear();
    EXPECT_EQ(table->rowHeight(2), 36);
}

TEST_F(PanelTest, TicksFollowTheOpenReaders)
{
    for (const char* ip : {"127.0.0.1", "127.0.0.2", "127.0.0.3"})
        readers.addReader(QStringLiteral("SN-") + ip, ip);
    refresh();
    auto* checkAll = panel->findChild<QCheckBox*>(QStringLiteral("checkBox"));
    auto* monitor = panel->findChild<QPushButton*>(QStringLiteral("monitorButton"));
    auto* modify = panel->findChild<QPushButton*>(QStringLiteral("modifyButton"));
    EXPECT_EQ(selectedLabel(), "Selected 0/0");
    EXPECT_FALSE(checkAll->isEnabled());
    EXPECT_FALSE(checkAll->isChecked());
    EXPECT_FALSE(monitor->isEnabled());
    EXPECT_FALSE(modify->isEnabled());

    const QList<Device*> devices = rowDevices();
    openElsewhere(devices[2]);
    openElsewhere(devices[0]);
    EXPECT_TRUE(nameCell(devices[0])->renameEnabled());
    EXPECT_FALSE(nameCell(devices[1])->renameEnabled());
    tick(devices[2])->setChecked(true);
    EXPECT_EQ(selectedLabel(), "Selected 1/2");
    EXPECT_TRUE(monitor->isEnabled());
    EXPECT_TRUE(modify->isEnabled());
    QSignalSpy monitorClicks(panel.get(), &DeviceManagerWidget::monitorButtonClicked);
    QTest::mouseClick(monitor, Qt::LeftButton);
    EXPECT_EQ(monitorClicks.size(), 1);

    tick(devices[0])->setChecked(true);
    EXPECT_TRUE(checkAll->isChecked());
    EXPECT_EQ(panel->getSelectedDevices(), QList<Device*>({devices[0], devices[2]}));

    // A closed reader's tick goes, and so does its renaming.
    std::thread([&] { deviceManager->close(devices[0]); }).join();
    ASSERT_TRUE(lxtest::waitUntil([&] { return !tick(devices[0])->isEnabled(); }));
    EXPECT_FALSE(tick(devices[0])->isChecked());
    EXPECT_FALSE(nameCell(devices[0])->renameEnabled());
    EXPECT_EQ(selectedLabel(), "Selected 1/1");
}

TEST_F(PanelTest, CurrentRowUnderThePointerShowsTheDetails)
{
    readers.addReader("VYKSIM000001", "127.0.0.1");
    readers.addReader("VYKSIM000002", "127.0.0.2");
    refresh();
    auto* details = panel->findChild<QWidget*>(QStringLiteral("scrollArea"));
    EXPECT_FALSE(details->isVisible());
    QSignalSpy chosen(panel.get(), &DeviceManagerWidget::deviceChooseChanged);

    // A change made by the program, with the pointer elsewhere, is not the user's choice.
    lxtest::unhover();
    table->setCurrentCell(1, 3);
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(panel->selectedDevice, nullptr);

    const QRect rect = table->visualRect(table->model()->index(0, 3));
    lxtest::hover(table->viewport(), rect.center());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().first().value<IDevice>(), deviceAt(0));
    EXPECT_EQ(panel->selectedDevice, deviceAt(0));
    EXPECT_TRUE(details->isVisible());
    // The detail area's content is 400 px wide, or as wide as it needs, beside the area's scroll bar; the table takes
    // the rest but the left column's right margin.
    const int area = 400 + static_cast<QScrollArea*>(details)->verticalScrollBar()->sizeHint().width();
    EXPECT_TRUE(lxtest::waitUntil([&] { return panel->width() - table->width() == details->width() + 5; }));
    EXPECT_GE(details->width(), area);
}

namespace {

double luminance(QRgb pixel)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

// The contrast ratio between the text and the background of a button under the pointer as its style paints it over
// the colour of its row (taken just beside it): the background is the colour most of the inside holds, the text the
// pixel the farthest from it.
double hoveredTextContrast(QPushButton* button)
{
    QWidget* window = button->window();
    const QPoint beside = button->mapTo(window, QPoint(-2, button->height() / 2));
    QImage image(button->size(), QImage::Format_ARGB32);
    image.fill(window->grab(QRect(beside, QSize(1, 1))).toImage().pixel(0, 0));
    {
        QPainter painter(&image);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.state |= QStyle::State_MouseOver;
        button->style()->drawControl(QStyle::CE_PushButton, &option, &painter, button);
    }
    const QImage inside = image.copy(image.rect().adjusted(3, 3, -3, -3));
    QHash<QRgb, int> counts;
    for (int y = 0; y < inside.height(); ++y)
        for (int x = 0; x < inside.width(); ++x)
            ++counts[inside.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double ratio = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double a = luminance(background), b = luminance(it.key());
        ratio = std::max(ratio, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
    }
    return ratio;
}

} // namespace

// The Connect text of the chosen row's button under the pointer stands out from what is behind it as well as in a
// row not chosen (the hover's green on the selection's green was almost invisible); chosen no more, the button is
// painted as in every other row.
TEST_F(PanelTest, TheChosenRowsConnectTextIsReadableUnderThePointer)
{
    readers.addReader("VYKSIM000001", "127.0.0.1");
    readers.addReader("VYKSIM000002", "127.0.0.2");
    refresh();
    table->setCurrentCell(0, 3);
    ASSERT_TRUE(table->selectionModel()->isRowSelected(0, QModelIndex()));
    QPushButton* chosen = qobject_cast<QPushButton*>(table->cellWidget(0, 7));
    QPushButton* other = qobject_cast<QPushButton*>(table->cellWidget(1, 7));
    ASSERT_EQ(chosen->text(), "Connect");
    const double inOtherRow = hoveredTextContrast(other);
    const double inChosenRow = hoveredTextContrast(chosen);
    EXPECT_GT(inOtherRow, 1.5);
    EXPECT_GE(inChosenRow, inOtherRow * 0.9) << inChosenRow << " against " << inOtherRow;

    const QImage before = other->grab().toImage();
    table->setCurrentCell(1, 3);
    QApplication::processEvents();
    EXPECT_TRUE(chosen->grab().toImage() == before);
}

// The detail area of a panel shorter than its content (a window of the least size): the area scrolls as a whole,
// never sideways; every detail row is in the tree (the tree itself does not scroll) and the Camera Control
// buttons show their texts whole.
TEST_F(PanelTest, TheDetailAreaShowsEveryRowAndButtonWhole)
{
    qeltest::InMemoryReader& reader = readers.addReader("VYKSIM000001", "127.0.0.1");
    refresh();
    openElsewhere(reader.device());
    panel->resize(1184, 480);
    const QRect rect = table->visualRect(table->model()->index(0, 3));
    lxtest::hover(table->viewport(), rect.center());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    auto* details = panel->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    ASSERT_TRUE(lxtest::waitUntil([&] { return details->isVisible(); }));
    QTreeWidget* tree = panel->findChild<QTreeWidget*>(QStringLiteral("detailTreeWidget"));
    ASSERT_EQ(tree->topLevelItemCount(), 11) << "an open reader's rows";
    EXPECT_TRUE(lxtest::waitUntil([&] { return tree->verticalScrollBar()->maximum() == 0; }))
        << "the tree shows all its rows";
    EXPECT_LE(details->widget()->minimumSizeHint().width(), details->viewport()->width()) << "no sideways scrolling";
    for (const char* name : {"timeButton", "rebootButton", "upgradeButton"}) {
        auto* button = panel->findChild<QPushButton*>(QLatin1String(name));
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + button->iconSize().width())
            << name;
    }
}

TEST_F(PanelTest, ContextMenuOnlyOverARow)
{
    readers.addReader("VYKSIM000001", "127.0.0.1");
    refresh();
    table->setCurrentCell(0, 3);
    QSignalSpy menus(panel.get(), &DeviceManagerWidget::deviceContextMenuTrigger);
    auto rightClick = [&](QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
    };
    rightClick(QPoint(500, 36 + 40)); // below the last row
    EXPECT_TRUE(menus.isEmpty());
    rightClick(QPoint(500, 10));
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus.first().at(0).value<IDevice>(), deviceAt(0));
    EXPECT_EQ(menus.first().at(1).toPoint(), table->viewport()->mapToGlobal(QPoint(500, 10)));
}

// Where the fixed columns leave less than its buttons need (1200 px: 100 px), the Tools column keeps them whole, in
// English, in Chinese and back; wider, it takes what the fixed columns leave.
TEST_F(PanelTest, ToolsColumnKeepsItsButtonsWhole)
{
    readers.addReader("VYKSIM000001", "127.0.0.1");
    refresh();
    Device* device = deviceAt(0);
    QTranslator chinese;
    ASSERT_TRUE(
        chinese.load(qEnvironmentVariable("QEL_BIN_DIR") + QStringLiteral("/translations/VykLxViewer_zh_CN.qm")));
    for (QTranslator* language : {static_cast<QTranslator*>(nullptr), &chinese, static_cast<QTranslator*>(nullptr)}) {
        if (language)
            QCoreApplication::installTranslator(language);
        else
            QCoreApplication::removeTranslator(&chinese);
        panel->retranslate();
        tableWidth(1200);
        const QRect column = table->visualRect(table->model()->index(rowOf(device), 8));
        for (QPushButton* button : {tools(device)->ipConfigButton, tools(device)->netConfigButton}) {
            SCOPED_TRACE(button->text().toStdString());
            // The text between the button's 1 px borders, the button within the column.
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 2);
            EXPECT_TRUE(column.contains(QRect(button->mapTo(table->viewport(), QPoint()), button->size())));
        }
        tableWidth(1500);
        EXPECT_EQ(table->horizontalHeader()->sectionSize(8), 400);
    }
}

TEST_F(PanelTest, DoubleClickOpensAnAvailableReaderOrShowsAnOpenOne)
{
    qeltest::InMemoryReader& busy = readers.addReader("VYKSIM000001", "127.0.0.1");
    _QEL_DEVICE_INFO_ info = busy.info();
    info.transport.gige.accessStatus = '2';
    busy.setInfo(info);
    qeltest::InMemoryReader& free = readers.addReader("VYKSIM000002", "127.0.0.2");
    refresh();
    QSignalSpy shown(panel.get(), &DeviceManagerWidget::deviceDoubleClicked);
    emit table->doubleClicked(table->model()->index(rowOf(busy.device()), 3));
    EXPECT_FALSE(busy.isOpen());
    emit table->doubleClicked(table->model()->index(rowOf(free.device()), 3));
    EXPECT_TRUE(free.isOpen());
    EXPECT_TRUE(shown.isEmpty());
    emit table->doubleClicked(table->model()->index(rowOf(free.device()), 3));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().first().value<IDevice>(), free.device());
}

// A chosen reader that drops out of the list and comes back gets a new row at the end: the table had put its
// highlight on the row that moved into the place, and the panel chose that other reader (its details, its tools,
// the main window's Common settings). The choice stays with the reader: none while it is away, whether or not the
// pointer is over the table, and its own row again once it is back.
TEST_F(PanelTest, TheChoiceStaysWithAReaderThatDropsOutAndComesBack)
{
    qeltest::InMemoryReader& first = readers.addReader("VYKSIM000001", "127.0.0.1");
    qeltest::InMemoryReader& second = readers.addReader("VYKSIM000002", "127.0.0.2");
    readers.addReader("VYKSIM000003", "127.0.0.3");
    refresh();
    ASSERT_EQ(table->rowCount(), 3);
    auto* details = panel->findChild<QWidget*>(QStringLiteral("scrollArea"));
    auto discoverOnce = [&] {
        QSignalSpy done(discovery(), &DeviceDiscovery::finished);
        panel->onRefreshButtonClicked(); // no click: the pointer stays where the case puts it
        ASSERT_TRUE(!done.isEmpty() || done.wait(60000));
    };
    auto choose = [&](Device* device) {
        const QRect rect = table->visualRect(table->model()->index(rowOf(device), 3));
        lxtest::hover(table->viewport(), rect.center());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    };
    auto chosenRow = [&] {
        const QModelIndexList rows = table->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    };

    for (const bool pointerOverTable : {false, true}) {
        SCOPED_TRACE(pointerOverTable ? "pointer over the table" : "pointer elsewhere");
        choose(second.device());
        ASSERT_EQ(panel->selectedDevice, second.device());
        if (pointerOverTable) {
            const QRect other = table->visualRect(table->model()->index(rowOf(first.device()), 3));
            lxtest::hover(table->viewport(), other.center());
        } else {
            lxtest::unhover();
        }
        QSignalSpy chosen(panel.get(), &DeviceManagerWidget::deviceChooseChanged);

        second.setPresent(false);
        discoverOnce();
        ASSERT_EQ(table->rowCount(), 2);
        EXPECT_EQ(panel->selectedDevice, nullptr);
        EXPECT_EQ(table->currentRow(), -1);
        EXPECT_EQ(chosenRow(), -1);
        EXPECT_FALSE(details->isVisible());
        ASSERT_FALSE(chosen.isEmpty());
        EXPECT_EQ(chosen.last().first().value<IDevice>(), nullptr);

        second.setPresent(true);
        discoverOnce();
        ASSERT_EQ(table->rowCount(), 3);
        Device* back = second.device();
        EXPECT_EQ(rowOf(back), 2); // new rows go below the kept ones
        EXPECT_EQ(panel->selectedDevice, back);
        EXPECT_EQ(table->currentRow(), 2);
        EXPECT_EQ(chosenRow(), 2);
        EXPECT_TRUE(details->isVisible());
        EXPECT_EQ(chosen.last().first().value<IDevice>(), back);
        discoverOnce();
        EXPECT_EQ(panel->selectedDevice, back);
        EXPECT_EQ(chosenRow(), 2);
    }

    // Another choice of the user's is left alone by the reader's coming and going.
    choose(first.device());
    lxtest::unhover();
    second.setPresent(false);
    discoverOnce();
    second.setPresent(true);
    discoverOnce();
    EXPECT_EQ(panel->selectedDevice, first.device());
    EXPECT_EQ(chosenRow(), rowOf(first.device()));
}

TEST_F(PanelTest, RemovedRowComesBackWithTheNextList)
{
    qeltest::InMemoryReader& reader = readers.addReader("VYKSIM000001", "127.0.0.1");
    refresh();
    QPointer<QWidget> name = nameCell(reader.device());
    panel->removeDeviceRow(reader.device());
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_TRUE(lxtest::waitUntil([&] { return name.isNull(); }));
    refresh();
    EXPECT_EQ(rowDevices(), QList<Device*>({reader.device()}));
}

TEST_F(PanelTest, LanguageSwitchChangesTextsOnly)
{
    for (const char* ip : {"127.0.0.1", "127.0.0.2", "127.0.0.3"})
        readers.addReader(QStringLiteral("SN-") + ip, ip);
    refresh();
    const QList<Device*> devices = rowDevices();
    openElsewhere(devices[0]);
    openElsewhere(devices[1]);
    auto* search = panel->findChild<QLineEdit*>(QStringLiteral("searchLineEdit"));
    search->setText("127.0.0.");
    tick(devices[0])->setChecked(true);
    operation(devices[0])->setChecked(true);

    QTranslator chinese;
    ASSERT_TRUE(
        chinese.load(qEnvironmentVariable("QEL_BIN_DIR") + QStringLiteral("/translations/VykLxViewer_zh_CN.qm")));
    QCoreApplication::installTranslator(&chinese);
    panel->retranslate();
    EXPECT_EQ(selectedLabel(), QStringLiteral("已选 1/2"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("设备分组"));
    EXPECT_EQ(badge(devices[2])->text(), QStringLiteral("可用"));
    EXPECT_EQ(operation(devices[0])->text(), QStringLiteral("断开"));
    EXPECT_EQ(operation(devices[2])->text(), QStringLiteral("连接"));
    EXPECT_EQ(tools(devices[2])->ipConfigButton->text(), QStringLiteral("IP配置"));
    EXPECT_EQ(search->placeholderText(), QStringLiteral("搜索"));
    EXPECT_EQ(panel->findChild<QPushButton*>(QStringLiteral("monitorButton"))->text(), QStringLiteral("监控"));
    // Data and ticks stay.
    EXPECT_EQ(rowDevices(), devices);
    EXPECT_EQ(nameCell(devices[2])->text(), "LxD2-M05");
    EXPECT_EQ(label(devices[2], 3)->text(), "127.0.0.3");
    EXPECT_TRUE(tick(devices[0])->isChecked());
    EXPECT_EQ(search->text(), "127.0.0.");

    QCoreApplication::removeTranslator(&chinese);
    panel->retranslate();
    EXPECT_EQ(selectedLabel(), "Selected 1/2");
    EXPECT_EQ(badge(devices[2])->text(), "Available");
}

} // namespace
