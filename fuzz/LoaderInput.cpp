/*
 * Gives the loader fuzzers what they share: a file that lives in memory, a fixed template
 * registry, and the means to compare loaded numbers with the input. A fuzzer first puts its bytes
 * into a MemoryFile and loads from the returned path, then parses the same bytes itself and checks
 * fields with LoadedAsWritten. Failures of the memory file abort the process, since no input could
 * be judged without it.
 */
#include "LoaderInput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zv::fuzz {

MemoryFile::MemoryFile()
    : fd_(memfd_create("zorvane-fuzz-input", 0))
{
    if (fd_ < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() { close(fd_); }

const std::filesystem::path& MemoryFile::Hold(const std::uint8_t* data, std::size_t size)
{
    const auto length = static_cast<off_t>(size);
    // Emptied first, or a 10-byte input after a 50-byte one would keep 40 old bytes at its end. A
    // partial write aborts too.
    if (ftruncate(fd_, 0) != 0 || pwrite(fd_, data, size, 0) != static_cast<ssize_t>(length)) {
        std::perror("writing the fuzz input to its memory file");
        std::abort();
    }
    return path_;
}

const TemplateRegistry& Templates()
{
    // Built once, so template addresses stay the same across runs and can be compared.
    static const TemplateRegistry registry = [] {
        TemplateRegistry names;
        for (const char* name : {"Monster.Ghoul", "Monster.Brute", "Item.Purse", "Item.Letter", "Item.Key", "Item.Book",
                                 "Item.Grave", "Item.Collectible", "Item.FirstAid", "Tool.Torch", "Tool.Battery",
                                 "Combat.OilBarrel", "Combat.Target", "Combat.TargetMetal", "Combat.MovingTarget",
                                 "Menu.Warden", "Menu.Hound", "Menu.Saw", "Menu.Lance", "Gun.Warden", "Gun.Hound",
                                 "Gun.Saw", "Gun.Lance"}) {
            names.Register(name, nullptr);
        }
        return names;
    }();
    return registry;
}

nlohmann::json ParsedInput(const std::uint8_t* data, std::size_t size)
{
    // The last argument turns exceptions off; bad input comes back as a discarded value.
    nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    return json.is_discarded() ? nlohmann::json() : json;
}

bool LoadedAsWritten(const nlohmann::json& node, std::string_view field, std::int64_t loaded, std::int64_t fallback)
{
    const auto it = node.find(std::string(field));
    if (it == node.end()) {
        return loaded == fallback;
    }
    // The parser stores non-negative whole numbers as unsigned. Without the sign test,
    // 18446744073709551615 in the file would match a loaded -1.
    if (it->is_number_unsigned()) {
        return loaded >= 0 && static_cast<std::uint64_t>(loaded) == it->get<std::uint64_t>();
    }
    // A fraction or a text never matches, not even 5.0 for a loaded 5.
    return it->is_number_integer() && it->get<std::int64_t>() == loaded;
}

} // namespace zv::fuzz
