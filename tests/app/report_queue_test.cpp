/*
 * Checks TReportQueue, which gathers lines, round ends, warnings and clears from a run and hands
 * them over in batches through Take. A clear drops the items queued before it and marks the batch,
 * and each Take empties the queue.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/report_queue.h"

namespace tavro::app {
namespace {

TEST(ReportQueue, KeepsOrderAndDropsWhatAClearCameAfter) {
    TReportQueue queue;
    queue.AddLine("old");
    queue.Warning("Cannot open result file /x: No such file or directory");
    // The clear drops "old" but not the warning: the batch still carries one warning.
    queue.Clear();
    queue.AddLine("a\n");
    TRoundResult result;
    result.round = 7;
    queue.RoundFinished(result);
    queue.AddLine("b");
    TReportBatch batch = queue.Take();
    EXPECT_TRUE(batch.cleared);
    ASSERT_EQ(batch.items.size(), 3u);
    EXPECT_EQ(batch.items[0].line, "a\n");
    EXPECT_TRUE(batch.items[1].roundEnd);
    EXPECT_EQ(batch.items[1].result.round, 7u);
    EXPECT_EQ(batch.items[2].line, "b");
    EXPECT_EQ(batch.warnings.size(), 1u);
    // Take left nothing behind, and the cleared mark is not carried into the next batch.
    TReportBatch next = queue.Take();
    EXPECT_FALSE(next.cleared);
    EXPECT_TRUE(next.items.empty() && next.warnings.empty());
}

TEST(ReportQueue, LosesNothingBetweenThreads) {
    TReportQueue queue;
    constexpr int kLines = 20000;
    // The writer clears first and then adds its lines while the main thread keeps taking batches.
    std::thread writer([&] {
        queue.Clear();
        for (int i = 0; i < kLines; ++i) queue.AddLine(std::to_string(i));
    });
    std::vector<std::string> taken;
    bool cleared = false;
    while (taken.size() < kLines) {
        TReportBatch batch = queue.Take();
        cleared = cleared || batch.cleared;
        // What was taken before a cleared batch is thrown away, so taken ends with exactly the
        // lines added after the clear, in order.
        if (batch.cleared) taken.clear();
        for (auto& item : batch.items) taken.push_back(item.line);
    }
    writer.join();
    EXPECT_TRUE(cleared);
    for (int i = 0; i < kLines; ++i) ASSERT_EQ(taken[i], std::to_string(i));
}

}  // namespace
}  // namespace tavro::app
