/*
 * Checks that a preference store whose disk refuses writes keeps a run going: new values are held
 * in memory, one error is logged, and the file keeps the earlier progress. Each test stores that
 * progress in the parent, then opens the store in a forked child that brings the fault on itself
 * and sends its findings back as a map of strings. The parent judges the map and reopens the
 * folder, free of the child's limit or mount. Expectations belong in the parent, since a gtest
 * failure inside the child is not carried back.
 */
#include "faults/TempFolder.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <map>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zv {
namespace {

namespace fs = std::filesystem;

using Report = std::map<std::string, std::string>;

// Runs `body` in a forked child, so process-wide changes (limits, mounts, identity) stay there.
// The child's report travels back as "name=value" lines.
Report RunInChild(const std::function<Report()>& body)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {{"skip", "no pipe"}};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::string text;
        for (const auto& [name, value] : body()) {
            text += name + "=" + value + "\n";
        }
        const bool sent = write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // _exit runs no destructors or exit handlers, so the child neither tears down its copies
        // of the test's objects nor flushes buffers inherited from the parent.
        _exit(sent ? 0 : 1);
    }
    // The loop below ends only when every write end is closed, the parent's own included. It runs
    // before waitpid because a child whose report overfills the pipe could not exit until someone
    // reads.
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got = 0; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Report report;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Only the first '=' splits, so a value may hold more of them, but a line break inside a
        // value would cut it in two. "storedUser=Ann" becomes "storedUser" and "Ann".
        const auto equals = line.find('=');
        report[line.substr(0, equals)] = equals == std::string::npos ? "" : line.substr(equals + 1);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // This is the raw wait status, not the exit code: exit code 1, used when the report could
        // not be sent whole, shows as 256.
        report["crashed"] = "status " + std::to_string(status);
    }
    return report;
}

// Error lines are numbered from zero in log order, so two of them give "error0", "error1" and
// "errors" = 2. Lines of other levels are left out.
void AddLog(Report& report, const CapturingLogSink& sink)
{
    const auto lines = sink.Lines();
    int errors = 0;
    for (const auto& line : lines) {
        if (line.level == LogLevel::Error) {
            report["error" + std::to_string(errors++)] = line.text;
        }
    }
    report["errors"] = std::to_string(errors);
}

// The store moves a file it finds unreadable aside under this prefix. A count above zero here
// means that a refused write was mistaken for a spoilt file.
int AsideFiles(const fs::path& folder)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        count += entry.path().filename().string().starts_with("prefs.db.unreadable-") ? 1 : 0;
    }
    return count;
}

// What the earlier run stored; every fault below must leave exactly this on disk.
void StoreEarlierProgress(const fs::path& folder)
{
    // The store closes when this function returns, so no open database is carried across the fork
    // that follows in the tests.
    auto store = PreferenceStore::Open(folder);
    ASSERT_TRUE(store->IsPersistent());
    store->SetInt("appBANK", 100);
    store->SetInt("appLevel", 3);
    store->SetString("appUser", "Ann");
}

void ExpectOnlyEarlierProgress(const fs::path& folder)
{
    CapturingLogSink sink;
    const ScopedLogSink scope(sink);
    auto store = PreferenceStore::Open(folder);
    EXPECT_EQ(store->GetInt("appBANK"), 100);
    EXPECT_EQ(store->GetInt("appLevel"), 3);
    EXPECT_EQ(store->GetString("appUser"), "Ann");
    // The fallback of -1 tells a missing key from a stored one; the refused write would have left
    // 9.
    EXPECT_EQ(store->GetInt("appNew", -1), -1) << "a refused write reached the disk after all";
    EXPECT_EQ(AsideFiles(folder), 0);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(sink.Lines().empty()) << sink.Lines().front().text;
}

// The writes a run makes once the disk refuses them, and what it reads back in the same run.
void WriteAndReadBack(PreferenceStore& store, Report& report)
{
    store.SetInt("appBANK", 250);
    store.SetInt("appLevel", 4);
    store.SetString("appUser", "Cy");
    store.SetInt("appNew", 9);
    store.SetFloat("appRate", 0.5f);
    // Repeated writes to one key replace each other: the last is 250 + 19 = 269. The 25 calls in
    // this function touch 5 keys, and that is the unsaved count the full-disk test expects.
    for (int i = 0; i < 20; ++i) {
        store.SetInt("appBANK", 250 + i);
    }
    report["bank"] = std::to_string(store.GetInt("appBANK"));
    report["level"] = std::to_string(store.GetInt("appLevel"));
    report["user"] = store.GetString("appUser");
    report["new"] = std::to_string(store.GetInt("appNew", -1));
    report["newAsText"] = store.GetString("appNew");
    report["rate"] = std::to_string(store.GetFloat("appRate", 0.0f));
    report["unsaved"] = std::to_string(store.UnsavedCount());
    std::string dump;
    for (const auto& entry : store.All()) {
        dump += entry.key + ":" + entry.value + ",";
    }
    report["dump"] = dump;
}

