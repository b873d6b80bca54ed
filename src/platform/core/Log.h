#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

enum class LogLevel { Info, Error };

// Where log lines go. The process has one current sink; tests swap in a CapturingLogSink.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

class StderrLogSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override;
};

class CapturingLogSink final : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    void Write(LogLevel level, std::string_view line) override;
    std::vector<Line> Lines() const;
    bool Contains(std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

namespace Log {
// Replaces the current sink; nullptr restores the standard-error sink. Returns the previous one.
LogSink* SetSink(LogSink* sink);
void Info(std::string_view line);
void Error(std::string_view line);
} // namespace Log

// Installs a sink for one scope, as tests want.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink& sink) : previous_(Log::SetSink(&sink)) {}
    ~ScopedLogSink() { Log::SetSink(previous_); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink* previous_;
};

} // namespace zv
