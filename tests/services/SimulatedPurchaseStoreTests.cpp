/*
 * Drives the simulated store through its panel and its direct calls, and checks that a purchase
 * gets its answer and leaves the right record. Buy starts a purchase and keeps the answer in the
 * fixture; the test then ends it with a button click or Confirm and runs frames until the answer
 * arrives. Completed purchases stay listed by Unconsumed until Consume is called with their id.
 * Since Buy expects an empty answer, a test resets it before buying again.
 */
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/EngineSetup.h"
#include "platform/services/purchases/SimulatedPurchaseStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/FramesUntil.h"
#include "support/SceneSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

namespace zv {
namespace {

// The desktop's simulated store on a real engine, with delays short enough for a test.
class SimulatedStore : public testing::Test {
protected:
    SimulatedStore()
    {
        EngineSetup::AddStandardSystems(engine);
        prefs = &engine.AddSystem(PreferenceStore::OpenInMemory());
        // The preference system is added first because the store is built on a reference to it.
        store = &engine.AddSystem(std::make_unique<SimulatedPurchaseStore>(engine, *prefs, 7));
        store->queryDelayMs = 5;
        store->answerDelayMs = 5;
        store->failureRate = 0.0f;
        engine.RegisterScene(0, [](Engine& e) { e.CreateObject("Menu"); });
        engine.LoadSceneNow(0);
    }

    bool RunUntil(const std::function<bool()>& done) { return test::FramesUntil(engine, done); }

    // Starts a purchase of `product` and collects its one answer.
    void Buy(std::string_view product)
    {
        store->Purchase(product, [this](const PurchaseResult& result) {
            EXPECT_FALSE(answer.has_value()) << "a purchase is answered once";
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            // Recorded before the game hears of it.
            if (result.outcome == PurchaseOutcome::Completed) {
                const std::vector<CompletedPurchase> listed = store->Unconsumed();
                // A failed ASSERT leaves only this lambda, so answer stays empty and the waiting
                // test times out as well.
                ASSERT_FALSE(listed.empty());
                EXPECT_EQ(listed.back().purchaseId, result.purchase.purchaseId);
            }
            answer = result;
        });
    }

    const std::string& PanelText(std::string_view name)
    {
        // The search starts at the panel, so objects of the same name elsewhere are not picked up.
        // The text sits on the first child of the named object, and the returned reference is
        // valid only while that text component exists.
        SceneObject* panel = engine.FindObject("SimulatedPurchase");
        return test::FindBelow(panel->transform(), name)->transform().Child(0)->object().GetComponent<Text>()->text;
    }

    Engine engine;
    PreferenceStore* prefs = nullptr;
    SimulatedPurchaseStore* store = nullptr;
    std::optional<PurchaseResult> answer;
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(SimulatedStore, ListsTheProductsAskedForWithTheirPrices)
{
    std::vector<StoreProduct> listed;
    // The unknown product is left out without an error, and the rest come back in the order asked
    // for: coins_5000 before coins_500.
    store->QueryProducts({"coins_5000", "gems", "coins_500"},
                         [&](std::vector<StoreProduct> products, std::optional<std::string> error) {
                             EXPECT_FALSE(error);
                             listed = std::move(products);
                         });
    ASSERT_TRUE(RunUntil([&] { return !listed.empty(); }));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, "coins_5000");
    EXPECT_EQ(listed[0].price, "5.99 EUR");
    EXPECT_EQ(listed[1].id, "coins_500");
}

TEST_F(SimulatedStore, BuyOnThePanelCompletesAndRecordsTheDistinctPurchase)
{
    Buy("coins_2000");
    ASSERT_TRUE(store->PanelShown());
    EXPECT_EQ(PanelText("Product"), "2000 coins");
    EXPECT_EQ(PanelText("Price"), "2.99 EUR");
    test::FindBelow(engine.FindObject("SimulatedPurchase")->transform(), "Buy")->GetComponent<Button>()->Click();
    EXPECT_FALSE(store->PanelShown());
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->outcome, PurchaseOutcome::Completed);
    EXPECT_EQ(answer->purchase.productId, "coins_2000");
    // Copied, because the reset below destroys the answer it comes from.
    const std::string first = answer->purchase.purchaseId;

