/*
 * Spends a budget of log lines that refills with elapsed time: each logged refusal costs one line,
 * and a refusal that finds less than one left is counted instead.
 */
#include "boardservice/RefusalLog.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace zv {

RefusalLog::RefusalLog(double linesPerSecond) : linesPerSecond_(linesPerSecond), allowance_(linesPerSecond) {}

void RefusalLog::Refused(const std::string& address, int status, const std::string& problem, Clock::time_point now)
{
    const double seconds = std::chrono::duration<double>(now - updated_).count();
    // The cap limits a burst after a quiet spell: at 5 lines a second, ten idle seconds still
    // leave 5.
    allowance_ = std::min(linesPerSecond_, allowance_ + seconds * linesPerSecond_);
    updated_ = now;
    if (allowance_ < 1.0) {
        ++heldBack_;
        return;
    }
    allowance_ -= 1.0;
    std::string line = "board: refused a request from " + address + " with " + std::to_string(status) + ": " + problem;
    if (heldBack_ > 0) {
        line += " (" + std::to_string(heldBack_) + " more refused requests were not logged)";
        heldBack_ = 0;
    }
    Log::Info(line);
}

} // namespace zv
