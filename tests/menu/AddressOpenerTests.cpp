/*
 * Runs DesktopAddressOpener against a small script named xdg-open that the fixture puts first on
 * PATH, so no real browser starts. The script records what it was given in a file named by an
 * environment variable; the tests poll for that file and then call ReapFinished until no child is
 * left. Refused addresses and start failures are seen through the captured log instead. PATH
 * belongs to the whole process, so the fixture's destructor puts it back.
 */
#include "platform/core/Log.h"
#include "platform/services/addresses/DesktopAddressOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace zv {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A fake "xdg-open" first on PATH that writes its argument count and first argument to a file.
class FakeOpenerProgram : public testing::Test {
protected:
    // The process id in the folder name keeps test processes that run side by side apart.
    FakeOpenerProgram()
        : folder_(fs::temp_directory_path() / ("zorvane-opener-" + std::to_string(::getpid()))),
          output_(folder_ / "arguments"),
          logScope_(log_)
    {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const fs::path program = folder_ / "xdg-open";
        // The script writes to a temporary name and renames it, so once the output file exists it
        // is complete. The stream is a temporary that closes at the end of this statement, before
        // the script is made executable and run.
        std::ofstream(program) << "#!/bin/sh\n"
                                  "printf '%s\\n' \"$#\" > \"$ZV_OPENER_OUT.tmp\"\n"
                                  "printf '%s' \"$1\" >> \"$ZV_OPENER_OUT.tmp\"\n"
                                  "mv \"$ZV_OPENER_OUT.tmp\" \"$ZV_OPENER_OUT\"\n";
        fs::permissions(program, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // Copied before setenv changes PATH, which may invalidate the pointer from getenv.
        oldPath_ = path != nullptr ? path : "";
        ::setenv("PATH", (folder_.string() + ":" + oldPath_).c_str(), 1);
        ::setenv("ZV_OPENER_OUT", output_.c_str(), 1);
    }
    ~FakeOpenerProgram() override
    {
        ::setenv("PATH", oldPath_.c_str(), 1);
        ::unsetenv("ZV_OPENER_OUT");
        fs::remove_all(folder_);
    }

    // The file the fake wrote, once it is complete; empty after a few seconds without it.
    std::string WaitForArguments() const
    {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!fs::exists(output_) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        // If the wait ran out, the open fails and the result is an empty string, which the
        // comparison in the test then reports.
        std::ifstream in(output_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Relies on ReapFinished returning how many children are still unfinished.
    static void WaitUntilReaped(DesktopAddressOpener& opener)
    {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (opener.ReapFinished() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
    }

    fs::path folder_;
    fs::path output_;
    std::string oldPath_;
    CapturingLogSink log_;
    ScopedLogSink logScope_;
};

TEST_F(FakeOpenerProgram, AddressArrivesAsOneArgumentWithoutAShell)
{
    const fs::path trap = folder_ / "pwned";
    // A shell would split this at the space and semicolon and run the touch commands, creating the
    // trap file. The count of 1 and the unchanged text show that the address was passed directly.
    const std::string address =
        "https://zorvane.test/a b?q=\"quoted\"&r='single';$(touch " + trap.string() + ")`touch " + trap.string() + "`";
    DesktopAddressOpener opener;
    opener.Open(address);
    EXPECT_EQ(WaitForArguments(), "1\n" + address);
    WaitUntilReaped(opener);
    EXPECT_EQ(opener.ReapFinished(), 0u);
    EXPECT_FALSE(fs::exists(trap));
}

TEST_F(FakeOpenerProgram, MailAndStoreAddressesAreOpened)
{
    DesktopAddressOpener opener;
    opener.Open("mailto:feedback@zorvane.test?subject=&body=Zorvane");
    EXPECT_EQ(WaitForArguments(), "1\nmailto:feedback@zorvane.test?subject=&body=Zorvane");
    WaitUntilReaped(opener);
    // Otherwise the second wait would find the first address's file and return at once.
    fs::remove(output_);
    // The scheme is matched without regard to case, yet the address is passed on as written.
    opener.Open("MARKET://details?id=com.zorvane.game");
    EXPECT_EQ(WaitForArguments(), "1\nMARKET://details?id=com.zorvane.game");
    WaitUntilReaped(opener);
}

TEST_F(FakeOpenerProgram, OtherSchemesAreRefusedAndLogged)
{
    DesktopAddressOpener opener;
    // Covers other schemes, a leading dash that a program would read as an option, a bare path, an
    // empty string and a line break inside an otherwise acceptable address.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "-h", "/usr/bin/xterm", "",
                                "https://a.test/\nsecond-line", "ftp://files.test/x"}) {
        log_.Clear();
        opener.Open(address);
        EXPECT_TRUE(log_.Contains("refused")) << address;
        EXPECT_EQ(opener.ReapFinished(), 0u) << address;
    }
    // Leaves time for a program started by mistake to write its file before its absence is
    // checked.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(fs::exists(output_));
}

TEST_F(FakeOpenerProgram, MissingProgramIsLogged)
{
    DesktopAddressOpener opener("zorvane-no-such-opener");
    opener.Open("https://zorvane.test/");
    EXPECT_TRUE(log_.Contains("zorvane-no-such-opener"));
    EXPECT_EQ(opener.ReapFinished(), 0u);
}

} // namespace
} // namespace zv
