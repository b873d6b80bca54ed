#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiSelectable.h"

#include <functional>
#include <string>
#include <string_view>

namespace zv {

class Text;

// A single-line UTF-8 text field. A press on it gives it the keyboard focus; typed text and
// backspace then edit its end; Enter, a press elsewhere or switching it off ends the edit.
// `characterLimit` counts characters (code points), 0 for none. Control characters are dropped.
// `accepts`, when set, judges the whole content a typed character would make: a character it
// refuses is not added, so the field never holds what its receiver would refuse.
// The optional display texts mirror the content and show the placeholder while it is empty.
class TextInput : public UiSelectable {
public:
    std::string placeholder;
    int characterLimit = 0;
    std::function<bool(std::string_view content)> accepts;
    Ref<Text> textDisplay;
    Ref<Text> placeholderDisplay;
    UiEvent<std::string_view> onValueChanged;
    UiEvent<std::string_view> onEndEdit;

    void OnEnable() override;
    void OnDisable() override;

    const std::string& CurrentText() const { return text_; }
    void SetText(std::string_view value) { Set(value, true); }
    void SetTextWithoutNotify(std::string_view value) { Set(value, false); }
    int CharacterCount() const;

    bool IsFocused() const { return focused_; }
    void Focus();
    // Ends the edit: drops the focus and tells onEndEdit.
    void EndEdit();

private:
    friend class UiSystem;

    void PointerDown(Vec2 position) override;
    void Type(std::string_view typed);
    void Backspace();
    void Set(std::string_view value, bool notify);
    // Appends what fits under the limit; true when anything was added.
    bool Append(std::string_view typed);
    void Show() const;

    std::string text_;
    bool focused_ = false;
};

} // namespace zv
