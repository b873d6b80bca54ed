/*
 * Keeps the options, the chosen index and the state of the open list, and computes the list's
 * geometry on demand. A press goes through PointerDown, PointerDrag and PointerUp, with press_
 * remembering where it began; drawing and hit testing share the same rectangles. Screen y grows
 * upward. Scroll and optionHeight are in reference units, which RowPixels and the scale derived
 * from it turn into pixels.
 */
#include "platform/ui/Dropdown.h"

#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace zv {

void Dropdown::OnEnable()
{
    UiSelectable::OnEnable();
    RefreshCaption();
}

void Dropdown::OnDisable()
{
    Hide();
    UiSelectable::OnDisable();
}

// Resets the choice to 0 without telling the listeners.
void Dropdown::ClearOptions()
{
    options_.clear();
    value_ = 0;
    Hide();
    RefreshCaption();
}

void Dropdown::AddOption(std::string_view option)
{
    options_.emplace_back(option);
    // The first option is the chosen one at once, because value_ is 0 while the list is empty;
    // later options leave the caption alone.
    if (options_.size() == 1) {
        RefreshCaption();
    }
}

void Dropdown::AddOptions(std::span<const std::string> options)
{
    options_.reserve(options_.size() + options.size());
    for (const std::string& option : options) {
        AddOption(option);
    }
}

void Dropdown::AddOptions(std::span<const std::string_view> options)
{
    options_.reserve(options_.size() + options.size());
    for (const std::string_view option : options) {
        AddOption(option);
    }
}

std::string_view Dropdown::CaptionString() const
{
    return options_.empty() ? std::string_view{} : std::string_view{options_[static_cast<std::size_t>(value_)]};
}

// With three options, index 7 becomes 2. Listeners run last, when the value and caption already
// agree, and hear nothing if the clamped index is the current one.
void Dropdown::Set(int index, bool notify)
{
    const int count = static_cast<int>(options_.size());
    const int next = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    if (next == value_) {
        return;
    }
    value_ = next;
    RefreshCaption();
    if (notify) {
        onValueChanged.Invoke(value_);
    }
}

void Dropdown::RefreshCaption() const
{
    if (Text* caption = captionText.Get()) {
        caption->SetText(CaptionString());
    }
}

void Dropdown::Show()
{
    if (ui_ != nullptr) {
        // Brings the layout up to date before the header's rectangle is used to place the list.
        ui_->UpdateLayout();
    }
    if (open_ || options_.empty() || !IsActiveAndEnabled() || Rect() == nullptr || ui_ == nullptr) {
        return;
    }
    open_ = true;
    highlighted_ = -1;
    ScrollToValue();
    ui_->SetOpenDropdown(*this);
}

// Also ends the press in progress, so its remaining drag and release do nothing.
void Dropdown::Hide()
{
    if (!open_) {
        return;
    }
    open_ = false;
    press_ = Press::None;
    highlighted_ = -1;
    if (ui_ != nullptr) {
        ui_->ClearOpenDropdown(*this);
    }
}

float Dropdown::RowPixels() const
{
    const UiRect* rect = Rect();
    return optionHeight * (rect != nullptr ? rect->ScaleFactor() : 1.0f);
}

// Goes above only when the list does not fit below and does fit above. Six rows of 40 pixels need
// 240, so a header whose bottom is at 100 opens upward if the screen has 240 pixels over it.
PixelRect Dropdown::ListRect() const
{
    const UiRect* rect = Rect();
    if (rect == nullptr) {
        return {};
    }
    const PixelRect& header = rect->ScreenRect();
    const int rows = std::min(static_cast<int>(options_.size()), std::max(maxVisibleOptions, 1));
    const float height = static_cast<float>(rows) * RowPixels();
    const float screenTop = ui_ != nullptr ? ui_->ScreenSize().y : header.max.y + height;
    const bool roomBelow = header.min.y - height >= 0.0f;
    const bool roomAbove = header.max.y + height <= screenTop;
    if (roomBelow || !roomAbove) {
        return {{header.min.x, header.min.y - height}, {header.max.x, header.min.y}};
    }
    return {{header.min.x, header.max.y}, {header.max.x, header.max.y + height}};
}

// Ten options with six visible rows of 40 units can scroll by 160.
float Dropdown::MaxScroll() const
{
    const int rows = std::min(static_cast<int>(options_.size()), std::max(maxVisibleOptions, 1));
    return std::max(0.0f, static_cast<float>(static_cast<int>(options_.size()) - rows) * optionHeight);
}

