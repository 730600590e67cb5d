/*
 * Runs a project page against a project list held in memory. ProjectStore reacts to the features
 * the page writes, changes its list and puts the result back into the reader's values, so the
 * page's next read follows from its last write. Page ties these together: it opens the reader,
 * fills the store, builds the widget and clears the log, leaving a test with its own calls only.
 * Project indexes on the reader count from 1 and table rows from 0, so row 2 is PMEditIndex 3.
 * BusEvent counts what is posted on the event bus.
 */
#pragma once

#include "ProjectTestHelpers.h"
#include "qeltest/InMemoryReader.h"

#include "devices/EditWidget.h"
#include "projects/ProjectManagerWidget.h"
#include "projects/ProjectRowWidgets.h"

#include "ui_ProjectManagerWidget.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxLineEdit.h>
#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace projecttest {

inline LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

struct Project {
    QString name;
    qint64 time = 1767225600; // 2026-01-01 00:00 UTC
    bool commandEnable = false;
    QString format = QStringLiteral("Strings");
    QString command, feedback, terminal;
    bool selected = false;

    static Project named(const QString& name)
    {
        Project project;
        project.name = name;
        return project;
    }
};

// The reader's project store behind the in-memory reader's features: "PMEditIndex" selects what the per-project
// features read and write, and the commands act on the list as the reader does.
class ProjectStore {
public:
    // The current index counts from 1, and editing starts at the project in use. The handlers keep
    // a pointer to this object, so it must stay where it was built.
    ProjectStore(qeltest::InMemoryReader& reader, QList<Project> projects, int current)
        : m_reader(reader), m_projects(std::move(projects)), m_current(current), m_edit(current)
    {
        auto on = [this](const char* name, std::function<void(const QVariant&)> act) {
            // The order matters: the change is made, the reader's values follow, and only then
            // does the test's hook run, which therefore sees the finished state.
            m_reader.onWrite(QString::fromLatin1(name), [this, act, name](qeltest::InMemoryReader&, const QVariant& v) {
                act(v);
                render();
                if (afterWrite)
                    afterWrite(QString::fromLatin1(name));
            });
        };
        on("PMEditIndex", [this](const QVariant& v) { m_edit = v.toInt(); });
        on("PMName", [this](const QVariant& v) { edited().name = v.toString(); });
        on("PMCommandEnable", [this](const QVariant& v) { edited().commandEnable = v.toBool(); });
        on("PMCommandFormat", [this](const QVariant& v) { edited().format = v.toString(); });
        on("PMCommand", [this](const QVariant& v) { edited().command = v.toString(); });
        on("PMCommandFeedBack", [this](const QVariant& v) { edited().feedback = v.toString(); });
        on("PMSelectedStatus", [this](const QVariant& v) { edited().selected = v.toBool(); });
        // The copy goes to the end of the list and neither index moves. Its mark is cleared, or a
        // later PMDeleteAll would take it along with its source.
        on("PMCopy", [this](const QVariant& v) {
            Project copy = edited();
            copy.name = v.toString();
            copy.selected = false;
            m_projects.append(copy);
        });
        // A new project is the one in use, as on the reader.
        on("PMCreate", [this](const QVariant&) {
            // The name follows the number of projects: with three in the list the new one is
            // Project4, whatever the others are called.
            m_projects.append(Project::named(QStringLiteral("Project%1").arg(m_projects.size() + 1)));
            m_current = m_edit = m_projects.size();
        });
        on("PMChange", [this](const QVariant&) { m_current = m_edit; });
        // Same effect as PMChange, as the store holds no parameters to save; tests tell the two
        // apart by the logged writes.
        on("PMSaveAndChange", [this](const QVariant&) { m_current = m_edit; });
        on("PMDeleteCurrent", [this](const QVariant&) { erase({m_edit - 1}); });
        // The marked rows are collected first, because removing while searching would shift the
        // rows still to be looked at.
        on("PMDeleteAll", [this](const QVariant&) {
            QList<int> marked;
            for (int i = 0; i < m_projects.size(); ++i)
                if (m_projects[i].selected)
                    marked << i;
            erase(marked);
        });
        render();
    }

    // Runs after every successful write the store reacts to, with the feature's name.
    std::function<void(const QString&)> afterWrite;

