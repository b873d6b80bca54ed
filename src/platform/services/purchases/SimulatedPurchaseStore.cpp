#include "platform/services/purchases/SimulatedPurchaseStore.h"

#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/simulated/SimulatedUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <chrono>
#include <sstream>

namespace zv {

namespace {

constexpr UiColor kDimColor{0.0f, 0.0f, 0.0f, 0.7f};
constexpr UiColor kCardColor{0.93f, 0.93f, 0.95f, 1.0f};
constexpr UiColor kBuyColor{0.16f, 0.55f, 0.27f, 1.0f};
constexpr UiColor kCancelColor{0.75f, 0.75f, 0.78f, 1.0f};
constexpr UiColor kInkColor{0.05f, 0.05f, 0.05f, 1.0f};

std::chrono::milliseconds Delay(int milliseconds) { return std::chrono::milliseconds(std::max(milliseconds, 0)); }

// One purchase a line: its id, a blank, its product id.
std::vector<CompletedPurchase> ParseUnconsumed(const std::string& text)
{
    std::vector<CompletedPurchase> purchases;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t blank = line.find(' ');
        if (blank != std::string::npos && blank > 0 && blank + 1 < line.size()) {
            purchases.push_back({line.substr(0, blank), line.substr(blank + 1)});
        }
    }
    return purchases;
}

std::string FormatUnconsumed(const std::vector<CompletedPurchase>& purchases)
{
    std::string text;
    for (const CompletedPurchase& purchase : purchases) {
        text += purchase.purchaseId + ' ' + purchase.productId + '\n';
    }
    return text;
}

SceneObject& Placed(Engine& engine, std::string name, SceneObject& parent, Vec2 anchor, Vec2 position, Vec2 size)
{
    SceneObject& object = SimulatedUi::Object(engine, std::move(name), parent);
    object.GetComponent<UiRect>()->SetAnchor(anchor).SetPivot(anchor).SetAnchoredPosition(position).SetSize(size);
    return object;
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
        if (const StoreProduct* product = Find(id)) {
            sold.push_back(*product);
        }
    }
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
        AnswerLater(0, std::move(onAnswer), std::move(refused), false);
        return;
    }
    asked_ = Asked{*product, std::move(onAnswer)};
    ShowPanel(*product);
}

std::optional<SimulatedPurchaseStore::Asked> SimulatedPurchaseStore::TakeAsked()
{
    if (!asked_) {
        return std::nullopt;
    }
    std::optional<Asked> asked = std::move(asked_);
    asked_.reset();
    if (SceneObject* panel = panel_.Get()) {
        panel->SetActive(false);
    }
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
    if (std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < failureRate) {
        result.error = "the payment was declined";
    } else {
        result.outcome = PurchaseOutcome::Completed;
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
        queue->Post([store, onAnswer, result, endsPurchase] {
            if (SimulatedPurchaseStore* live = store.Get()) {
                live->Answer(onAnswer, result, endsPurchase);
            }
        });
    });
}

void SimulatedPurchaseStore::Answer(const PurchaseCallback& onAnswer, PurchaseResult result, bool endsPurchase)
{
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
    const std::int32_t serial = record_.GetInt(kSerialKey) + 1;
    CompletedPurchase purchase{"simulated-" + std::to_string(serial), productId};
    std::vector<CompletedPurchase> purchases = Unconsumed();
    purchases.push_back(purchase);
    WriteUnconsumed(purchases, serial);
    return purchase;
}

std::vector<CompletedPurchase> SimulatedPurchaseStore::Unconsumed() const
{
    return ParseUnconsumed(record_.GetString(kUnconsumedKey));
}

void SimulatedPurchaseStore::Consume(std::string_view purchaseId)
{
    std::vector<CompletedPurchase> purchases = Unconsumed();
    std::erase_if(purchases, [purchaseId](const CompletedPurchase& each) { return each.purchaseId == purchaseId; });
    WriteUnconsumed(purchases, std::nullopt);
}

