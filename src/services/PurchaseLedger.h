#pragma once

#include "game/ProgressKeys.h"
#include "platform/services/purchases/PurchaseStore.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class PreferenceStore;

// The game's side of a store purchase: which coin pack a product is, and which purchases have
// been credited. The record of credited purchases sits in the preference store beside the balance
// and changes in the same transaction, so a kill leaves both or neither, and a purchase the store
// still lists after a kill is credited exactly once.
class PurchaseLedger {
public:
    struct CoinPack {
        std::string_view productId;
        std::int32_t coins;
    };
    static constexpr std::array<CoinPack, 3> kCoinPacks = {
        {{"coins_500", 500}, {"coins_2000", 2000}, {"coins_5000", 5000}}};
    // Every purchase ever credited, a line each. Kept after the store consumes a purchase, so a
    // consumption that never reached the store cannot make it pay twice.
    static constexpr std::string_view kCreditedSuffix = ProgressKeys::kCreditedPurchases;

    static std::optional<std::int32_t> CoinsFor(std::string_view productId);
    static std::vector<std::string> ProductIds();

    PurchaseLedger(PreferenceStore& prefs, const ProgressKeys& keys);

    bool IsCredited(std::string_view purchaseId) const;
    // Adds the pack's coins to the balance, saturating, and notes the purchase as credited, in one
    // write; false when it was credited before or is no coin pack.
    bool Credit(const CompletedPurchase& purchase);
    // Credits what the store lists as completed and not yet consumed, then consumes it; returns
    // how many purchases were credited now.
    int Settle(PurchaseStore& store);

private:
    std::vector<std::string> Credited() const;

    PreferenceStore& prefs_;
    const std::string bankKey_;
    const std::string creditedKey_;
};

} // namespace zv