// Puts half the visible rows before the choice where the ends allow: value 5 with six rows of 40
// gives (5 - 3) * 40 = 80.
void Dropdown::ScrollToValue()
{
    const int rows = std::max(maxVisibleOptions, 1);
    scroll_ = std::clamp(static_cast<float>(value_ - rows / 2) * optionHeight, 0.0f, MaxScroll());
}

// Not clipped to the list, so a partly scrolled row reaches past its edge.
PixelRect Dropdown::OptionRect(int index) const
{
    const PixelRect list = ListRect();
    const float row = RowPixels();
    const float scale = row / std::max(optionHeight, 1e-4f);
    const float top = list.max.y + scroll_ * scale - static_cast<float>(index) * row;
    return {{list.min.x, top - row}, {list.max.x, top}};
}

int Dropdown::FirstVisibleOption() const
{
    return std::clamp(static_cast<int>(std::floor(scroll_ / std::max(optionHeight, 1e-4f))), 0,
                      std::max(static_cast<int>(options_.size()) - 1, 0));
}

// A scroll that stops inside a row shows one more option: at 90 units with rows of 40, six rows
// touch seven options, starting at option 2.
int Dropdown::VisibleOptionCount() const
{
    const int first = FirstVisibleOption();
    const int rows = std::max(maxVisibleOptions, 1);
    const int partial = std::fmod(scroll_, std::max(optionHeight, 1e-4f)) > 1e-3f ? 1 : 0;
    return std::min(rows + partial, static_cast<int>(options_.size()) - first);
}

int Dropdown::OptionAt(Vec2 position) const
{
    if (!open_) {
        return -1;
    }
    const PixelRect list = ListRect();
    if (!list.Contains(position)) {
        return -1;
    }
    const float row = RowPixels();
    const float scale = row / std::max(optionHeight, 1e-4f);
    // Inverse of OptionRect: with the list's top at 300, scroll 80, scale 1 and rows of 40, y 290
    // gives 90 / 40, so option 2.
    const int index = static_cast<int>(std::floor((list.max.y + scroll_ * scale - position.y) / row));
    return index >= 0 && index < static_cast<int>(options_.size()) ? index : -1;
}

bool Dropdown::ClaimsPress(Vec2 position) const
{
    return open_ && (ListRect().Contains(position) || ContainsScreenPoint(position));
}

void Dropdown::PointerDown(Vec2 position)
{
    pressPosition_ = position;
    scrolling_ = false;
    if (!open_) {
        Show();
        // Show can refuse, for instance with no options, and then the press is not tracked.
        press_ = open_ ? Press::Header : Press::None;
    } else if (ListRect().Contains(position)) {
        press_ = Press::List;
        highlighted_ = OptionAt(position);
    } else {
        // A second press on the closed-looking header folds the list away again.
        Hide();
    }
}

void Dropdown::PointerDrag(Vec2 position, Vec2 delta)
{
    if (!open_ || press_ == Press::None) {
        return;
    }
    // Only a press that began in the list can turn into scrolling, and it stays so until the next
    // press. One that began on the header keeps highlighting, so press-drag-release can pick.
    if (press_ == Press::List && !scrolling_) {
        const float threshold = ui_ != nullptr ? ui_->dragThreshold : 10.0f;
        scrolling_ = (position - pressPosition_).Length() > threshold;
    }
    if (scrolling_) {
        const float scale = RowPixels() / std::max(optionHeight, 1e-4f);
        // Dragging up reveals later options; 30 pixels at scale 1.5 scroll by 20 units.
        scroll_ = std::clamp(scroll_ + delta.y / scale, 0.0f, MaxScroll());
        highlighted_ = -1;
    } else {
        highlighted_ = OptionAt(position);
    }
}

void Dropdown::PointerUp(Vec2 position, bool /*overSelf*/)
{
    const Press press = press_;
    press_ = Press::None;
    highlighted_ = -1;
    if (!open_ || press == Press::None || scrolling_) {
        return;
    }
    const int option = OptionAt(position);
    if (option >= 0) {
        // Closed before the value changes, so listeners find the list shut and may open it again.
        Hide();
        SetValue(option);
        return;
    }
    // A tap on the header leaves the list open for the next tap; a drag off everything cancels.
    if (press == Press::Header && !ContainsScreenPoint(position)) {
        Hide();
    }
}

// Leaves the list open and the choice unchanged.
void Dropdown::PointerCancel()
{
    press_ = Press::None;
    highlighted_ = -1;
}

} // namespace zv