void SimulatedPurchaseStore::WriteUnconsumed(const std::vector<CompletedPurchase>& purchases,
                                             std::optional<std::int32_t> serial)
{
    std::vector<PreferenceStore::Change> changes{{std::string(kUnconsumedKey), FormatUnconsumed(purchases)}};
    if (serial) {
        changes.push_back({std::string(kSerialKey), *serial});
    }
    record_.SetTogether(changes);
}

void SimulatedPurchaseStore::ShowPanel(const StoreProduct& product)
{
    SceneObject& panel = Panel();
    productText_.Get()->SetText(product.title);
    priceText_.Get()->SetText(product.price);
    panel.SetActive(true);
}

SceneObject& SimulatedPurchaseStore::Panel()
{
    if (SceneObject* panel = panel_.Get(); panel != nullptr && !panel->IsDestroying()) {
        return *panel;
    }
    SceneObject* layer = layer_.Get();
    if (layer == nullptr || layer->IsDestroying()) {
        layer = &SimulatedUi::Layer(engine_, "SimulatedStore", kCanvasSortOrder);
        layer_ = *layer;
    }
    engine_.BeginBuild();
    SceneObject& panel = SimulatedUi::Object(engine_, "SimulatedPurchase", *layer);
    panel.GetComponent<UiRect>()->Stretch();
    // The dim takes every press, so nothing under the panel is reached while it is up.
    panel.AddComponent<Image>().color = kDimColor;
    SceneObject& card = Placed(engine_, "Card", panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {560.0f, 330.0f});
    card.AddComponent<Image>().color = kCardColor;
    SceneObject& heading = Placed(engine_, "Heading", card, {0.5f, 1.0f}, {0.0f, -20.0f}, {520.0f, 44.0f});
    SimulatedUi::Label(engine_, "Words", heading, "Confirm your purchase", 30.0f, kInkColor);
    SceneObject& product = Placed(engine_, "Product", card, {0.5f, 1.0f}, {0.0f, -76.0f}, {520.0f, 44.0f});
    productText_ = SimulatedUi::Label(engine_, "Words", product, "", 34.0f, kInkColor);
    SceneObject& price = Placed(engine_, "Price", card, {0.5f, 1.0f}, {0.0f, -124.0f}, {520.0f, 52.0f});
    priceText_ = SimulatedUi::Label(engine_, "Words", price, "", 44.0f, kBuyColor);
    SceneObject& note = Placed(engine_, "Note", card, {0.5f, 1.0f}, {0.0f, -180.0f}, {520.0f, 30.0f});
    SimulatedUi::Label(engine_, "Words", note, "Simulated store: no money is taken", 20.0f, kInkColor);

    SceneObject& cancel = Placed(engine_, "Cancel", card, {0.0f, 0.0f}, {24.0f, 24.0f}, {240.0f, 72.0f});
    cancel.AddComponent<Image>().color = kCancelColor;
    cancel.AddComponent<Button>().onClick.AddListener([store = Ref<SimulatedPurchaseStore>(this)] {
        if (SimulatedPurchaseStore* live = store.Get()) {
            live->Cancel();
        }
    });
    SimulatedUi::Label(engine_, "Words", cancel, "CANCEL", 28.0f, kInkColor);
    SceneObject& buy = Placed(engine_, "Buy", card, {1.0f, 0.0f}, {-24.0f, 24.0f}, {240.0f, 72.0f});
    buy.AddComponent<Image>().color = kBuyColor;
    buy.AddComponent<Button>().onClick.AddListener([store = Ref<SimulatedPurchaseStore>(this)] {
        if (SimulatedPurchaseStore* live = store.Get()) {
            live->Confirm();
        }
    });
    SimulatedUi::Label(engine_, "Words", buy, "BUY", 30.0f, UiColor::White());

    panel.SetActive(false);
    engine_.EndBuild();
    panel_ = panel;
    return panel;
}

} // namespace zv
