/*
 * Each frame publishes the player's position, looks for a tapped item, heals, then refreshes the
 * blood floor, in that order so the overlay shows the health after recovery. Taps and the
 * crosshair both end in PickUpAlong, which casts one ray and acts on the tag it finds. Blows
 * arrive through GetDamage, explosions and first aid through OnTriggerEnter; these change HP_ and
 * pass it to UIManager, which decides defeat. OnStart must run first, since it looks up the engine
 * systems used elsewhere.
 */
#include "level/InteractionController.h"

#include "game/ProgressKeys.h"
#include "level/AudioManager.h"
#include "level/Door.h"
#include "level/RumbleCues.h"
#include "level/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Sequence.h"
#include "platform/anim/Tweener.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/BloodOverlay.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zv {

namespace {

constexpr float kPickUpReach = 3.0f;
constexpr std::array<std::string_view, 6> kFlyingPickUps = {"Collectible", "Purse", "Letter", "Key", "Book", "Grave"};

bool IsFlyingPickUp(std::string_view tag)
{
    return std::find(kFlyingPickUps.begin(), kFlyingPickUps.end(), tag) != kFlyingPickUps.end();
}

} // namespace

void InteractionController::OnStart()
{
    Instance = this;
    input_ = engine().FindSystem<Input>();
    physics_ = engine().FindSystem<PhysicsWorld>();
    tweener_ = engine().FindSystem<Tweener>();
    if (tweener_ != nullptr) {
        tweener_->Init();
    }
    // A level started straight away, before the menu ever stored a choice, plays at the menu's own
    // first choice; a stored value outside the three is taken as the nearest, as the menu shows it.
    if (const PreferenceStore* prefs = engine().FindSystem<PreferenceStore>()) {
        const std::int32_t stored =
            prefs->GetInt(ProgressKeys::Key(engine().app.identifier, ProgressKeys::kHardness), ProgressKeys::kDefaultHardness);
        hardness_ = std::clamp(stored, 0, ProgressKeys::kHardestHardness);
    } else {
        hardness_ = ProgressKeys::kDefaultHardness;
    }
}