    // A change made through this reference reaches the reader's values only at the next render().
    QList<Project>& projects() { return m_projects; }
    QStringList names() const
    {
        QStringList list;
        for (const Project& p : m_projects)
            list << p.name;
        return list;
    }
    // The reader switches by itself (a received command or input).
    void switchTo(int index)
    {
        // The edit index stays, so the page's addressed project does not change under it.
        m_current = index;
        render();
    }
    // Called from within the write handlers, so it sets values directly instead of writing
    // features. PMModified is not among them: a test sets it and no command here resets it.
    void render()
    {
        m_reader.setValue(QStringLiteral("PMQuantity"), m_projects.size());
        m_reader.setValue(QStringLiteral("PMCurrentIndex"), m_current);
        m_reader.setValue(QStringLiteral("PMEditIndex"), m_edit);
        // With an index outside the list the per-project values stay those of the project rendered
        // last.
        if (m_edit < 1 || m_edit > m_projects.size())
            return;
        const Project& p = m_projects[m_edit - 1];
        m_reader.setValue(QStringLiteral("PMName"), p.name);
        m_reader.setValue(QStringLiteral("PMUpdateTime"), p.time);
        m_reader.setValue(QStringLiteral("PMCommandEnable"), p.commandEnable);
        m_reader.setValue(QStringLiteral("PMCommandFormat"), p.format);
        m_reader.setValue(QStringLiteral("PMCommand"), p.command);
        m_reader.setValue(QStringLiteral("PMCommandFeedBack"), p.feedback);
        m_reader.setValue(QStringLiteral("PMDIInfo"), p.terminal);
        m_reader.setValue(QStringLiteral("PMSelectedStatus"), p.selected);
    }

private:
    // Writes under an index outside the list land in a spare project and leave the list alone.
    Project& edited()
    {
        static Project none;
        return m_edit >= 1 && m_edit <= m_projects.size() ? m_projects[m_edit - 1] : none;
    }
    void erase(QList<int> rows)
    {
        // Highest row first, so the remaining rows keep their numbers: of A to E with rows 1 and 3
        // marked, removing B first would make row 3 mean E. The project in use is skipped, and
        // editing returns to project 1.
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int r : rows)
            if (r >= 0 && r < m_projects.size() && r != m_current - 1)
                m_projects.removeAt(r);
        m_edit = 1;
    }

    qeltest::InMemoryReader& m_reader;
    QList<Project> m_projects;
    int m_current;
    int m_edit;
};

inline QList<Project> named(const QStringList& names)
{
    QList<Project> list;
    for (const QString& n : names)
        list.append(Project::named(n));
    return list;
}

// A shown project page of one open in-memory reader with the given projects.
struct Page {
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader();
    // Has to stay above the store: open() sets it while the store is being initialised, and a
    // later member's initialiser would reset it to null.
    Device* device = nullptr;
    ProjectStore store;
    QPointer<ProjectManagerWidget> page = new ProjectManagerWidget(nullptr);

    explicit Page(QList<Project> projects = named({"Line A", "Line B", "Line C"}), int current = 2)
        : store((open(), reader), std::move(projects), current)
    {
        page->setIDevice(device);
        page->resize(2000, 600);
        reader.clearLog();
    }
    ~Page()
    {
        // The page goes first, since it was given the device that is closed next. If the test has
        // deleted it already, the pointer is null and this does nothing.
        delete page;
        for (Device* d : manager()->getOpenedDevices())
            manager()->close(d);
    }
    void open()
    {
        device = readers.discover().value(0);
        EXPECT_EQ(manager()->open(device), 0);
    }
    void show()
    {
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page));
        // Cleared again, because showing the page may itself call the reader.
        reader.clearLog();
    }
    // Null for a row outside the table.
    ProjectRowWidgets* row(int r) const { return page->rowWidgets().value(r); }
    int rows() const { return page->rowWidgets().size(); }
    QStringList calls() const
    {
        QStringList list;
        // One text per call: operation, name and, where the call has a value, "=" and the value.
        for (const auto& call : reader.calls())
            list << call.op + QLatin1Char(' ') + call.name + (call.value.isValid() ? "=" + call.value.toString() : "");
        return list;
    }
    QStringList names() const
    {
        QStringList list;
        for (ProjectRowWidgets* w : page->rowWidgets())
            list << w->name->text();
        return list;
    }
    QString summary() const { return page->form()->selectedLabel->text(); }
    void check(int r, bool on) { row(r)->select->getWidget()->setChecked(on); }
    // Runs the periodic update at once instead of waiting for its timer.
    void timeout() { QMetaObject::invokeMethod(page, "onParamUpdateTimeout"); }
};

// Posts on the event bus seen by a test: how often the event came.
struct BusEvent {
    LxViewer::CoreEvent event;
    // Declared after the event, as it connects to it on construction; it is listening before the
    // event is registered on the bus.
    QSignalSpy spy;
    explicit BusEvent(const QString& name) : event(name, nullptr), spy(&event, &LxViewer::CoreEvent::triggered)
    {
        LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->registerEvent(&event);
    }
};

} // namespace projecttest
