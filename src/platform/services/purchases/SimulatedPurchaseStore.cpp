/*
 * Acts out a store purchase from the price query to the consumed record. Purchase keeps the
 * request in asked_ and raises the panel; Confirm or Cancel takes it out through TakeAsked, which
 * sets answering_, and hands a result to AnswerLater. The timer's worker only posts to the
 * engine's main-thread queue, so Answer, the record and the game's callback stay on the main
 * thread. Between them asked_ and answering_ allow one purchase at a time. Posted answers hold a
 * Ref to the store and are dropped when it no longer yields one.
 */
#include "platform/services/purchases/SimulatedPurchaseStore.h"

#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"

#include <algorithm>
#include <chrono>
#include <sstream>

namespace zv {

namespace {

constexpr Rgba kDimColor{0.0f, 0.0f, 0.0f, 0.7f};
constexpr Rgba kCardColor{0.93f, 0.93f, 0.95f, 1.0f};
constexpr Rgba kBuyColor{0.16f, 0.55f, 0.27f, 1.0f};
constexpr Rgba kCancelColor{0.75f, 0.75f, 0.78f, 1.0f};
constexpr Rgba kInkColor{0.05f, 0.05f, 0.05f, 1.0f};

// A negative setting counts as no delay: -50 gives 0 ms.
std::chrono::milliseconds Delay(int milliseconds) { return std::chrono::milliseconds(std::max(milliseconds, 0)); }

// One purchase a line: its id, a blank, its product id.
std::vector<CompletedPurchase> ParseUnconsumed(const std::string& text)
{
    std::vector<CompletedPurchase> purchases;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t blank = line.find(' ');
        // Splits at the first blank, so "simulated-3 coins_500" is cut at index 11. A line with no
        // blank, or with nothing on one side of it, is skipped; empty text gives an empty list.
        if (blank != std::string::npos && blank > 0 && blank + 1 < line.size()) {
            purchases.push_back({line.substr(0, blank), line.substr(blank + 1)});
        }
    }
    return purchases;
}

// Must match what ParseUnconsumed reads: a purchase id may hold no blank and neither id a line
// break, or the entry comes back changed.
std::string FormatUnconsumed(const std::vector<CompletedPurchase>& purchases)
{
    std::string text;
    for (const CompletedPurchase& purchase : purchases) {
        text += purchase.purchaseId + ' ' + purchase.productId + '\n';
    }
    return text;
}

// A line of the card, `top` below its top edge.
Text& CardLine(const UiBuilder& ui, std::string name, Transform& card, float top, float height, std::string_view words,
               const TextStyle& style)
{
    constexpr Vec2 kTopCentre{0.5f, 1.0f};
    SceneObject& line = ui.Node(std::move(name), card, kTopCentre, {0.0f, top}, {520.0f, height}, kTopCentre);
    return ui.FillLabel("Words", line.transform(), words, style);
}

// A button in a lower corner of the card.
Button& CardButton(const UiBuilder& ui, std::string name, Transform& card, Vec2 corner, Vec2 position, Rgba colour,
                   std::string_view words, const TextStyle& style)
{
    Button& button = ui.PlainButton(std::move(name), card, corner, position, {240.0f, 72.0f}, colour, corner);
    ui.FillLabel("Words", button.transform(), words, style);
    return button;
}

} // namespace

SimulatedPurchaseStore::SimulatedPurchaseStore(Engine& engine, PreferenceStore& record, std::uint64_t seed,
                                               std::vector<StoreProduct> products)
    : engine_(engine), record_(record), random_(seed), products_(std::move(products))
{
}

SimulatedPurchaseStore::~SimulatedPurchaseStore() = default;

std::vector<StoreProduct> SimulatedPurchaseStore::CoinPacks()
{
    return {{"coins_500", "500 coins", "0.99 EUR"},
            {"coins_2000", "2000 coins", "2.99 EUR"},
            {"coins_5000", "5000 coins", "5.99 EUR"}};
}

// The pointer leads into products_, which is not changed after construction; null means the
// product is not sold.
const StoreProduct* SimulatedPurchaseStore::Find(std::string_view productId) const
{
    const auto found = std::find_if(products_.begin(), products_.end(),
                                    [productId](const StoreProduct& product) { return product.id == productId; });
    return found != products_.end() ? &*found : nullptr;
}

