// lxcore_demo [--discover] [--open] [--serial S] [--grab N] [--timeout SECONDS]
//
// Uses the core as the suite's programs do: discovers GigE Vision readers and lists them, opens one (the first,
// or the one with serial number S), grabs N frames and prints each with its general record and its decode
// records, then stops and closes. Exit code 0 when everything asked for happened, 1 on a failure, 2 when no
// reader was found.
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

using namespace LxViewer;

namespace {

// An empty serial accepts the first reader listed, and a grab count of 0 means no grabbing. The
// timeout limits the wait for frames, not discovery or opening.
struct Options {
    bool discover = false;
    bool open = false;
    QString serial;
    int grab = 0;
    int timeoutSeconds = 30;
};

// Fails on an unknown option, a bad number or an option whose value is missing: a trailing
// "--grab" has no value, so it matches no branch and ends in the last else.
bool parse(const QStringList& args, Options& o)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--discover") {
            o.discover = true;
        } else if (a == "--open") {
            o.open = true;
        } else if (a == "--serial" && hasValue) {
            o.serial = args[++i];
        } else if (a == "--grab" && hasValue) {
            bool ok = false;
            o.grab = args[++i].toInt(&ok);
            if (!ok || o.grab < 0)
                return false;
        } else if (a == "--timeout" && hasValue) {
            bool ok = false;
            o.timeoutSeconds = args[++i].toInt(&ok);
            if (!ok || o.timeoutSeconds <= 0)
                return false;
        } else {
            return false;
        }
    }
    // Opening and grabbing need a discovered reader.
    o.discover = o.discover || o.open || o.grab > 0;
    // With "--grab 5" alone, both discover and open become true, so main never opens without
    // having looked for a device.
    o.open = o.open || o.grab > 0;
    return true;
}

// in_addr holds its address in network byte order too, so the value goes in without a byte swap.
QString address(uint32_t networkOrder)
{
    in_addr a{networkOrder};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof(text));
    return QString::fromLatin1(text);
}

// N is taken from the array type, so strnlen stops at the field's end even when the text fills it
// without a NUL.
template <std::size_t N> QString text(const char (&field)[N])
{
    return QString::fromUtf8(field, int(strnlen(field, N)));
}

void printFrame(int index, const QSharedPointer<QelImage>& image, const GeneralDisplayInfo& g,
                const QList<DecodeDisplayInfo>& codes)
{
    // The image may be null; the frame is then printed as 0x0 with its records intact.
    std::printf("frame %d: %dx%d, decode count %llu, ok %u, ng %u, trigger %u, result %u, %d code(s)\n", index,
                image ? image->Width() : 0, image ? image->Height() : 0, static_cast<unsigned long long>(g.decodeCount),
                g.okCount, g.ngCount, g.triggerNumber, unsigned(g.resultFlag), codes.size());
    for (const DecodeDisplayInfo& c : codes) {
        std::printf("  code type %llu roi %u \"%s\" corners (%.1f,%.1f) (%.1f,%.1f) (%.1f,%.1f) (%.1f,%.1f)\n",
                    static_cast<unsigned long long>(c.codeType), c.roiNumber, qPrintable(decodeDisplayText(c)),
                    double(c.corners[0].x), double(c.corners[0].y), double(c.corners[1].x), double(c.corners[1].y),
                    double(c.corners[2].x), double(c.corners[2].y), double(c.corners[3].x), double(c.corners[3].y));
    }
    // Output to a pipe or file is block-buffered, so without the flush frames would not show up as
    // they arrive.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(app.arguments(), options)) {
        std::fprintf(stderr, "usage: lxcore_demo [--discover] [--open] [--serial S] [--grab N] [--timeout SECONDS]\n");
        return 1;
    }
    IDeviceManager* manager = Singleton<IDeviceManager>::getInstance();
    // With app as context, messages logged on other threads are queued to this one and appear once
    // it processes events.
    QObject::connect(Singleton<ILogger>::getInstance(), &ILogger::loggerUpdate, &app,
                     [](LoggerType, const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });

    Device* device = nullptr;
    if (options.discover) {
        const QList<Device*> devices = manager->discoveryDevices(QelCam_TLType_Gige);
        for (Device* d : devices) {
            const _QEL_DEVICE_INFO_ info = manager->getDeviceInfo(d);
            const auto& g = info.transport.gige;
            std::printf("reader %s, model %s, address %s, mask %s, user name \"%s\"\n",
                        qPrintable(text(g.serialNumber)), qPrintable(text(g.modelName)),
                        qPrintable(address(g.currentIp)), qPrintable(address(g.currentSubnetMask)),
                        qPrintable(text(g.userDefinedName)));
            // The first match is kept, but the loop goes on so that every reader is listed. A
            // serial that matches none leaves device null and ends in exit code 2.
            if (!device && (options.serial.isEmpty() || text(g.serialNumber) == options.serial))
                device = d;
        }
        if (!device) {
            std::fprintf(stderr, "No reader found\n");
            return 2;
        }
    }
    if (!options.open)
        return 0;

    const long opened = manager->open(device);
    if (opened != 0) {
        std::fprintf(stderr, "Open failed: %ld\n", opened);
        return 1;
    }
    std::printf("opened %s\n", qPrintable(text(manager->getDeviceInfo(device).transport.gige.serialNumber)));

    int result = 0;
    if (options.grab > 0) {
        int frames = 0;
        // Context of both connections below. It is destroyed before frames, which drops the
        // connections before the locals their lambdas capture are gone.
        QEventLoop loop;
        QObject::connect(
            manager, &IDeviceManager::imageUpdateExxx, &loop,
            [&](IDevice d, QSharedPointer<QelImage> image, GeneralDisplayInfo general, QList<DecodeDisplayInfo> codes) {
                // Frames can still arrive after the last wanted one, since quit() only ends the
                // loop and not the grabbing; they are ignored here.
                if (d != device || frames >= options.grab)
                    return;
                printFrame(++frames, image, general, codes);
                if (frames == options.grab)
                    loop.quit();
            },
            Qt::BlockingQueuedConnection);
        // Status 2 means the reader was lost. Leaving the loop early lets the frame count below
        // report the shortfall instead of waiting for the timeout.
        QObject::connect(manager, &IDeviceManager::deviceStatusUpdate, &loop, [&](IDevice d, int status) {
            if (d == device && status == 2)
                loop.quit();
        });
        // The timer and both connections are set up before the grab starts, so the first frame is
        // not missed and time spent starting counts towards the timeout.
        QTimer::singleShot(options.timeoutSeconds * 1000, &loop, &QEventLoop::quit);
        const long started = manager->startGrab(device, QelCam_GrabStrategy_OneByOne);
        if (started != 0) {
            std::fprintf(stderr, "Start grab failed: %ld\n", started);
            result = 1;
        } else {
            loop.exec();
            // Stopped on this thread, which takes the frame still on its way while it waits.
            manager->stopGrab(device);
            // Checked only after stopGrab, because a frame taken during the stop still counts: 9
            // of 10 at the timeout can become 10.
            if (frames < options.grab) {
                std::fprintf(stderr, "Only %d of %d frames arrived\n", frames, options.grab);
                result = 1;
            }
        }
    }
    // Reached after a failed or short grab as well, so the reader is given back before the exit
    // code is returned.
    manager->close(device);
    std::printf("closed\n");
    return result;
}
