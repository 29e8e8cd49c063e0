#include "app/window_fields.h"

namespace tavro::app {

TFixedRunSource RunSourceOf(const TWindowFields& fields) {
    TFixedRunSource source;
    source.repeatCount = fields.repeatCount;
    source.timeLimit = fields.timeLimit;
    source.standard = fields.standard;
    source.contestant = fields.contestant;
    source.generator = fields.generator;
    source.saveResult = fields.saveResult;
    source.ignoreSpace = fields.ignoreSpace;
    return source;
}

TRunOptions RunOptionsOf(const TRunMenuOptions& options, std::uint64_t seed) {
    TRunOptions run;
    run.stopOnFailure = options.stopAtFirstFailure;
    if (options.keepFailingRounds) run.keepDir = options.keepDir;
    run.expandPlaceholders = options.expandPlaceholders;
    run.seed = seed;
    run.checker = options.checker;
    run.compareMode = options.compareMode;
    run.floatEps = options.floatEps;
    run.generatorTimeLimitMs = options.generatorTimeLimitMs;
    run.standardTimeLimitMs = options.standardTimeLimitMs;
    run.memoryLimitKb = options.memoryLimitMb * 1024;
    run.outputLimitBytes = options.outputLimitMb * 1024 * 1024;
    return run;
}

}  // namespace tavro::app
