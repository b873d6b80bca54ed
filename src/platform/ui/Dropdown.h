#pragma once

#include "platform/core/PixelRect.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiSelectable.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class Text;

// A choice of one option text. A press on it opens a list of the options below it (above when
// there is no room below), scrolled to the current choice; releasing over an option picks it and
// closes the list, so press-drag-release and tap-then-tap both work. Dragging inside the open list
// scrolls it; a press anywhere outside closes it. The open list is drawn on top of everything and
// is not made of scene objects: the renderer reads its geometry from here.
class Dropdown : public UiSelectable {
public:
    UiEvent<int> onValueChanged;
    // Shows the chosen option's text when set.
    Ref<Text> captionText;
    // In reference units.
    float optionHeight = 40.0f;
    int maxVisibleOptions = 6;

    void OnEnable() override;
    void OnDisable() override;

    const std::vector<std::string>& Options() const { return options_; }
    void ClearOptions();
    void AddOption(std::string_view option);
    void AddOptions(std::span<const std::string> options);
    void AddOptions(std::span<const std::string_view> options);

    // 0 when there are no options.
    int Value() const { return value_; }
    std::string_view CaptionString() const;
    // Clamped to the options; listeners hear of a change.
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }

    bool IsOpen() const { return open_; }
    void Show();
    void Hide();

    // Geometry of the open list, in screen pixels.
    PixelRect ListRect() const;
    PixelRect OptionRect(int index) const;
    int FirstVisibleOption() const;
    // Options at least partly inside ListRect(), from FirstVisibleOption().
    int VisibleOptionCount() const;
    // The option under a pressing pointer, -1 for none.
    int HighlightedOption() const { return highlighted_; }
    int OptionAt(Vec2 position) const;
    // True when a press there belongs to the open drop-down (its own rect or its list).
    bool ClaimsPress(Vec2 position) const;

protected:
    bool HandlesDrag() const override { return true; }
    void PointerDown(Vec2 position) override;
    void PointerDrag(Vec2 position, Vec2 delta) override;
    void PointerUp(Vec2 position, bool overSelf) override;
    void PointerCancel() override;

private:
    enum class Press { None, Header, List };

    void Set(int index, bool notify);
    void RefreshCaption() const;
    float RowPixels() const;
    float MaxScroll() const;
    void ScrollToValue();

    std::vector<std::string> options_;
    int value_ = 0;
    bool open_ = false;
    Press press_ = Press::None;
    bool scrolling_ = false;
    Vec2 pressPosition_;
    int highlighted_ = -1;
    // In reference units from the first option down.
    float scroll_ = 0.0f;
};

} // namespace zv