void SimulatedPurchaseStore::QueryProducts(std::vector<std::string> productIds, ProductsCallback onAnswer)
{
    std::vector<StoreProduct> sold;
    for (const std::string& id : productIds) {
        // An id the store does not sell is left out without an error, and an id asked for twice is
        // answered twice.
        if (const StoreProduct* product = Find(id)) {
            sold.push_back(*product);
        }
    }
    // The queue's address is taken now, on the calling thread, so the worker does not have to
    // reach through the store for it.
    timer_.After(Delay(queryDelayMs), [queue = &engine_.mainThread(), store = Ref<SimulatedPurchaseStore>(this),
                                       sold = std::move(sold), onAnswer = std::move(onAnswer)] {
        queue->Post([store, sold, onAnswer] {
            if (store.Get() != nullptr) {
                onAnswer(sold, std::nullopt);
            }
        });
    });
}

void SimulatedPurchaseStore::Purchase(std::string_view productId, PurchaseCallback onAnswer)
{
    const StoreProduct* product = Find(productId);
    if (asked_ || answering_ || product == nullptr) {
        PurchaseResult refused;
        refused.error = product == nullptr ? "the store does not sell " + std::string(productId)
                                           : "another purchase is still in progress";
        // Even a refusal goes through the timer, with no delay, so the game's callback is not
        // called from inside Purchase.
        AnswerLater(0, std::move(onAnswer), std::move(refused), false);
        return;
    }
    asked_ = Asked{*product, std::move(onAnswer)};
    ShowPanel(*product);
}

std::optional<SimulatedPurchaseStore::Asked> SimulatedPurchaseStore::TakeAsked()
{
    // Empty when no purchase is being asked about, so a second press of BUY or CANCEL does
    // nothing.
    if (!asked_) {
        return std::nullopt;
    }
    std::optional<Asked> asked = std::move(asked_);
    // Moving from an optional leaves it engaged. Without this reset PanelShown would stay true and
    // each later purchase would be refused.
    asked_.reset();
    if (SceneObject* panel = panel_.Get()) {
        panel->SetActive(false);
    }
    // asked_ is empty by now, so until Answer runs this flag alone makes Purchase refuse.
    answering_ = true;
    return asked;
}

void SimulatedPurchaseStore::Confirm()
{
    std::optional<Asked> asked = TakeAsked();
    if (!asked) {
        return;
    }
    PurchaseResult result;
    // The draw starts at 0 and the test is strict, so a rate of 0 declines nothing; at 0.1 a draw
    // of 0.07 is declined and 0.42 goes through. Cancelling draws nothing and leaves the sequence
    // where it was.
    if (std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < failureRate) {
        result.error = "the payment was declined";
    } else {
        result.outcome = PurchaseOutcome::Completed;
        // The purchase id stays empty until Record gives one out in Answer, so a completion
        // dropped before then uses up no serial.
        result.purchase.productId = asked->product.id;
    }
    AnswerLater(answerDelayMs, std::move(asked->onAnswer), std::move(result), true);
}

void SimulatedPurchaseStore::Cancel()
{
    if (std::optional<Asked> asked = TakeAsked()) {
        PurchaseResult cancelled{PurchaseOutcome::Cancelled, {}, {}};
        AnswerLater(answerDelayMs, std::move(asked->onAnswer), std::move(cancelled), true);
    }
}

void SimulatedPurchaseStore::AnswerLater(int delayMs, PurchaseCallback onAnswer, PurchaseResult result,
                                         bool endsPurchase)
{
    timer_.After(Delay(delayMs), [queue = &engine_.mainThread(), store = Ref<SimulatedPurchaseStore>(this),
                                  onAnswer = std::move(onAnswer), result = std::move(result), endsPurchase] {
        // The callback and result are copied into the posted task, which carries its own set and
        // does not depend on the timer's task still existing.
        queue->Post([store, onAnswer, result, endsPurchase] {
            if (SimulatedPurchaseStore* live = store.Get()) {
                live->Answer(onAnswer, result, endsPurchase);
            }
        });
    });
}

void SimulatedPurchaseStore::Answer(const PurchaseCallback& onAnswer, PurchaseResult result, bool endsPurchase)
{
    // Cleared before the callback runs, so the game can start its next purchase from inside it.
    if (endsPurchase) {
        answering_ = false;
    }
    if (result.outcome == PurchaseOutcome::Completed) {
        // Recorded before the game hears of it: a kill from here on leaves it to the next start.
        result.purchase = Record(result.purchase.productId);
    }
    onAnswer(result);
}

CompletedPurchase SimulatedPurchaseStore::Record(const std::string& productId)
{
    // Ids count on from the saved serial and not from the length of the list, so consuming a
    // purchase does not bring its id back: with 4 saved, the next is "simulated-5".
    const std::int32_t serial = record_.GetInt(kSerialKey) + 1;
    CompletedPurchase purchase{"simulated-" + std::to_string(serial), productId};
    std::vector<CompletedPurchase> purchases = Unconsumed();
    purchases.push_back(purchase);
    WriteUnconsumed(purchases, serial);
    return purchase;
}

