/*
 * Builds the menu on a headless engine and gives tests short ways to run frames, reach objects and
 * read or write stored progress. The constructor adds the systems, registers the templates and the
 * two scenes, and fills the context, but loads nothing. That gap lets a test store values, change
 * the context or add further systems before Start. Scene 0 is the menu and scene 1 a bare stand
 * for the first level.
 */
#pragma once

#include "content/CatalogueLoader.h"
#include "content/GameContext.h"
#include "content/menu/MenuScene.h"
#include "game/ProgressKeys.h"
#include "menu/MenuManager.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/EngineSetup.h"
#include "doubles/FakeLeaderboardClient.h"
#include "doubles/RecordingAddressOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "services/LeaderboardShowcase.h"
#include "support/SceneSearch.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zv::test {

// A fixed step makes movement and decay come out the same on every run.
constexpr float kFrame = 1.0f / 60.0f;

// The real menu scene on the real engine, headless, over an in-memory store, a scripted board and
// an opener that only records. `leaderboard` replaces the scripted board and `store` the in-memory
// preferences when given.
class MenuWorld {
public:
    explicit MenuWorld(std::unique_ptr<LeaderboardClient> leaderboard = nullptr,
                       std::unique_ptr<PreferenceStore> store = nullptr)
    {
        EngineSetup::AddStandardSystems(engine);
        // The engine takes the store over; prefs only points at it, and is usable for as long as
        // the engine lives.
        prefs = &engine.AddSystem(store ? std::move(store) : PreferenceStore::OpenInMemory());
        if (leaderboard) {
            // fakeBoard stays null on this path, so tests that script the board must leave the
            // argument out.
            client = &engine.AddSystem(std::move(leaderboard));
        } else {
            fakeBoard = &engine.AddSystem(std::make_unique<FakeLeaderboardClient>());
            client = fakeBoard;
        }
        opener = &engine.AddSystem(std::make_unique<RecordingAddressOpener>());

        // Templates are registered before the catalogue is loaded, because the loader is given
        // this registry along with the file.
        MenuScene::RegisterTemplates(engine);
        // The level guns belong to the level content; the menu only needs their names to resolve.
        for (const char* name : {"Gun.Warden", "Gun.Hound", "Gun.Saw"}) {
            // The lambda copies only the pointer, which stays valid because it refers to a string
            // literal.
            engine.templates().Register(name, [name](Engine& e) -> SceneObject& { return e.CreateObject(name); });
        }
        // A catalogue of the tests' own, so that no change to the shipped guns changes what they check.
        context.catalogue =
            CatalogueLoader::Load(std::filesystem::path(ZORVANE_MENU_TEST_DATA) / "guns.json", engine.templates());
        context.storePagePrefix = "market://details?id=";
        context.privacyAddress = "https://zorvane.test/policy.txt";
        context.feedbackAddress = "mailto:feedback@zorvane.test";
        context.videoChannelAddress = "https://video.zorvane.test/channel";
        // The scene keeps `this` and reads the context at each load, so the world must stay in
        // place while its engine is used, and context changes count from the next Start.
        engine.RegisterScene(0, [this](Engine& e) { MenuScene::Build(e, context); });
        engine.RegisterScene(1, [](Engine& e) { e.CreateObject("FirstLevel"); });
    }

    // May be called repeatedly: each call builds the menu again over the same preferences, as a
    // new run of the game would.
    void Start()
    {
        engine.LoadSceneNow(0);
        Frames(1);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kFrame);
        }
    }

    // Adding a half rounds to the nearest frame; without it a quotient just under 30 for half a
    // second would lose a frame.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    std::string Key(std::string_view suffix) const { return ProgressKeys::Key(engine.app.identifier, suffix); }
    std::int32_t Int(std::string_view suffix) const { return prefs->GetInt(Key(suffix)); }
    std::string String(std::string_view suffix) const { return prefs->GetString(Key(suffix)); }
    void SetInt(std::string_view suffix, std::int32_t value) { prefs->SetInt(Key(suffix), value); }
    void SetString(std::string_view suffix, std::string_view value) { prefs->SetString(Key(suffix), value); }
    // Looks through the entries themselves, because GetInt gives 0 both for a stored zero and for
    // a key that is not there.
    bool Stored(std::string_view suffix) const
    {
        const std::string key = Key(suffix);
        for (const auto& entry : prefs->All()) {
            if (entry.key == key) {
                return true;
            }
        }
        return false;
    }

    SceneObject& Object(std::string_view name) const
    {
        SceneObject* object = engine.FindObject(name);
        if (object == nullptr) {
            // A name the engine lookup does not return is searched for under the canvas, so the
            // menu scene has to be loaded first. The exception names the object, which a null
            // dereference in the test would not.
            object = FindBelow(engine.FindObject("MenuCanvas")->transform(), name);
        }
        if (object == nullptr) {
            throw std::runtime_error("menu scene has no object " + std::string(name));
        }
        return *object;
    }
    MenuManager& Menu() const { return *Object("Menu").GetComponent<MenuManager>(); }
    LeaderboardShowcase& Board() const { return *Object("Leaderboard").GetComponent<LeaderboardShowcase>(); }
    Button& ButtonNamed(std::string_view name) const { return *Object(name).GetComponent<Button>(); }
    static const std::string& TextOf(const Text* text) { return text->text; }

    Engine engine;
    PreferenceStore* prefs = nullptr;
    LeaderboardClient* client = nullptr;
    FakeLeaderboardClient* fakeBoard = nullptr;
    RecordingAddressOpener* opener = nullptr;
    GameContext context;
};

} // namespace zv::test
