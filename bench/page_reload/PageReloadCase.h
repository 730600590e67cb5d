#pragma once

// One page's case of page_reload: how to make the page, set its reader up and bind it. A page adds its case in a
// file of its own with a PageReloadRegistration at namespace scope; the program runs every registered case.

#include <lxviewercore/IDevice.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace pagereload {

struct PageReloadCase {
    QString page; // the table's first column
    // Brings a fresh reader into the state the page is measured in, through the core's device manager (it runs once
    // on an in-memory reader and once on the virtual reader, with the same calls).
    std::function<void(Device* device)> prepare;
    // The page, not yet bound.
    std::function<std::unique_ptr<QWidget>()> make;
    // Binds the page to the reader: the page's full load.
    std::function<void(QWidget* page, Device* device)> bind;
    // Whether the page loads again on every grab start and stop of its reader (rows "grab start", "grab stop").
    bool followsGrab = false;
    // Further actions of the bound page, each a row of its own beside its calls made plainly.
    struct Action {
        QString name;
        std::function<void(QWidget* page, Device* device)> run;
    };
    std::vector<Action> actions = {};
};

inline std::vector<PageReloadCase>& registeredCases()
{
    static std::vector<PageReloadCase> cases;
    return cases;
}

struct PageReloadRegistration {
    explicit PageReloadRegistration(PageReloadCase c) { registeredCases().push_back(std::move(c)); }
};

} // namespace pagereload
