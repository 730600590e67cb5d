// feature_tree: the feature tree against a virtual reader through the camera API library and the core, each step
// timed beside a plain loop of exactly the camera API calls the step made (recorded while the step ran, then
// replayed in a loop on the same thread), in the same run:
//   load     from showing the feature list page until its tree is shown (the node walk runs on a pool thread)
//   filter   one filtering of the whole tree (one access query per feature)
//   repaint  one repaint of a view showing 20 value rows (access queries and value reads)
// Prints one table row per step: medians over the repeats and the ratio to the loop. --delay-ms makes the reader
// answer every control command that much later, as a real link would (loopback answers in tens of microseconds).
//
//   tests/support/netns-run.sh -- build/default/bin/feature_tree [--repeats N] [--delay-ms D]

#include "config/featuretree/FeatureListWidget.h"
#include "config/featuretree/FeatureNodeApi.h"
#include "config/featuretree/FeatureTreeView.h"
#include "config/featuretree/TreeModel.h"

#include <QelCam.h>
#include <lxviewercore/IDeviceManager.h>
#include <vykreadersim/VirtualReader.h>

#include "../support/BenchReader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The calls of a step, as the camera API was asked them.
struct Call {
    enum Op { Nodes, Access, Visibility, Type, NameSpace, Bool, Int, Float, Enum, String } op;
    QelXmlSource kind;
    std::string name;
    bool array = false; // a node walk that filled records
    unsigned int count = 0;
};

std::mutex g_mutex;
bool g_recording = false;
std::vector<Call> g_calls;

void note(Call::Op op, QelXmlSource kind, const char* name, bool array = false, unsigned int count = 0)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_recording)
        g_calls.push_back(Call{op, kind, name ? name : "", array, count});
}

const FeatureNodeApi recordingApi = {
    [](void* h, QelXmlSource k, _QEL_NODE_INFO_* n, unsigned int* c) {
        note(Call::Nodes, k, nullptr, n != nullptr, *c);
        return QelCam_GetNodesEx(h, k, n, c);
    },
    [](void* h, const char* n, int* m) {
        note(Call::Access, QelCam_DeviceXml_Camera, n);
        return QelCam_GetNodeAccessMode(h, n, m);
    },
    [](void* h, QelXmlSource k, const char* n, int* m) {
        note(Call::Access, k, n);
        return QelCam_GetNodeAccessModeEx(h, k, n, m);
    },
    [](void* h, QelXmlSource k, const char* n, int* v) {
        note(Call::Visibility, k, n);
        return QelCam_GetNodeVisibilityEx(h, k, n, v);
    },
    [](void* h, QelXmlSource k, const char* n, int* t) {
        note(Call::Type, k, n);
        return QelCam_GetNodeTypeEx(h, k, n, t);
    },
    [](void* h, QelXmlSource k, const char* n, int* s) {
        note(Call::NameSpace, k, n);
        return QelCam_GetNodeNameSpaceEx(h, k, n, s);
    },
    [](void* h, QelXmlSource k, const char* n, bool* v) {
        note(Call::Bool, k, n);
        return QelCam_GetBoolValueEx(h, k, n, v);
    },
    [](void* h, QelXmlSource k, const char* n, _QEL_INT_VALUE_* v) {
        note(Call::Int, k, n);
        return QelCam_GetIntValueEx(h, k, n, v);
    },
    [](void* h, QelXmlSource k, const char* n, _QEL_FLOAT_VALUE_* v) {
        note(Call::Float, k, n);
        return QelCam_GetFloatValueEx(h, k, n, v);
    },
    [](void* h, QelXmlSource k, const char* n, _QEL_ENUM_VALUE_* v) {
        note(Call::Enum, k, n);
        return QelCam_GetEnumValueEx(h, k, n, v);
    },
    [](void* h, QelXmlSource k, const char* n, char* v) {
        note(Call::String, k, n);
        return QelCam_GetStringValueEx(h, k, n, v);
    },
    QelCam_SetBoolValueEx,
    QelCam_SetIntValueEx,
    QelCam_SetFloatValueEx,
    QelCam_SetEnumValueByStringEx,
    QelCam_SetCommandValueEx,
    QelCam_SetStringValueEx,
};

