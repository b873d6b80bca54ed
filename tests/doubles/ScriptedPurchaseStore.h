#pragma once

#include "platform/services/purchases/PurchaseStore.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace zv {

class MainThreadQueue;

// Test double of the application store: it sells `products`, records what the game asked for and
// answers a purchase only when the test says so. Every answer is posted to the main-thread queue,
// so it reaches the game at the next frame, as a real store's would. Unconsumed purchases are
// kept in memory; a completion is listed before it is answered.
class ScriptedPurchaseStore final : public PurchaseStore {
public:
    explicit ScriptedPurchaseStore(MainThreadQueue& mainThread, std::vector<StoreProduct> products = {});

    std::vector<StoreProduct> products;
    // When set, a product query fails with this error.
    std::string queryError;

    void QueryProducts(std::vector<std::string> productIds, ProductsCallback onAnswer) override;
    void Purchase(std::string_view productId, PurchaseCallback onAnswer) override;
    std::vector<CompletedPurchase> Unconsumed() const override { return unconsumed_; }
    void Consume(std::string_view purchaseId) override;

    // Product ids of the purchases asked for and not answered yet, oldest first.
    std::vector<std::string> Waiting() const;
    // Answers the oldest waiting purchase; false when none waits. Completing returns its id.
    std::string CompleteNext();
    bool CancelNext();
    bool FailNext(std::string error);
    // A purchase the store lists as completed and unconsumed, as one left by an earlier run.
    void AddUnconsumed(CompletedPurchase purchase);
    int ConsumeCalls() const { return consumeCalls_; }

private:
    struct Asked {
        std::string productId;
        PurchaseCallback onAnswer;
    };

    bool AnswerNext(PurchaseResult result);

    MainThreadQueue& mainThread_;
    std::deque<Asked> waiting_;
    std::vector<CompletedPurchase> unconsumed_;
    int serial_ = 0;
    int consumeCalls_ = 0;
};

} // namespace zv
