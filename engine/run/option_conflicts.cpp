/*
 * Checks the run options for combinations that cannot be had together, naming the first clash in
 * the caller's own option names, and fills in the options another option implies.
 */
#include "engine/run/option_conflicts.h"

namespace tavro {

std::string OptionConflict(const TRunOptions& run, const TOptionNames& names) {
    const char* verdict = " cannot be used together: the interactor gives the verdict";
    // The checks run in this order and only the first clash is named; an interactor clashes with a
    // checker and with any compare mode other than bytes.
    if (!run.interactor.empty() && !run.checker.empty()) return names.interactor + " and " + names.checker + verdict;
    if (!run.interactor.empty() && run.compareMode != TCompareMode::Bytes)
        return names.interactor + " and " + names.compare + verdict;
    if (run.findSlowest && (run.shrink || run.stopOnFailure))
        return names.findSlowest + " runs every round, so it cannot be used with " +
               (run.shrink ? names.shrink : names.stopOnFailure);
    return {};
}

std::string CheckerConflict(bool checker, bool comparisonChosen, const std::string& checkerName,
                            const std::string& comparisonName) {
    if (!checker || !comparisonChosen) return {};
    return checkerName + " and " + comparisonName + " cannot be used together";
}

void SettleImpliedOptions(TRunOptions& run) {
    // Shrink turns stop-on-failure on; nothing here turns it off.
    if (run.shrink) run.stopOnFailure = true;
}

}  // namespace tavro
