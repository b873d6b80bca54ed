#pragma once

#include "platform/core/Ref.h"
#include "platform/services/purchases/PurchaseStore.h"
#include "platform/services/simulated/SimulatedAdTimer.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class Engine;
class PreferenceStore;
class SceneObject;
class Text;

// The desktop's application store. A purchase shows a confirmation panel with the product and its
// price, BUY and CANCEL; the answer arrives after the delays below, from a worker thread through
// the engine's main-thread queue. Whether a confirmed purchase fails is drawn from `failureRate`
// with a generator of its own, so a run repeats from its seed. No money is taken.
// What a real store keeps on its servers - the completed purchases not yet consumed - is kept in
// the preference store under keys of its own, written before a completion is answered.
// Settings are read on the main thread when a call is made; change them between calls.
class SimulatedPurchaseStore final : public PurchaseStore, public Lifetime {
public:
    static constexpr int kCanvasSortOrder = 1001;
    static constexpr std::string_view kUnconsumedKey = "SimulatedStore.Unconsumed";
    static constexpr std::string_view kSerialKey = "SimulatedStore.Serial";

    SimulatedPurchaseStore(Engine& engine, PreferenceStore& record, std::uint64_t seed,
                           std::vector<StoreProduct> products = CoinPacks());
    ~SimulatedPurchaseStore() override;
    SimulatedPurchaseStore(const SimulatedPurchaseStore&) = delete;
    SimulatedPurchaseStore& operator=(const SimulatedPurchaseStore&) = delete;

    // The game's three coin packs at test prices.
    static std::vector<StoreProduct> CoinPacks();

    int queryDelayMs = 300;
    // From BUY or CANCEL to the answer.
    int answerDelayMs = 600;
    // Share of confirmed purchases that fail; 0..1.
    float failureRate = 0.1f;

    void QueryProducts(std::vector<std::string> productIds, ProductsCallback onAnswer) override;
    void Purchase(std::string_view productId, PurchaseCallback onAnswer) override;
    std::vector<CompletedPurchase> Unconsumed() const override;
    void Consume(std::string_view purchaseId) override;

    bool PanelShown() const { return asked_.has_value(); }
    // What the panel's BUY and CANCEL do.
    void Confirm();
    void Cancel();
    // Answers not yet raised.
    std::size_t PendingAnswers() const { return timer_.Pending(); }

private:
    struct Asked {
        StoreProduct product;
        PurchaseCallback onAnswer;
    };

    const StoreProduct* Find(std::string_view productId) const;
    // The purchase the panel asks about, with the panel closed; none when no panel is up.
    std::optional<Asked> TakeAsked();
    // Hands `result` to the main thread after `delayMs`; a completion is recorded there first.
    // `endsPurchase` is false for a refusal, which leaves the purchase under way alone.
    void AnswerLater(int delayMs, PurchaseCallback onAnswer, PurchaseResult result, bool endsPurchase);
    void Answer(const PurchaseCallback& onAnswer, PurchaseResult result, bool endsPurchase);
    CompletedPurchase Record(const std::string& productId);
    void WriteUnconsumed(const std::vector<CompletedPurchase>& purchases, std::optional<std::int32_t> serial);
    void ShowPanel(const StoreProduct& product);
    SceneObject& Panel();

    Engine& engine_;
    PreferenceStore& record_;
    std::mt19937_64 random_;
    std::vector<StoreProduct> products_;
    std::optional<Asked> asked_;
    bool answering_ = false;
    Ref<SceneObject> layer_;
    Ref<SceneObject> panel_;
    Ref<Text> productText_;
    Ref<Text> priceText_;
    // Last, so that its worker stops before anything it may touch goes.
    SimulatedAdTimer timer_;
};

} // namespace zv