// Runs the recorded calls once, as a plain program would make them.
void replay(void* handle, const std::vector<Call>& calls)
{
    std::vector<_QEL_NODE_INFO_> records;
    for (const Call& c : calls) {
        int out = 0;
        switch (c.op) {
        case Call::Nodes: {
            unsigned int count = c.count;
            if (c.array) {
                records.resize(count);
                QelCam_GetNodesEx(handle, c.kind, records.data(), &count);
            } else {
                QelCam_GetNodesEx(handle, c.kind, nullptr, &count);
            }
            break;
        }
        case Call::Access:
            QelCam_GetNodeAccessModeEx(handle, c.kind, c.name.c_str(), &out);
            break;
        case Call::Visibility:
            QelCam_GetNodeVisibilityEx(handle, c.kind, c.name.c_str(), &out);
            break;
        case Call::Type:
            QelCam_GetNodeTypeEx(handle, c.kind, c.name.c_str(), &out);
            break;
        case Call::NameSpace:
            QelCam_GetNodeNameSpaceEx(handle, c.kind, c.name.c_str(), &out);
            break;
        case Call::Bool: {
            bool value = false;
            QelCam_GetBoolValueEx(handle, c.kind, c.name.c_str(), &value);
            break;
        }
        case Call::Int: {
            _QEL_INT_VALUE_ value{};
            QelCam_GetIntValueEx(handle, c.kind, c.name.c_str(), &value);
            break;
        }
        case Call::Float: {
            _QEL_FLOAT_VALUE_ value{};
            QelCam_GetFloatValueEx(handle, c.kind, c.name.c_str(), &value);
            break;
        }
        case Call::Enum: {
            static _QEL_ENUM_VALUE_ value;
            QelCam_GetEnumValueEx(handle, c.kind, c.name.c_str(), &value);
            break;
        }
        case Call::String: {
            char value[QEL_CAM_STRING_VALUE_SIZE];
            QelCam_GetStringValueEx(handle, c.kind, c.name.c_str(), value);
            break;
        }
        }
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void serveUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

struct Row {
    const char* step;
    std::vector<double> tree, loop;
    std::size_t calls = 0;
    double target;
};

// Times `step` with the calls recorded, then the replay of those calls.
void measure(Row& row, void* handle, const std::function<void()>& step)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_calls.clear();
        g_recording = true;
    }
    QElapsedTimer clock;
    clock.start();
    step();
    row.tree.push_back(clock.nsecsElapsed() / 1e6);
    std::vector<Call> calls;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_recording = false;
        calls.swap(g_calls);
    }
    row.calls = calls.size();
    clock.restart();
    replay(handle, calls);
    row.loop.push_back(clock.nsecsElapsed() / 1e6);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const benchreader::Options options = benchreader::readOptions(argc, argv, 7);
    const int repeats = options.repeats;
    const int delayMs = options.delayMs;
    std::unique_ptr<vykreadersim::VirtualReader> readerOwner;
    Device* device = benchreader::startAndOpen("feature_tree", "127.0.0.44", "FTBENCH44", readerOwner);
    if (!device)
        return 1;
    vykreadersim::VirtualReader& reader = *readerOwner;
    LxViewer::IDeviceManager* manager = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
    void* handle = manager->getDeviceHandle(device);
    benchreader::delayAcks(reader, delayMs);
    setFeatureNodeApi(&recordingApi);

    Row load{"time to the tree page", {}, {}, 0, 1.2};
    Row filter{"whole-tree filtering", {}, {}, 0, 1.2};
    Row repaint{"repaint of 20 value rows", {}, {}, 0, 1.5};
    for (int r = 0; r < repeats; ++r) {
        FeatureListWidget page;
        page.setIDevice(device, 0);
        page.resize(623, 900);
        measure(load, handle, [&] {
            page.show();
            serveUntil([&] { return page.isLoaded(); });
        });
        FeatureTreeView* view = page.treeView();
        view->expandAll();
        measure(filter, handle, [&] { view->setFilter(2, QString()); });
        // 20 value rows: AcquisitionControl's features at the top of a view 20 rows high.
        view->setFilter(0, QString());
        QCoreApplication::processEvents();
        const int rowHeight = std::max(1, view->sizeHintForRow(0));
        view->setFixedHeight(view->header()->height() + 20 * rowHeight + 2 * view->frameWidth());
        view->scrollTo(view->model()->index(0, 0));
        QCoreApplication::processEvents();
        measure(repaint, handle, [&] { view->viewport()->repaint(); });
        QThreadPool::globalInstance()->waitForDone();
    }
    setFeatureNodeApi(nullptr);
    manager->close(device);
    reader.stop();

    std::printf("| step | reader delay ms | tree (median ms) | loop of the same calls (median ms) | calls | ratio | "
                "target |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const Row* row : {&load, &filter, &repaint}) {
        const double tree = median(row->tree), loop = median(row->loop);
        std::printf("| %s | %d | %.2f | %.2f | %zu | %.2f | <= %.1f |\n", row->step, delayMs, tree, loop, row->calls,
                    loop > 0 ? tree / loop : 0.0, row->target);
    }
    return 0;
}
