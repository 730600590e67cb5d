/*
 * Builds, draws and releases the cell widgets of one project table row. createRowWidgets() makes
 * the widgets under the given parent and returns a plain record of pointers to them, which the
 * caller keeps until releaseRowWidgets() ends both. The badge starts as not in use; the other
 * cells get their values, texts and signal connections elsewhere.
 */
#include "projects/ProjectRowWidgets.h"

#include "devices/EditWidget.h"
#include "projects/ProjectManagerWidget.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxLineEdit.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

ProjectStateLabel::ProjectStateLabel(QWidget* parent) : QLabel(parent), m_color(55, 56, 58, 76)
{
    setState(1);
}

void ProjectStateLabel::setState(int state)
{
    m_state = state;
    if (state == 0) {
        m_color = QColor(75, 210, 149);
        setText(tr("Using"));
    } else if (state == 1) {
        m_color = QColor(55, 56, 58, 76);
        setText(tr("Not Use"));
    }
    update();
}

// Runs setState() again with the stored state, because the text is looked up with tr() there.
void ProjectStateLabel::retranslate()
{
    setState(m_state);
}

void ProjectStateLabel::paintEvent(QPaintEvent*)
{
    // The extra 15 pixels are the dot, 10 wide, and a gap of 5. With a text 50 wide in a cell of
    // 100, w is 65 and x0 is 17: the dot spans 17 to 27 and the text starts at 32.
    const int w = fontMetrics().horizontalAdvance(text()) + 15;
    const int x0 = (width() - w) / 2;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setBrush(m_color);
    painter.setPen(m_color);
    QRect group(x0, 0, w, height());
    group.setLeft(x0 + 15);
    painter.drawText(group, Qt::AlignLeft | Qt::AlignVCenter, text());
    // Without a pen the dot is filled by the brush alone, so no outline widens its radius of 5.
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(x0 + 5, height() / 2), 5, 5);
}

namespace {
// The buttons' pictures come from the page's style sheet (by object name): a sheet of each row's own would be
// parsed again for every button of every rebuild.
QPushButton* toolButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFixedSize(16, 16);
    return button;
}
} // namespace

ProjectToolsButtonWidget::ProjectToolsButtonWidget(QWidget* parent)
    : QWidget(parent), itemExportButton(toolButton(this)), itemCopyButton(toolButton(this)),
      itemDeleteButton(toolButton(this))
{
    itemExportButton->setObjectName(QStringLiteral("itemExportButton"));
    itemCopyButton->setObjectName(QStringLiteral("itemCopyButton"));
    itemDeleteButton->setObjectName(QStringLiteral("itemDeleteButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(15);
    layout->addStretch();
    layout->addWidget(itemExportButton);
    layout->addWidget(itemCopyButton);
    layout->addWidget(itemDeleteButton);
    layout->addStretch();
}

ProjectRowWidgets* ProjectManagerWidget::createRowWidgets(QWidget* parent)
{
    auto* row = new ProjectRowWidgets;
    row->select = new ContainWidet<LxViewer::LxCheckBox>(parent);
    row->name = new EditWidget(parent);
    row->status = new ProjectStateLabel(parent);
    row->modifyTime = new QLabel(parent);
    row->modifyTime->setAlignment(Qt::AlignCenter);
    row->switchButton = new ContainWidet<QPushButton>(parent);
    QPushButton* use = row->switchButton->getWidget();
    use->setFixedSize(110, 30);
    use->setObjectName(QStringLiteral("switchButton"));
    // Loaded on the first call and shared by the rows, so a rebuild does not load it again.
    static const QIcon switchIcon(QStringLiteral(":/resources/icons/switchProject/normal.png"));
    use->setIcon(switchIcon);
    row->commandEnable = new ContainWidet<LxViewer::LxComboBox>(parent);
    row->commandEnable->getWidget()->setFixedSize(145, 30);
    row->commandFormat = new ContainWidet<LxViewer::LxComboBox>(parent);
    row->commandFormat->getWidget()->setFixedSize(145, 30);
    // Loops over the addresses of the two fields, so that each new editor is stored in the record
    // itself.
    for (EditWidget** editor : {&row->command, &row->feedback}) {
        *editor = new EditWidget(parent);
        (*editor)->setLineEditMode();
        (*editor)->lineEdit()->setFixedSize(145, 30);
    }
    row->ioTerminal = new QLabel(parent);
    row->ioTerminal->setAlignment(Qt::AlignCenter);
    // Keeps a text that contains tags from being shown as rich text.
    row->ioTerminal->setTextFormat(Qt::PlainText);
    row->tools = new ProjectToolsButtonWidget(parent);
    return row;
}

void ProjectManagerWidget::releaseRowWidgets(ProjectRowWidgets* record)
{
    if (!record)
        return;
    // deleteLater() lets a widget whose own signal led here finish its handler. The widgets go
    // once control is back in the event loop, but the record goes at once, so no one may use it
    // after this call.
    for (QWidget* widget : record->widgets())
        widget->deleteLater();
    delete record;
}

// releaseRowWidgets() relies on this list: a widget field left out of it would not be released.
QList<QWidget*> ProjectRowWidgets::widgets() const
{
    return {select, name, status, modifyTime, switchButton, commandEnable, commandFormat, command, feedback,
            ioTerminal, tools};
}