// These values mirror WriteAndReadBack() and must change with it. The dump is in key order, and
// the float has two text forms: std::to_string gives 0.500000, while the store lists 0.5.
void ExpectTheRunSawItsOwnWrites(const Report& report)
{
    EXPECT_EQ(report.at("bank"), "269");
    EXPECT_EQ(report.at("level"), "4");
    EXPECT_EQ(report.at("user"), "Cy");
    EXPECT_EQ(report.at("new"), "9");
    EXPECT_EQ(report.at("newAsText"), "") << "a held value keeps its kind";
    EXPECT_EQ(report.at("rate"), std::to_string(0.5f));
    EXPECT_EQ(report.at("dump"), "appBANK:269,appLevel:4,appNew:9,appRate:0.5,appUser:Cy,");
}

// RLIMIT_FSIZE makes every write that would grow a file fail, as a full disk does, even for root.
// The signal is ignored here as the program's main() ignores it; HostileInputTests run the program itself.
void FillTheDisk(rlim_t bytes)
{
    // At its default action the signal would end the process; when it is ignored, the write fails
    // with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit drops. An unprivileged process cannot raise a lowered hard limit, and
    // FreeTheDisk() needs it to climb back. Pipes are not bound by this limit, so the child's
    // report still gets out.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

void FreeTheDisk()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(FullDisk, WritesAreHeldInMemoryLoggedOnceAndNothingStoredIsLost)
{
    const TempFolder folder;
    StoreEarlierProgress(folder.Path());
    const Report report = RunInChild([&] {
        Report result;
        CapturingLogSink sink;
        const ScopedLogSink scope(sink);
        auto store = PreferenceStore::Open(folder.Path());
        result["before"] = std::to_string(store->GetInt("appBANK"));
        // The limit falls after the store has opened and read a value, so the fault strikes a
        // store that was already working.
        FillTheDisk(0);
        WriteAndReadBack(*store, result);
        AddLog(result, sink);
        return result;
    });
    ASSERT_EQ(report.count("crashed"), 0u) << report.at("crashed");
    EXPECT_EQ(report.at("before"), "100");
    ExpectTheRunSawItsOwnWrites(report);
    EXPECT_EQ(report.at("unsaved"), "5");
    ASSERT_EQ(report.at("errors"), "1") << "one line for the store, not one per write";
    const std::string& line = report.at("error0");
    EXPECT_NE(line.find((folder.Path() / "prefs.db").string()), std::string::npos) << line;
    EXPECT_NE(line.find(std::strerror(EFBIG)), std::string::npos) << line;
    ExpectOnlyEarlierProgress(folder.Path());
}

TEST(FullDisk, HeldWritesLandOnceTheDiskTakesWritesAgain)
{
    const TempFolder folder;
    StoreEarlierProgress(folder.Path());
    const Report report = RunInChild([&] {
        Report result;
        CapturingLogSink sink;
        const ScopedLogSink scope(sink);
        auto store = PreferenceStore::Open(folder.Path());
        FillTheDisk(0);
        store->SetInt("appLevel", 4);
        store->SetString("appUser", "Cy");
        result["heldWhileFull"] = std::to_string(store->UnsavedCount());
        FreeTheDisk();
        // The first write after space returns must carry the two held ones with it, so the count
        // goes from 2 to 0.
        store->SetInt("appBANK", 300);
        result["heldAfter"] = std::to_string(store->UnsavedCount());
        AddLog(result, sink);
        return result;
    });
    ASSERT_EQ(report.count("crashed"), 0u) << report.at("crashed");
    EXPECT_EQ(report.at("heldWhileFull"), "2");
    EXPECT_EQ(report.at("heldAfter"), "0");
    EXPECT_EQ(report.at("errors"), "1");
    auto store = PreferenceStore::Open(folder.Path());
    EXPECT_EQ(store->GetInt("appBANK"), 300);
    EXPECT_EQ(store->GetInt("appLevel"), 4);
    EXPECT_EQ(store->GetString("appUser"), "Cy");
}

// Permission bits hold back an ordinary user, while a read-only mount holds back root as well. The
// helper for each returns an empty string on success, or else the reason why the test is skipped.
enum class ReadOnlyBy { Permissions, Mount };

// Root ignores permission bits, so as root the child first becomes an ordinary user owning the folder.
std::string MakeReadOnlyByPermissions(const fs::path& folder)
{
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (chown(entry.path().c_str(), kNobody, kNobody) != 0) {
                return "cannot hand the files to an ordinary user";
            }
        }
        // The order matters: changing owners and groups takes root's rights, and setuid gives
        // those up for good, so it comes last.
        if (chown(folder.c_str(), kNobody, kNobody) != 0 || setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 ||
            setuid(kNobody) != 0) {
            return "cannot become an ordinary user";
        }
        // A parent directory may shut the new user out, and the test would then meet an
        // unreachable folder instead of a read-only one.
        if (access(folder.c_str(), R_OK | X_OK) != 0) {
            return "an ordinary user cannot reach " + folder.string() + " (is TMPDIR private?)";
        }
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Extra capabilities or an unusual file system can override permission bits, so the effect is
    // tested and not assumed.
    return access(folder.c_str(), W_OK) == 0 ? "the folder is still writable" : "";
}