// The preference record is the only copy of the list, and each call parses it afresh.
std::vector<CompletedPurchase> SimulatedPurchaseStore::Unconsumed() const
{
    return ParseUnconsumed(record_.GetString(kUnconsumedKey));
}

void SimulatedPurchaseStore::Consume(std::string_view purchaseId)
{
    std::vector<CompletedPurchase> purchases = Unconsumed();
    std::erase_if(purchases, [purchaseId](const CompletedPurchase& each) { return each.purchaseId == purchaseId; });
    // No serial is passed, so the counter keeps its value. An unknown id removes nothing, and the
    // same list is written back.
    WriteUnconsumed(purchases, std::nullopt);
}

void SimulatedPurchaseStore::WriteUnconsumed(const std::vector<CompletedPurchase>& purchases,
                                             std::optional<std::int32_t> serial)
{
    std::vector<PreferenceStore::Change> changes{{std::string(kUnconsumedKey), FormatUnconsumed(purchases)}};
    if (serial) {
        changes.push_back({std::string(kSerialKey), *serial});
    }
    // The list and the serial go in one call. Written apart, a kill between them could leave a
    // recorded id that the old serial would give out again.
    record_.SetTogether(changes);
}

void SimulatedPurchaseStore::ShowPanel(const StoreProduct& product)
{
    // Panel() must come first, as it builds the labels that productText_ and priceText_ refer to.
    SceneObject& panel = Panel();
    productText_.Get()->SetText(product.title);
    priceText_.Get()->SetText(product.price);
    panel.SetActive(true);
}

SceneObject& SimulatedPurchaseStore::Panel()
{
    // A Ref can still yield an object that is being destroyed, hence the second test. A usable
    // panel is kept with its listeners, so they are not added twice.
    if (SceneObject* panel = panel_.Get(); panel != nullptr && !panel->IsDestroying()) {
        return *panel;
    }
    const UiBuilder ui(engine_);
    // The layer is checked apart from the panel, so a lost panel is rebuilt on the layer that is
    // still there.
    SceneObject* layer = layer_.Get();
    if (layer == nullptr || layer->IsDestroying()) {
        layer = &ui.KeptLayer("SimulatedStore", kCanvasSortOrder);
        layer_ = *layer;
    }
    engine_.BeginBuild();
    // The dim takes every press, so nothing under the panel is reached while it is up.
    SceneObject& panel = ui.Cover("SimulatedPurchase", layer->transform(), kDimColor).object();
    Transform& card =
        ui.Panel("Card", panel.transform(), UiBuilder::kCentre, {0.0f, 0.0f}, {560.0f, 330.0f}, kCardColor).transform();
    // The offsets depend on the heights: the heading runs from -20 to -64, the product from -76 to
    // -120, the price from -124 to -176, and the note starts at -180. A taller line means moving
    // those beneath it.
    CardLine(ui, "Heading", card, -20.0f, 44.0f, "Confirm your purchase", TextStyle::Centred(30.0f, kInkColor));
    productText_ = CardLine(ui, "Product", card, -76.0f, 44.0f, "", TextStyle::Centred(34.0f, kInkColor));
    priceText_ = CardLine(ui, "Price", card, -124.0f, 52.0f, "", TextStyle::Centred(44.0f, kBuyColor));
    CardLine(ui, "Note", card, -180.0f, 30.0f, "Simulated store: no money is taken",
             TextStyle::Centred(20.0f, kInkColor));

    // Two buttons 240 wide with margins of 24 leave a gap of 32 on the 560 card. The listeners
    // hold a Ref instead of a bare `this`, because the store does not destroy the panel and a
    // press could come after the store is gone.
    CardButton(ui, "Cancel", card, {0.0f, 0.0f}, {24.0f, 24.0f}, kCancelColor, "CANCEL",
               TextStyle::Centred(28.0f, kInkColor))
        .onClick.AddListener([store = Ref<SimulatedPurchaseStore>(this)] {
            if (SimulatedPurchaseStore* live = store.Get()) {
                live->Cancel();
            }
        });
    CardButton(ui, "Buy", card, {1.0f, 0.0f}, {-24.0f, 24.0f}, kBuyColor, "BUY",
               TextStyle::Centred(30.0f, Rgba::White()))
        .onClick.AddListener([store = Ref<SimulatedPurchaseStore>(this)] {
            if (SimulatedPurchaseStore* live = store.Get()) {
                live->Confirm();
            }
        });

    // Hidden before the build ends; ShowPanel turns it on once the words are set.
    panel.SetActive(false);
    engine_.EndBuild();
    panel_ = panel;
    return panel;
}

} // namespace zv
