/*
 * Follows coin packs from the store's answer to the player's balance, including runs that end
 * halfway. A completed purchase is credited and recorded first and consumed second; whatever
 * remains unconsumed is taken up at the next menu start, and the record keeps it from being paid
 * twice. The first tests use a scripted store within one process. The last ones put a simulated
 * store over preferences on disk, kill a child process at a chosen step and start the menu again
 * from the same folder.
 */
#include "MenuWorld.h"

#include "content/Soundtrack.h"
#include "doubles/ScriptedPurchaseStore.h"
#include "faults/TempFolder.h"
#include "platform/services/purchases/SimulatedPurchaseStore.h"
#include "services/PurchaseLedger.h"
#include "support/FramesUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

namespace zv::test {
namespace {

// The order matters: index 0, 1 and 2 here match packPrices and packButtons in the menu, so the
// 2000 pack is always index 1.
const std::vector<StoreProduct> kSold = {{"coins_500", "500 coins", "0.99 EUR"},
                                         {"coins_2000", "2000 coins", "2.99 EUR"},
                                         {"coins_5000", "5000 coins", "5.99 EUR"}};

// The menu over a scripted store selling the three packs.
class ShopWorld {
public:
    explicit ShopWorld(std::int32_t bank = 0)
    {
        // Added before the menu starts, which is when it asks for prices and for purchases left
        // over. A test can still alter the store between construction and Start.
        store = &world.engine.AddSystem(std::make_unique<ScriptedPurchaseStore>(world.engine.mainThread(), kSold));
        world.SetInt("BANK", bank);
    }

    void Start()
    {
        world.Start();
        world.Frames(1);  // the price list arrives
    }

    void TapOffer(std::string_view name)
    {
        world.ButtonNamed("ShopButton").Click();
        world.ButtonNamed(name).Click();
    }

