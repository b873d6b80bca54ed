/*
 * Sends each log line to one process-wide sink held in an atomic pointer, so a swap and a log call
 * on different threads don't race on the pointer. It owns nothing: a sink must outlive its time as
 * the current one. The capturing sink guards its lines with its own mutex.
 */
#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>

namespace zv {

namespace {
StderrLogSink g_stderrSink;
std::atomic<LogSink*> g_sink{&g_stderrSink};
} // namespace

void StderrLogSink::Write(LogLevel level, std::string_view line)
{
    // A string_view need not end in a null character, so the length is passed along.
    std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "error:" : "info:", static_cast<int>(line.size()),
                 line.data());
}

void CapturingLogSink::Write(LogLevel level, std::string_view line)
{
    const std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(line)});
}

std::vector<CapturingLogSink::Line> CapturingLogSink::Lines() const
{
    const std::lock_guard lock(mutex_);
    return lines_;
}

bool CapturingLogSink::Contains(std::string_view fragment) const
{
    const std::lock_guard lock(mutex_);
    for (const Line& line : lines_) {
        if (line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void CapturingLogSink::Clear()
{
    const std::lock_guard lock(mutex_);
    lines_.clear();
}

namespace Log {

LogSink* SetSink(LogSink* sink)
{
    LogSink* const previous = g_sink.exchange(sink != nullptr ? sink : &g_stderrSink);
    // The standard sink is reported as nullptr, which SetSink takes as the request to restore it.
    return previous == &g_stderrSink ? nullptr : previous;
}

void Info(std::string_view line) { g_sink.load()->Write(LogLevel::Info, line); }
void Error(std::string_view line) { g_sink.load()->Write(LogLevel::Error, line); }

} // namespace Log
} // namespace zv