void InteractionController::OnDestroy()
{
    // Another instance may have registered since, so the pointer is cleared only while it still
    // refers to this one.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void InteractionController::OnFrame()
{
    playerPosition = transform().Position();
    TryPickUp();
    HP_ = std::min(HP_ + recoverSpeed * engine().clock.deltaTime, maxHP_);
    SetFloorIntensity();
}

void InteractionController::SetFloorIntensity() const
{
    // Grows linearly with lost health: at 60 of 100 and the default 0.5 it is 0.5 * 40 / 100 =
    // 0.2, and at full health it is 0.
    BloodOverlay::floorIntensity = maxBloodIndication * (maxHP_ - HP_) / maxHP_;
}

void InteractionController::TryPickUp()
{
    if (input_ == nullptr || physics_ == nullptr || input_->TouchCount() == 0) {
        return;
    }
    const Touch& touch = input_->GetTouch(0);
    const Camera* camera = Camera::Main();
    // touchPhase_ is Ended, so an item is taken on release. Just the first touch counts, and one
    // claimed by the interface is left alone.
    if (touch.phase != touchPhase_ || touch.claimedByUi || camera == nullptr) {
        return;
    }
    PickUpAlong(camera->ScreenPointToRay(touch.position));
}

void InteractionController::UseAtCrosshair()
{
    if (const Camera* camera = Camera::Main(); camera != nullptr && physics_ != nullptr) {
        PickUpAlong(camera->ViewportPointToRay({0.5f, 0.5f}));
    }
}

void InteractionController::PickUpAlong(const Ray& ray)
{
    RaycastHit hit;
    if (!physics_->Raycast(ray.origin, ray.direction, kPickUpReach, hit) || hit.collider == nullptr) {
        return;
    }
    const SceneObject& touched = hit.collider->object();
    // The delayed Destroy calls below leave a taken item in the scene for a moment; remembering
    // its id keeps a second tap from taking it again.
    if (touched.Id() == lastCollectedID_) {
        return;
    }
    // Tag and id come from the collider's object, but the hit transform's object is the one moved
    // and destroyed. The two can differ.
    SceneObject& carried = hit.transform->object();
    if (IsFlyingPickUp(touched.tag)) {
        // The one-second delay equals the two 0.5-second moves queued below. With a shorter delay
        // the item would vanish in mid-flight.
        engine().Destroy(carried, 1.0f);
        if (tweener_ != nullptr && collectPos1 != nullptr && collectPos2 != nullptr) {
            tweener_->NewSequence()
                .AppendMove(carried.transform(), collectPos1->Position(), 0.5f)
                .AppendMove(carried.transform(), collectPos2->Position(), 0.5f);
        }
        lastCollectedID_ = touched.Id();
    } else if (touched.tag == "Torch") {
        engine().Destroy(carried, 0.2f);
        lastCollectedID_ = touched.Id();
    } else if (touched.tag == "Battery") {
        engine().Destroy(carried, 0.3f);
        lastCollectedID_ = touched.Id();
    }
}

void InteractionController::GetDamage(std::int32_t damage)
{
    const auto amount = static_cast<float>(damage * (hardness_ + 1));
    // Uses the health before the blow. Damage 10 at hardness 1 gives 20; at 100 HP that adds 3 *
    // 20 / 100 = 0.6, and at 50 HP it is 1.2, clamped to 1. Zero health is handled apart to avoid
    // the division, and health below zero adds no splash.
    const float quotient = HP_ > 0.0f ? damageBloodAmount * amount / HP_ : (HP_ == 0.0f ? 1.0f : 0.0f);
    BloodOverlay::splashIntensity += std::clamp(quotient, 0.0f, 1.0f);
    HP_ -= amount;
    RumbleCues::Blow(engine());
    SetFloorIntensity();
    if (UIManager::Instance != nullptr) {
        UIManager::Instance->UpdateHealth(HP_);
    }
    if (HP_ <= 0.0f) {
        if (Animator* body = object().GetComponentInChildren<Animator>()) {
            body->Play("Die");
        }
    }
}

void InteractionController::OnTriggerEnter(Collider& other)
{
    SceneObject& volume = other.object();
    const std::int32_t id = volume.Id();
    const std::string_view tag = volume.tag;
    if (tag == "DangerZone" && id != lastTargetId_) {
        lastTargetId_ = id;
        inDangerZone = true;
    } else if (tag == "Trap" && id != lastTargetId_) {
        lastTargetId_ = id;
    } else if (tag == "Explosion" && id != lastTargetId_) {
        lastTargetId_ = id;
        // A fixed 20 points, not scaled by hardness_ as in GetDamage.
        HP_ -= 20.0f;
        if (UIManager::Instance != nullptr) {
            UIManager::Instance->UpdateHealth(HP_);
        }
        if (AudioManager::Instance != nullptr) {
            AudioManager::Instance->PlayPlayerHurt();
        }
        if (Camera* camera = Camera::Main(); camera != nullptr && tweener_ != nullptr) {
            tweener_->ShakePosition(camera->transform(), 3.0f, Vec3::One(), 1, 90.0f, false, true);
        }
    } else if (tag == "FirstAid") {
        lastTargetId_ = id;
        // At full health the kit stays in the scene, and because this branch does not test
        // lastTargetId_, it can be taken on a later visit. At 95 HP the ten points stop at 100.
        if (HP_ < 100.0f) {
            engine().Destroy(volume);
            HP_ = std::min(HP_ + 10.0f, 100.0f);
            if (UIManager::Instance != nullptr) {
                UIManager::Instance->UpdateHealth(HP_);
            }
            if (AudioManager::Instance != nullptr) {
                AudioManager::Instance->PlayCollect();
            }
        }
    }
}

void InteractionController::OnTriggerExit(Collider& other)
{
    if (other.object().tag == "DangerZone") {
        inDangerZone = false;
    }
}

void InteractionController::OnContactBegin(const Contact& contact)
{
    // Repeated contacts need no filter here, since Door ignores actions while a leaf is moving.
    if (contact.object != nullptr && contact.object->tag == "door") {
        if (Door* door = contact.object->GetComponent<Door>()) {
            door->ActionDoor();
        }
    }
}

} // namespace zv