    MenuWorld world;
    ScriptedPurchaseStore* store = nullptr;
};

TEST(Shop, ShowsEachPacksPriceFromTheStore)
{
    ShopWorld shop;
    shop.store->products.pop_back();  // the store does not sell the largest pack
    shop.Start();
    const MenuManager& menu = shop.world.Menu();
    EXPECT_EQ(menu.packPrices[0]->text, "0.99 EUR");
    EXPECT_EQ(menu.packPrices[1]->text, "2.99 EUR");
    EXPECT_EQ(menu.packPrices[2]->text, "unavailable");
    EXPECT_TRUE(menu.packButtons[1]->interactable);
    EXPECT_FALSE(menu.packButtons[2]->interactable);
}

TEST(Shop, AFailedPriceListSaysSoAndOffersNothing)
{
    ShopWorld shop;
    shop.store->queryError = "no connection";
    shop.Start();
    const MenuManager& menu = shop.world.Menu();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(menu.packPrices[i]->text, "unavailable");
        EXPECT_FALSE(menu.packButtons[i]->interactable);
    }
    EXPECT_EQ(menu.shopStatus->text, "The store is unavailable: no connection");
}

TEST(Shop, OnlyACompletedPurchaseCreditsItsPackOnce)
{
    struct Case {
        const char* name;
        std::function<void(ScriptedPurchaseStore&)> answer;
        std::int32_t bank;
        std::string status;
    };
    const Case cases[] = {
        {"completed", [](ScriptedPurchaseStore& store) { store.CompleteNext(); }, 2100, "+2000 coins added"},
        {"cancelled", [](ScriptedPurchaseStore& store) { store.CancelNext(); }, 100, "Purchase cancelled"},
        {"failed", [](ScriptedPurchaseStore& store) { store.FailNext("the card was declined"); }, 100,
         "Purchase failed: the card was declined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopWorld shop(100);
        shop.Start();
        shop.TapOffer("Offer2000");
        // The order stays open until the test answers it, which makes the state between tap and
        // answer visible.
        EXPECT_EQ(shop.store->Waiting(), std::vector<std::string>{"coins_2000"});
        EXPECT_EQ(shop.world.Int("BANK"), 100) << "nothing before the store answers";
        EXPECT_EQ(shop.world.Menu().shopStatus->text, "Waiting for the store...");

        c.answer(*shop.store);
        // The answer takes effect on the menu by the end of this frame, so the checks come after
        // it.
        shop.world.Frames(1);
        EXPECT_EQ(shop.world.Int("BANK"), c.bank);
        EXPECT_EQ(shop.world.Menu().BankAccount(), c.bank);
        EXPECT_EQ(shop.world.Menu().bankText->text, std::to_string(c.bank));
        EXPECT_EQ(shop.world.Menu().shopStatus->text, c.status);
        // Holds in all three cases: the completed purchase has been consumed after its credit, and
        // the other two never left one behind.
        EXPECT_TRUE(shop.store->Unconsumed().empty());

        shop.world.Start();  // the next start pays nothing more
        EXPECT_EQ(shop.world.Int("BANK"), c.bank);
    }
}

TEST(Shop, APurchaseLeftByAnEarlierRunIsCreditedAtStartAndACreditedOneOnlyConsumed)
{
    ShopWorld shop(10);
    // Built from the same identifier as the menu's keys, so this ledger and the menu share one
    // balance and one record of credited purchases.
    const ProgressKeys keys(shop.world.engine.app.identifier);
    PurchaseLedger ledger(*shop.world.prefs, keys);
    // This call itself adds the 500 to the 10 already there. At start the menu adds only the 5000
    // of earlier-2, which gives 5510.
    ASSERT_TRUE(ledger.Credit({"earlier-1", "coins_500"}));  // credited, then killed before consuming
    shop.store->AddUnconsumed({"earlier-1", "coins_500"});
    shop.store->AddUnconsumed({"earlier-2", "coins_5000"});  // paid, then killed before crediting
    shop.store->AddUnconsumed({"earlier-3", "gems_10"});     // no pack of ours: left with the store
    shop.Start();
    EXPECT_EQ(shop.world.Int("BANK"), 10 + 500 + 5000);
    EXPECT_EQ(shop.world.Menu().bankText->text, "5510");
    ASSERT_EQ(shop.store->Unconsumed().size(), 1u);
    EXPECT_EQ(shop.store->Unconsumed()[0].purchaseId, "earlier-3");
    // earlier-3 is still with the store at this start and again pays nothing.
    shop.world.Start();
    EXPECT_EQ(shop.world.Int("BANK"), 5510);
}

TEST(Shop, AnAnswerAfterTheMenuIsGoneIsCreditedByTheNextMenu)
{
    ShopWorld shop;
    shop.Start();
    shop.TapOffer("Offer500");
    // Scene 1 has no menu, so the completion below finds nobody to credit it; it waits with the
    // store until a menu starts.
    shop.world.engine.LoadSceneNow(1);
    shop.store->CompleteNext();
    shop.world.Frames(1);
    EXPECT_EQ(shop.world.Int("BANK"), 0);
    shop.world.Start();
    EXPECT_EQ(shop.world.Int("BANK"), 500);
    EXPECT_TRUE(shop.store->Unconsumed().empty());
}

TEST(Shop, ABalanceAtTheTopStaysThere)
{
    constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
    // 5000 more would pass the maximum by 4900, so the balance has to stop at kTop instead of
    // wrapping round.
    ShopWorld shop(kTop - 100);
    shop.Start();
    shop.TapOffer("Offer5000");
    shop.store->CompleteNext();
    shop.world.Frames(1);
    EXPECT_EQ(shop.world.Int("BANK"), kTop);
}

// The simulated store in front of the game, killing the process at a chosen point of a purchase.
class KillingStore final : public PurchaseStore {
public:
    // The two deadly points lie on either side of the credit: one before the game hears of the
    // completion, the other after the coins are stored but before the store is told.
    enum class KillAt { Never, AnswerToTheGame, Consume };

    KillingStore(Engine& engine, PreferenceStore& prefs, KillAt at) : inner_(engine, prefs, 1), at_(at)
    {
        // No delays and no random failures, so only the chosen kill point decides how a purchase
        // ends.
        inner_.queryDelayMs = 0;
        inner_.answerDelayMs = 0;
        inner_.failureRate = 0.0f;
    }

    void QueryProducts(std::vector<std::string> ids, ProductsCallback onAnswer) override
    {
        inner_.QueryProducts(std::move(ids), std::move(onAnswer));
    }
    void Purchase(std::string_view productId, PurchaseCallback onAnswer) override
    {
        // The callback is wrapped so that the kill falls between the store's record and the
        // game's. It holds `this`, so this object must outlive a pending answer.
        inner_.Purchase(productId, [this, onAnswer = std::move(onAnswer)](const PurchaseResult& result) {
            // The store has recorded the completion; the game has not seen it.
            Die(KillAt::AnswerToTheGame);
            onAnswer(result);
        });
    }
    std::vector<CompletedPurchase> Unconsumed() const override { return inner_.Unconsumed(); }
    void Consume(std::string_view purchaseId) override
    {
        Die(KillAt::Consume);  // credited, not consumed
        inner_.Consume(purchaseId);
    }

    SimulatedPurchaseStore& Inner() { return inner_; }

private:
    void Die(KillAt point) const
    {
        if (at_ == point) {
            // SIGKILL cannot be caught, so no destructor or exit handler runs and the next start
            // finds only what was already written out.
            raise(SIGKILL);
        }
    }

    SimulatedPurchaseStore inner_;
    KillAt at_;
};

// The world owns the engine and the engine owns the store, so `store` is valid only while `world`
// lives.
struct Start {
    std::unique_ptr<MenuWorld> world;
    KillingStore* store = nullptr;
};

Start StartMenu(const std::filesystem::path& dataDir, KillingStore::KillAt at)
{
    // Preferences are opened from the folder here, not kept in memory, so that progress passes
    // from one process to the next.
    Start started{std::make_unique<MenuWorld>(nullptr, PreferenceStore::Open(dataDir))};
    Engine& engine = started.world->engine;
    started.store = &engine.AddSystem(std::make_unique<KillingStore>(engine, *started.world->prefs, at));
    started.world->Start();
    return started;
}

// Buys the 2000 pack through the simulated store's panel in a child, which dies at `at`.
int BuyInChild(const std::filesystem::path& dataDir, KillingStore::KillAt at)
{
    // The menu's music is made on a thread of its own; a child forked while that thread runs copies
    // the locks it holds (the allocator's, the clip's) and waits on them for ever.
    Soundtrack::MenuMusic().wait();
    // Only the calling thread exists in the child. The child builds its own menu, and the parent
    // learns of the result through the folder and the exit status.
    const pid_t child = fork();
    if (child == 0) {
        Start menu = StartMenu(dataDir, at);
        MenuWorld& world = *menu.world;
        // The offer cannot be bought until the price list has arrived and made its button
        // interactable.
        FramesUntil(world.engine, [&] { return world.Menu().packButtons[1]->interactable; });
        world.ButtonNamed("ShopButton").Click();
        world.ButtonNamed("Offer2000").Click();
        menu.store->Inner().Confirm();
        FramesUntil(world.engine, [&] { return world.Int("BANK") == 2000; });
        // _exit skips the exit handlers and static destructors copied from the parent's test run.
        // Code 3 separates an uncredited purchase from success.
        _exit(world.Int("BANK") == 2000 ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The raw status is returned because the caller must tell a death by signal from a normal
    // exit.
    return status;
}

TEST(ShopKilled, APurchaseCompletedButNotCreditedIsCreditedOnceAtTheNextStart)
{
    struct Case {
        const char* name;
        KillingStore::KillAt at;
    };
    for (const Case c : {Case{"between completion and credit", KillingStore::KillAt::AnswerToTheGame},
                         Case{"between credit and consumption", KillingStore::KillAt::Consume},
                         Case{"not at all", KillingStore::KillAt::Never}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const int status = BuyInChild(folder.Path(), c.at);
        if (c.at == KillingStore::KillAt::Never) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        } else {
            // A child that exited normally would mean the kill point was never reached, and the
            // rest would prove nothing about it.
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        }
        // The first start settles what the child left: it credits 2000, only consumes, or finds
        // nothing to do. The second shows that no further payment follows.
        for (int start = 0; start < 2; ++start) {
            // Declared inside the loop so that this menu and its preferences are closed before the
            // next round opens the same folder.
            Start menu = StartMenu(folder.Path(), KillingStore::KillAt::Never);
            EXPECT_EQ(menu.world->Int("BANK"), 2000) << "start " << start;
            EXPECT_EQ(menu.world->Menu().bankText->text, "2000");
            EXPECT_TRUE(menu.store->Unconsumed().empty());
        }
    }
}

} // namespace
} // namespace zv::test
