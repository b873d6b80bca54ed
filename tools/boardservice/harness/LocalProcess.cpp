/*
 * Runs a program as a child and reads its standard output through a pipe. The constructor forks
 * and execs, NextLine cuts the pipe's bytes into lines, and Stop or HasExited collects the exit
 * status. Both set pid_ back to -1 then, so a number the system may reuse is not signalled or
 * waited for again.
 */
#include "boardservice/harness/LocalProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zv::harness {

// "0,2" gives a set of cores 0 and 2. The mask survives exec, so the child can call this on itself
// before it becomes the program.
void PinToCpus(const std::string& cpus)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::stringstream list(cpus);
    std::string cpu;
    while (std::getline(list, cpu, ',')) {
        CPU_SET(std::atoi(cpu.c_str()), &set);
    }
    sched_setaffinity(0, sizeof set, &set);
}

namespace {

std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        variables.emplace_back(*variable);
    }
    // Changes apply in order, so the last one for a name wins. Matching includes the "=", so
    // taking away "PATH" leaves "PATHEXT=x" alone.
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        std::erase_if(variables, [&](const std::string& variable) { return variable.rfind(name + "=", 0) == 0; });
        if (change.find('=') != std::string::npos) {
            variables.push_back(change);
        }
    }
    return variables;
}

} // namespace

LocalProcess::LocalProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& cpus, const std::vector<std::string>& environment)
{
    int pipeEnds[2] = {-1, -1};
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return;
    }
    // argv points into these strings, so the vector must not change once the pointers are taken.
    // All of it is built before fork, which leaves the child little to do before exec.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables = ChangedEnvironment(environment);
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // The copy made by dup2 lacks the close-on-exec flag, so standard output stays open in the
        // program while both original pipe ends close.
        dup2(pipeEnds[1], STDOUT_FILENO);
        if (!cpus.empty()) {
            PinToCpus(cpus);
        }
        execvpe(argv[0], argv.data(), envp.data());
        // Reached only when exec failed; _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    // Without this the parent would itself hold the pipe open for writing, and read would not
    // report the end of output after the child is gone.
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
}

LocalProcess::~LocalProcess()
{
    if (pid_ > 0) {
        Stop(SIGKILL);
    }
    if (output_ >= 0) {
        close(output_);
    }
}

std::string LocalProcess::NextLine(int timeoutMs)
{
    pollfd ready{output_, POLLIN, 0};
    for (;;) {
        const std::size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            // What follows the newline stays for the next call, as one read can bring several
            // lines.
            buffered_.erase(0, end + 1);
            return line;
        }
        char chunk[512];
        if (output_ < 0 || poll(&ready, 1, timeoutMs) <= 0) {
            return {};
        }
        const ssize_t count = read(output_, chunk, sizeof chunk);
        if (count <= 0) {
            return {};
        }
        buffered_.append(chunk, static_cast<std::size_t>(count));
    }
}

int LocalProcess::Stop(int signal)
{
    if (pid_ <= 0) {
        return -1;
    }
    if (signal != 0) {
        kill(pid_, signal);
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool LocalProcess::HasExited()
{
    if (pid_ <= 0) {
        return true;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) {
        return false;
    }
    pid_ = -1;
    return true;
}

long LocalProcess::MemoryKb(const std::string& field) const
{
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            // atol skips the blanks after the colon and stops at the unit: "VmRSS:   1234 kB"
            // gives 1234.
            return std::atol(line.c_str() + field.size() + 1);
        }
    }
    return -1;
}

int FreeLoopbackPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    // Port 0 in the zeroed address lets the system choose; getsockname then tells which port it
    // was.
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(probe);
    return port;
}

} // namespace zv::harness
