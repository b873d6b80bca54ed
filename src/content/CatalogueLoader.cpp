/*
 * Reads the gun catalogue from a JSON file into records, kept in file order. Each gun's fields are
 * read through a JsonReader, then its price and code are checked before the record is stored.
 * Records keep the addresses of the templates they name, so those templates have to outlive the
 * catalogue.
 */
#include "content/CatalogueLoader.h"

#include "content/JsonReader.h"
#include "game/ProgressKeys.h"

#include <set>

namespace zv {

GunListScriptable CatalogueLoader::Load(const std::filesystem::path& file, const TemplateRegistry& templates)
{
    const nlohmann::json json = JsonReader::ParseFile(file);
    const JsonReader root(json, file.string(), "");
    GunListScriptable catalogue;
    std::set<std::string, std::less<>> codes;
    for (const JsonReader& gun : root.Objects("guns", 2)) {
        GunScriptable record;
        record.gunName = gun.NonEmptyText("gunName");
        record.gunCountry = gun.Text("gunCountry");
        record.originFlag = gun.Text("originFlag");
        record.gunType = gun.Text("gunType");
        record.gunCode = gun.NonEmptyText("gunCode");
        record.gunPrice = gun.Int("gunPrice");
        record.bulletFireRate = gun.Float("bulletFireRate");
        record.shootingRange = gun.Float("shootingRange");
        record.bulletCount = gun.Int("bulletCount");
        record.menuGan = &gun.TemplateNamed("menuGan", templates);
        record.gameGun = &gun.TemplateNamed("gameGun", templates);
        if (record.gunPrice < 0) {
            gun.Fail("gunPrice", "a price of 0 or more coins");
        }
        if (ProgressKeys::IsFixedSuffix(record.gunCode)) {
            gun.Fail("gunCode", "a code other than the reserved preference names (it is '" + record.gunCode + "')");
        }
        // The insert both tests and records the code. Comparison is exact, so codes that differ
        // only in case count as different.
        if (!codes.insert(record.gunCode).second) {
            gun.Fail("gunCode", "a code no other gun has ('" + record.gunCode + "' is used twice)");
        }
        // Moved last, because the checks above still read the record's code.
        catalogue.guns.push_back(std::move(record));
    }
    return catalogue;
}

} // namespace zv