    answer.reset();
    Buy("coins_2000");
    store->Confirm();
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_NE(answer->purchase.purchaseId, first);
    ASSERT_EQ(store->Unconsumed().size(), 2u);
    // Two purchases of one product stand side by side under separate ids, so consuming one must
    // leave the other.
    store->Consume(first);
    ASSERT_EQ(store->Unconsumed().size(), 1u);
    EXPECT_EQ(store->Unconsumed()[0].purchaseId, answer->purchase.purchaseId);
}

TEST_F(SimulatedStore, CancelAndDeclinedPaymentsRecordNothing)
{
    Buy("coins_500");
    test::FindBelow(engine.FindObject("SimulatedPurchase")->transform(), "Cancel")->GetComponent<Button>()->Click();
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->outcome, PurchaseOutcome::Cancelled);

    answer.reset();
    // From here a payment is declined. The final check on the record covers both this purchase and
    // the cancelled one.
    store->failureRate = 1.0f;
    Buy("coins_500");
    store->Confirm();
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->outcome, PurchaseOutcome::Failed);
    EXPECT_EQ(answer->error, "the payment was declined");
    EXPECT_TRUE(store->Unconsumed().empty());
}

TEST_F(SimulatedStore, RefusesAnUnknownProductAndASecondPurchaseWhileOneIsOpen)
{
    Buy("gems");
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->outcome, PurchaseOutcome::Failed);
    EXPECT_FALSE(store->PanelShown());

    answer.reset();
    Buy("coins_500");
    std::optional<PurchaseResult> second;
    // Uses its own callback: through Buy, the refusal would be stored as the first purchase's
    // answer.
    store->Purchase("coins_2000", [&](const PurchaseResult& result) { second = result; });
    ASSERT_TRUE(RunUntil([&] { return second.has_value(); }));
    EXPECT_EQ(second->outcome, PurchaseOutcome::Failed);
    EXPECT_EQ(second->error, "another purchase is still in progress");
    EXPECT_TRUE(store->PanelShown()) << "the first purchase goes on";
    store->Confirm();
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->outcome, PurchaseOutcome::Completed);
    EXPECT_EQ(answer->purchase.productId, "coins_500");
}

TEST_F(SimulatedStore, FailuresRepeatFromTheSeed)
{
    const auto outcomes = [](std::uint64_t seed) {
        // Each run has its own engine, store and record, so no draws or purchases carry over from
        // the run before.
        Engine other;
        EngineSetup::AddStandardSystems(other);
        PreferenceStore& record = other.AddSystem(PreferenceStore::OpenInMemory());
        SimulatedPurchaseStore& seeded = other.AddSystem(std::make_unique<SimulatedPurchaseStore>(other, record, seed));
        seeded.answerDelayMs = 0;
        seeded.failureRate = 0.5f;
        std::vector<PurchaseOutcome> seen;
        for (int i = 0; i < 12; ++i) {
            bool answered = false;
            seeded.Purchase("coins_500", [&](const PurchaseResult& result) {
                seen.push_back(result.outcome);
                answered = true;
            });
            // A purchase is confirmed and answered before the next begins, since a second one
            // would be refused while the first is open and would add a Failed that no draw
            // produced.
            seeded.Confirm();
            test::FramesUntil(other, [&] { return answered; });
        }
        return seen;
    };
    const std::vector<PurchaseOutcome> first = outcomes(11);
    EXPECT_EQ(first, outcomes(11));
    // Both outcomes must appear; a store with one fixed outcome would repeat itself too and pass
    // the comparison.
    EXPECT_NE(std::count(first.begin(), first.end(), PurchaseOutcome::Failed), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), PurchaseOutcome::Completed), 0);
}

} // namespace
} // namespace zv
