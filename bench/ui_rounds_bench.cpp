// ui_rounds_bench GEN STD SOL ROUNDS: one run of ROUNDS rounds from the real
// window, driven the way a user would (fields filled, "Compare!" pressed), on
// the offscreen platform unless told otherwise. Prints one line of figures:
// rounds/s, the event loop's longest gap while the run went on (how long the
// window could not have painted) and the process's peak memory.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

#include "app/capped_memo.h"
#include "ui/Main.h"
#include "ui/application.h"

namespace {

constexpr int kProbeIntervalMs = 10;

struct TFigures {
    double seconds = 0;
    std::vector<qint64> gapsMs;  // between probe ticks, less the interval
    qint64 lines = 0;
};

long PeakRssKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TFigures Run(TForm1& form) {
    TFigures figures;
    QElapsedTimer clock, sinceTick;
    QTimer probe;
    probe.setInterval(kProbeIntervalMs);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        figures.gapsMs.push_back(std::max<qint64>(0, sinceTick.restart() - kProbeIntervalMs));
        if (!form.RunIsGoing()) QApplication::exit(0);
    });
    clock.start();
    sinceTick.start();
    form.Button4->click();
    probe.start();
    QApplication::exec();
    figures.seconds = clock.nsecsElapsed() / 1e9;
    figures.lines = form.Memo1->blockCount();
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: ui_rounds_bench GEN STD SOL ROUNDS\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    tavro::ui::TApplication app(argc, argv);
    TForm1 form;
    form.show();
    form.Edit3->setText(QString::fromLocal8Bit(argv[1]));
    form.Edit1->setText(QString::fromLocal8Bit(argv[2]));
    form.Edit2->setText(QString::fromLocal8Bit(argv[3]));
    form.Edit5->setText(QString::fromLocal8Bit(argv[4]));
    const long rounds = std::atol(argv[4]);

    TFigures f = Run(form);
    std::sort(f.gapsMs.begin(), f.gapsMs.end());
    const qint64 worst = f.gapsMs.empty() ? 0 : f.gapsMs.back();
    const qint64 p99 = f.gapsMs.empty() ? 0 : f.gapsMs[f.gapsMs.size() * 99 / 100];
    std::printf("rounds %ld seconds %.3f rounds_per_s %.1f worst_gap_ms %lld p99_gap_ms %lld peak_rss_mb %.1f\n",
                rounds, f.seconds, rounds / f.seconds, static_cast<long long>(worst), static_cast<long long>(p99),
                PeakRssKb() / 1024.0);
    // Past its cap Memo1 holds the last lines under one that counts the dropped ones.
    const long expected = std::min<long>(rounds * 7, static_cast<long>(tavro::app::kMemoLineCap) + 1);
    if (f.lines != expected) {
        std::fprintf(stderr, "ui_rounds_bench: Memo1 holds %lld lines, not %ld\n", static_cast<long long>(f.lines),
                     expected);
        return 1;
    }
    return 0;
}
