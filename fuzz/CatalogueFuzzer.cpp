// Any gun catalogue either loads into one that keeps the loader's promises or is refused with a DataError.
#include "LoaderInput.h"
#include "Require.h"

#include "content/CatalogueLoader.h"
#include "content/DataError.h"
#include "game/ProgressKeys.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace {

// The null test comes first because the lookup reads `source->name`. Comparing addresses and not
// only names means that a copy of a template, or one from another registry, does not count as
// registered.
bool Registered(const zv::Template* source)
{
    return source != nullptr && zv::fuzz::Templates().Find(source->name) == source;
}

// Pairs each loaded gun with the entry at the same index of the file's `guns`, so it also holds
// the loader to the file's order.
void CheckCatalogue(const zv::GunListScriptable& catalogue, const nlohmann::json& file)
{
    using zv::fuzz::LoadedAsWritten;
    using zv::fuzz::Require;
    Require(catalogue.guns.size() >= 2, "at least two guns");
    std::set<std::string> codes;
    for (std::size_t i = 0; i < catalogue.guns.size(); ++i) {
        const zv::GunScriptable& gun = catalogue.guns[i];
        const nlohmann::json& written = file["guns"][i];
        // A missing price would have to load as -1 to pass here, and the check for 0 or more below
        // then rejects it.
        Require(LoadedAsWritten(written, "gunPrice", gun.gunPrice, -1) &&
                    LoadedAsWritten(written, "bulletCount", gun.bulletCount, -1),
                "price and bullet count as the file writes them");
        Require(!gun.gunName.empty() && !gun.gunCode.empty(), "a gun has a name and a code");
        Require(!zv::ProgressKeys::IsFixedSuffix(gun.gunCode), "no gun code is a reserved preference name");
        Require(codes.insert(gun.gunCode).second, "gun codes are unique");
        Require(gun.gunPrice >= 0, "a price of 0 or more");
        Require(std::isfinite(gun.bulletFireRate) && std::isfinite(gun.shootingRange), "finite fire rate and range");
        Require(Registered(gun.menuGan) && Registered(gun.gameGun), "both models are templates");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Static, so that one memory file serves every run of the process and is overwritten by each.
    static zv::fuzz::MemoryFile file;
    const auto& path = file.Hold(data, size);
    try {
        const zv::GunListScriptable catalogue = zv::CatalogueLoader::Load(path, zv::fuzz::Templates());
        // Parsed again only once Load has accepted the input, since CheckCatalogue indexes `guns`
        // without testing that it exists.
        CheckCatalogue(catalogue, zv::fuzz::ParsedInput(data, size));
    } catch (const zv::DataError&) {
        // The expected refusal; anything else escapes and is a finding.
    }
    return 0;
}
