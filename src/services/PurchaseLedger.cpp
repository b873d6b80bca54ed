/*
 * Turns completed store purchases into coins, keeping its record as text with one purchase id per
 * line. Settle walks the store's unconsumed purchases, lets Credit write the balance and the
 * record together, and consumes a purchase only once it is on record. That order lets an
 * interrupted run be finished by calling Settle again.
 */
#include "services/PurchaseLedger.h"

#include "game/SaturatingSum.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include <algorithm>
#include <sstream>

namespace zv {

namespace {

// Ends each item with a newline, the form that Credited splits again; an id must therefore not
// contain a newline itself.
std::string Lines(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) {
        text += item + '\n';
    }
    return text;
}

} // namespace

std::optional<std::int32_t> PurchaseLedger::CoinsFor(std::string_view productId)
{
    for (const CoinPack& pack : kCoinPacks) {
        if (pack.productId == productId) {
            return pack.coins;
        }
    }
    return std::nullopt;
}

std::vector<std::string> PurchaseLedger::ProductIds()
{
    std::vector<std::string> ids;
    for (const CoinPack& pack : kCoinPacks) {
        ids.emplace_back(pack.productId);
    }
    return ids;
}

// The store is held by reference and must outlive the ledger, while both keys are copied.
PurchaseLedger::PurchaseLedger(PreferenceStore& prefs, const ProgressKeys& keys)
    : prefs_(prefs), bankKey_(keys.bank), creditedKey_(ProgressKeys::Key(keys.identifier, kCreditedSuffix))
{
}

std::vector<std::string> PurchaseLedger::Credited() const
{
    std::vector<std::string> credited;
    std::istringstream lines(prefs_.GetString(creditedKey_));
    for (std::string line; std::getline(lines, line);) {
        // Blank lines are dropped, so an empty record yields an empty list.
        if (!line.empty()) {
            credited.push_back(line);
        }
    }
    return credited;
}

bool PurchaseLedger::IsCredited(std::string_view purchaseId) const
{
    const std::vector<std::string> credited = Credited();
    return std::find(credited.begin(), credited.end(), purchaseId) != credited.end();
}

// Both refusals return before anything is written, so a false result leaves balance and record as
// they were.
bool PurchaseLedger::Credit(const CompletedPurchase& purchase)
{
    const std::optional<std::int32_t> coins = CoinsFor(purchase.productId);
    if (!coins) {
        Log::Error("purchase " + purchase.purchaseId + " is of '" + purchase.productId +
                   "', which is no coin pack of this game; it is left with the store");
        return false;
    }
    std::vector<std::string> credited = Credited();
    if (std::find(credited.begin(), credited.end(), purchase.purchaseId) != credited.end()) {
        return false;
    }
    credited.push_back(purchase.purchaseId);
    const std::int32_t balance = SaturatingSum(prefs_.GetInt(bankKey_), *coins);
    prefs_.SetTogether({{bankKey_, balance}, {creditedKey_, Lines(credited)}});
    return true;
}

int PurchaseLedger::Settle(PurchaseStore& store)
{
    int creditedNow = 0;
    for (const CompletedPurchase& purchase : store.Unconsumed()) {
        creditedNow += Credit(purchase) ? 1 : 0;
        // A purchase that is no coin pack stays with the store; nothing was delivered for it.
        if (IsCredited(purchase.purchaseId)) {
            store.Consume(purchase.purchaseId);
        }
    }
    return creditedNow;
}

} // namespace zv
