/*
 * Plays the store with no threads of its own. Product queries are answered straight away, while
 * purchases queue up until the test completes, cancels or fails the oldest one, which all ends in
 * AnswerNext. Answers are posted to the main-thread queue instead of being called directly.
 */
#include "doubles/ScriptedPurchaseStore.h"

#include "platform/core/MainThreadQueue.h"

#include <algorithm>

namespace zv {

ScriptedPurchaseStore::ScriptedPurchaseStore(MainThreadQueue& mainThread, std::vector<StoreProduct> sold)
    : products(std::move(sold)), mainThread_(mainThread)
{
}

void ScriptedPurchaseStore::QueryProducts(std::vector<std::string> productIds, ProductsCallback onAnswer)
{
    std::vector<StoreProduct> sold;
    // The answer follows the order of the ids asked for; an unknown id is left out without an
    // error.
    for (const std::string& id : productIds) {
        const auto found = std::find_if(products.begin(), products.end(),
                                        [&id](const StoreProduct& product) { return product.id == id; });
        if (found != products.end()) {
            sold.push_back(*found);
        }
    }
    std::optional<std::string> error;
    if (!queryError.empty()) {
        // A failed query carries the error and an empty list, never a partial one.
        sold.clear();
        error = queryError;
    }
    mainThread_.Post([onAnswer = std::move(onAnswer), sold = std::move(sold), error = std::move(error)] {
        onAnswer(sold, error);
    });
}

void ScriptedPurchaseStore::Purchase(std::string_view productId, PurchaseCallback onAnswer)
{
    waiting_.push_back({std::string(productId), std::move(onAnswer)});
}

void ScriptedPurchaseStore::Consume(std::string_view purchaseId)
{
    // Counted even when no purchase has this id, so a test can see repeated calls.
    ++consumeCalls_;
    std::erase_if(unconsumed_, [purchaseId](const CompletedPurchase& each) { return each.purchaseId == purchaseId; });
}

std::vector<std::string> ScriptedPurchaseStore::Waiting() const
{
    std::vector<std::string> ids;
    for (const Asked& asked : waiting_) {
        ids.push_back(asked.productId);
    }
    return ids;
}

std::string ScriptedPurchaseStore::CompleteNext()
{
    // Keeps front() below from being called on an empty queue; the empty string tells the test
    // that nothing waited.
    if (waiting_.empty()) {
        return {};
    }
    // The serial grows before use, so the first completed purchase is "scripted-1" and the next
    // "scripted-2".
    PurchaseResult result{PurchaseOutcome::Completed,
                          {"scripted-" + std::to_string(++serial_), waiting_.front().productId}, {}};
    unconsumed_.push_back(result.purchase);
    // Passed as a copy, because the purchase id is still needed for the return value.
    AnswerNext(result);
    return result.purchase.purchaseId;
}

bool ScriptedPurchaseStore::CancelNext() { return AnswerNext({PurchaseOutcome::Cancelled, {}, {}}); }

bool ScriptedPurchaseStore::FailNext(std::string error)
{
    return AnswerNext({PurchaseOutcome::Failed, {}, std::move(error)});
}

void ScriptedPurchaseStore::AddUnconsumed(CompletedPurchase purchase) { unconsumed_.push_back(std::move(purchase)); }

bool ScriptedPurchaseStore::AnswerNext(PurchaseResult result)
{
    if (waiting_.empty()) {
        return false;
    }
    // Moved out before pop_front destroys the entry; the posted task then owns the callback and
    // the result.
    PurchaseCallback onAnswer = std::move(waiting_.front().onAnswer);
    waiting_.pop_front();
    mainThread_.Post([onAnswer = std::move(onAnswer), result = std::move(result)] { onAnswer(result); });
    return true;
}

} // namespace zv
