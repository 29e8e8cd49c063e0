// ui_memory_bench GEN STD SOL ROUNDS: one run of ROUNDS rounds from the real
// window with the Report window open, on the offscreen platform unless told
// otherwise. Samples the process's resident memory as the run goes and
// prints one line per tenth of the run, then one line of figures: the peak,
// the memory once both reports had reached their caps, and the growth after
// that: the highest sample of the last third of the rounds past the caps
// less the highest of the middle third (a report that keeps its cap stops
// growing; the text buffers still breathe, so single samples would mislead).
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/capped_memo.h"
#include "ui/Main.h"
#include "ui/application.h"
#include "ui/report_window.h"
#include "ui/run_controller.h"

namespace {

double RssMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakRssMb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: ui_memory_bench GEN STD SOL ROUNDS\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_CONFIG_HOME")) ::setenv("XDG_CONFIG_HOME", "/nonexistent-tavro-bench", 1);
    tavro::ui::TApplication app(argc, argv);
    TForm1 form;
    form.show();
    form.Edit3->setText(QString::fromLocal8Bit(argv[1]));
    form.Edit1->setText(QString::fromLocal8Bit(argv[2]));
    form.Edit2->setText(QString::fromLocal8Bit(argv[3]));
    form.Edit5->setText(QString::fromLocal8Bit(argv[4]));
    const std::uint64_t rounds = std::strtoull(argv[4], nullptr, 10);
    form.ReportWindow1->trigger();

    // Both reports are full once this many rounds have run.
    const std::uint64_t capRounds = tavro::app::kMemoLineCap / 7 + 1;
    double atCap = 0, peakAfterCap = 0;
    std::vector<std::pair<std::uint64_t, double>> afterCap;  // rounds done, RSS
    std::uint64_t nextTenth = rounds / 10;
    QElapsedTimer clock;
    QTimer probe;
    probe.setInterval(200);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const std::uint64_t done = form.Runs().Run().Tally().rounds;
        const double rss = RssMb();
        if (done >= capRounds) {
            if (atCap == 0) atCap = rss;
            peakAfterCap = std::max(peakAfterCap, rss);
            afterCap.emplace_back(done, rss);
        }
        if (rounds >= 10 && done >= nextTenth) {
            std::printf("rounds %llu rss_mb %.1f elapsed_s %.0f\n", static_cast<unsigned long long>(done), rss,
                        clock.elapsed() / 1000.0);
            std::fflush(stdout);
            nextTenth += rounds / 10;
        }
        if (!form.RunIsGoing()) QApplication::exit(0);
    });
    clock.start();
    form.Button4->click();
    probe.start();
    QApplication::exec();
    const double seconds = clock.elapsed() / 1000.0;
    const double end = RssMb();
    // Thirds of the rounds run past the caps.
    double middle = 0, last = 0;
    if (rounds > capRounds) {
        const double span = static_cast<double>(rounds - capRounds) / 3;
        for (auto [done, rss] : afterCap) {
            const double past = static_cast<double>(done - capRounds);
            if (past >= span && past < 2 * span) middle = std::max(middle, rss);
            if (past >= 2 * span) last = std::max(last, rss);
        }
    }
    std::printf(
        "rounds %llu seconds %.1f rounds_per_s %.1f peak_rss_mb %.1f rss_at_cap_mb %.1f "
        "peak_after_cap_mb %.1f rss_end_mb %.1f middle_third_peak_mb %.1f last_third_peak_mb %.1f "
        "growth_mb %.1f\n",
        static_cast<unsigned long long>(form.Runs().Run().Tally().rounds), seconds,
        static_cast<double>(rounds) / seconds, PeakRssMb(), atCap, peakAfterCap, end, middle, last, last - middle);
    return form.Runs().Run().Tally().rounds == rounds ? 0 : 1;
}
