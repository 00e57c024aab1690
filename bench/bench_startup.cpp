// Start-up as the user sees it: from starting the program to its first window on the screen
// (the X server's map notification), Velora on the sample data and on the hundredfold file
// against an empty Qt window, runs alternating, medians printed with their ratio. Needs an X
// display (run under xvfb-run).
//   xvfb-run -a build/bin/bench_startup [RUNS]
#include "BenchFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Watches the screen for top-level windows being shown.
class MapWatch {
public:
    MapWatch() : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~MapWatch() { xcb_disconnect(m_connection); }
    bool ok() const { return !xcb_connection_has_error(m_connection); }

    void drain()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_connection))
            free(e);
    }
    // Blocks until a window that is not a pop-up is mapped.
    void waitForMap()
    {
        while (xcb_generic_event_t* e = xcb_wait_for_event(m_connection)) {
            const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY
                                && !reinterpret_cast<xcb_map_notify_event_t*>(e)->override_redirect;
            free(e);
            if (mapped)
                return;
        }
    }

private:
    xcb_connection_t* m_connection;
};

double startOnce(MapWatch& watch, const QString& program, const QString& folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(env);
    watch.drain();
    QElapsedTimer clock;
    clock.start();
    p.start(program, {});
    watch.waitForMap();
    const double ms = clock.nsecsElapsed() / 1e6;
    p.kill();
    p.waitForFinished();
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}   // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 9;
    MapWatch watch;
    if (!watch.ok()) {
        std::fprintf(stderr, "bench_startup: no X display (run it under xvfb-run)\n");
        return 2;
    }
    const QString bin = QCoreApplication::applicationDirPath();
    for (int scale : {1, 100}) {
        QTemporaryDir folder;
        QFile::copy(fileFor(scale), QDir(folder.path()).filePath(QStringLiteral("data.dat")));
        std::vector<double> velora, empty;
        for (int i = 0; i < runs; ++i) {
            velora.push_back(startOnce(watch, bin + QStringLiteral("/velora"), folder.path()));
            empty.push_back(startOnce(watch, bin + QStringLiteral("/bench_empty_window"), folder.path()));
        }
        std::printf("start-up x%-3d velora %7.1f ms  empty window %7.1f ms  ratio %.2f  (medians of %d)\n", scale,
                    median(velora), median(empty), median(velora) / median(empty), runs);
    }
    return 0;
}
