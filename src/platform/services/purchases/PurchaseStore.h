#pragma once

#include "platform/core/EngineSystem.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// A product the store sells, with its price in the store's own words ("0.99 EUR").
struct StoreProduct {
    std::string id;
    std::string title;
    std::string price;
};

// A purchase the player has paid for. Its id is the store's and never repeats.
struct CompletedPurchase {
    std::string purchaseId;
    std::string productId;
};

enum class PurchaseOutcome { Completed, Cancelled, Failed };

struct PurchaseResult {
    PurchaseOutcome outcome = PurchaseOutcome::Failed;
    CompletedPurchase purchase;  // set when completed
    std::string error;           // set when failed: one line for the player
};

// The application store as the game sees it. Added to the engine as a system and found with
// engine.FindSystem<PurchaseStore>(). Calls are made on the main thread, and every answer runs on
// the main thread, posted to the engine's main-thread queue.
//
// A completed purchase stays in the store's list of unconsumed purchases, recorded before the
// answer is given, until the game consumes it: a game that credits the purchase and then consumes
// it loses nothing to a kill in between, as long as it checks its own record of what it credited.
class PurchaseStore : public EngineSystem {
public:
    using ProductsCallback = std::function<void(std::vector<StoreProduct> products, std::optional<std::string> error)>;
    using PurchaseCallback = std::function<void(const PurchaseResult& result)>;

    // Answers with the products of `productIds` that the store sells, in the order asked.
    virtual void QueryProducts(std::vector<std::string> productIds, ProductsCallback onAnswer) = 0;
    // Asks the player to confirm and pay; answers once, completed, cancelled or failed.
    virtual void Purchase(std::string_view productId, PurchaseCallback onAnswer) = 0;
    // Completed purchases not consumed yet, oldest first.
    virtual std::vector<CompletedPurchase> Unconsumed() const = 0;
    // The game has delivered this purchase; the store forgets it.
    virtual void Consume(std::string_view purchaseId) = 0;
};

} // namespace zv