// There is no O_CREAT because the /proc files it is used on already exist. The text goes out in
// one call because the kernel accepts an ID map only as a single write.
bool WriteFile(const char* path, const std::string& text)
{
    const int fd = open(path, O_WRONLY);
    const bool written = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) {
        close(fd);
    }
    return written;
}

// A read-only bind of the folder onto itself in a mount namespace of this child; an ordinary user
// gets there through a user namespace where the system allows one.
std::string MakeReadOnlyByMount(const fs::path& folder)
{
    if (unshare(CLONE_NEWNS) != 0) {
        // The IDs are read before unshare, because in a new user namespace they show as the
        // overflow ID until a map is written.
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return std::string("no mount namespace here: ") + std::strerror(errno);
        }
        // The kernel refuses an unprivileged process's gid_map until setgroups is denied, so this
        // line has to come first.
        WriteFile("/proc/self/setgroups", "deny");
        // For user 1000 the text is "0 1000 1": ID 0 inside stands for ID 1000 outside, for a
        // range of one ID.
        if (!WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return "cannot map this user into a user namespace";
        }
    }
    // Making the tree private first keeps the bind from spreading to the system's other
    // namespaces. The read-only flag needs a remount of its own, since the call that creates a
    // bind ignores it.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        return std::string("cannot bind the folder read-only: ") + std::strerror(errno);
    }
    return "";
}

class ReadOnlyFolder : public testing::TestWithParam<ReadOnlyBy> {};

TEST_P(ReadOnlyFolder, TheRunPlaysOnWithStoredProgressAndItsOwnWritesInMemory)
{
    const TempFolder folder;
    StoreEarlierProgress(folder.Path());
    const std::vector<fs::path> filesBefore{fs::directory_iterator(folder.Path()), fs::directory_iterator()};

    const Report report = RunInChild([&] {
        Report result;
        const std::string unavailable = GetParam() == ReadOnlyBy::Permissions ? MakeReadOnlyByPermissions(folder.Path())
                                                                              : MakeReadOnlyByMount(folder.Path());
        if (!unavailable.empty()) {
            return Report{{"skip", unavailable}};
        }
        CapturingLogSink sink;
        const ScopedLogSink scope(sink);
        auto store = PreferenceStore::Open(folder.Path());
        result["persistent"] = store->IsPersistent() ? "yes" : "no";
        result["storedBank"] = std::to_string(store->GetInt("appBANK"));
        result["storedUser"] = store->GetString("appUser");
        WriteAndReadBack(*store, result);
        AddLog(result, sink);
        return result;
    });
    if (report.count("skip") != 0) {
        GTEST_SKIP() << report.at("skip");
    }
    ASSERT_EQ(report.count("crashed"), 0u) << report.at("crashed");
    EXPECT_EQ(report.at("persistent"), "yes");
    EXPECT_EQ(report.at("storedBank"), "100");
    EXPECT_EQ(report.at("storedUser"), "Ann");
    ExpectTheRunSawItsOwnWrites(report);
    ASSERT_EQ(report.at("errors"), "1") << "one line for the store, not one per write";
    EXPECT_NE(report.at("error0").find((folder.Path() / "prefs.db").string()), std::string::npos)
        << report.at("error0");

    // Changed permission bits are stored with the files and outlive the child, unlike its mount.
    // They are given back so that the store can be opened normally below.
    fs::permissions(folder.Path(), fs::perms::owner_all, fs::perm_options::add);
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    }
    // This list is taken before the store is reopened, so it shows just what the child's run left
    // behind.
    const std::vector<fs::path> filesAfter{fs::directory_iterator(folder.Path()), fs::directory_iterator()};
    EXPECT_EQ(filesAfter.size(), filesBefore.size());
    ExpectOnlyEarlierProgress(folder.Path());
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadOnlyFolder, testing::Values(ReadOnlyBy::Permissions, ReadOnlyBy::Mount),
                         [](const testing::TestParamInfo<ReadOnlyBy>& param) {
                             return param.param == ReadOnlyBy::Permissions ? "Permissions" : "Mount";
                         });

} // namespace
} // namespace zv
