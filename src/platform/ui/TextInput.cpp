/*
 * Keeps a UTF-8 string that is edited at its end while the field has the focus. Typed and assigned
 * text both go through Append, which drops malformed bytes and control characters and applies the
 * limit and the `accepts` filter. Show then updates the display texts before listeners are told,
 * so a listener finds them current. Focus and EndEdit keep focused_ and the UiSystem's focus in
 * step.
 */
#include "platform/ui/TextInput.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace zv {

namespace {

// Continuation bytes have the form 10xxxxxx: 0xA9 & 0xC0 is 0x80, while a lead byte such as 0xC3
// gives 0xC0.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

// Length of the well-formed UTF-8 sequence at the start of `s`, 0 when it is not one.
std::size_t SequenceLength(std::string_view s)
{
    // Needs a non-empty view, which the loop condition in Append ensures.
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t length = 0;
    // Length stays 0 for stray continuation bytes, for 0xC0 and 0xC1, which could only encode
    // ASCII in two bytes, and for leads above 0xF4, which would pass U+10FFFF.
    if (lead < 0x80u) {
        length = 1;
    } else if (lead >= 0xC2u && lead <= 0xDFu) {
        length = 2;
    } else if (lead >= 0xE0u && lead <= 0xEFu) {
        length = 3;
    } else if (lead >= 0xF0u && lead <= 0xF4u) {
        length = 4;
    }
    // A sequence cut short by the end of the view is refused here, which also keeps the loop below
    // within bounds.
    if (length == 0 || length > s.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
            return 0;
        }
    }
    return length;
}

bool IsControl(std::string_view sequence)
{
    const auto lead = static_cast<unsigned char>(sequence[0]);
    return sequence.size() == 1 && (lead < 0x20u || lead == 0x7Fu);
}

} // namespace

void TextInput::OnEnable()
{
    UiSelectable::OnEnable();
    Show();
}

void TextInput::OnDisable()
{
    // Hiding the panel under a focused field ends its edit like a press elsewhere would; a field
    // being destroyed has nobody left to tell.
    if (focused_) {
        if (object().IsDestroying()) {
            // Cleared by hand because EndEdit would also invoke onEndEdit.
            focused_ = false;
            if (ui_ != nullptr) {
                ui_->ClearFocus(*this);
            }
        } else {
            EndEdit();
        }
    }
    UiSelectable::OnDisable();
}

int TextInput::CharacterCount() const
{
    int count = 0;
    for (const char c : text_) {
        count += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    }
    return count;
}

void TextInput::Focus()
{
    if (focused_ || !interactable || !IsActiveAndEnabled() || ui_ == nullptr) {
        return;
    }
    focused_ = true;
    ui_->SetFocus(*this);
}

void TextInput::EndEdit()
{
    if (!focused_) {
        return;
    }
    // Cleared before anyone is told, so an EndEdit called from a listener stops at the check
    // above.
    focused_ = false;
    if (ui_ != nullptr) {
        ui_->ClearFocus(*this);
    }
    onEndEdit.Invoke(text_);
}

void TextInput::PointerDown(Vec2 /*position*/) { Focus(); }

void TextInput::Type(std::string_view typed)
{
    if (focused_ && Append(typed)) {
        Show();
        onValueChanged.Invoke(text_);
    }
}

void TextInput::Backspace()
{
    if (!focused_ || text_.empty()) {
        return;
    }
    // Removes one whole code point: for C3 A9 this loop takes A9 and the pop after it takes the
    // lead byte C3.
    while (!text_.empty() && IsContinuation(static_cast<unsigned char>(text_.back()))) {
        text_.pop_back();
    }
    if (!text_.empty()) {
        text_.pop_back();
    }
    Show();
    onValueChanged.Invoke(text_);
}

void TextInput::Set(std::string_view value, bool notify)
{
    if (value == text_) {
        return;
    }
    // Rebuilt from empty, so `accepts` judges each growing prefix of the new value and not only
    // the finished string. Unlike Type, this needs no focus.
    text_.clear();
    Append(value);
    Show();
    if (notify) {
        onValueChanged.Invoke(text_);
    }
}

bool TextInput::Append(std::string_view typed)
{
    int count = CharacterCount();
    bool added = false;
    while (!typed.empty()) {
        const std::size_t length = SequenceLength(typed);
        if (length == 0) {
            // Skips a single byte, so a valid character right after a broken one is still found.
            typed.remove_prefix(1);
            continue;
        }
        const std::string_view sequence = typed.substr(0, length);
        typed.remove_prefix(length);
        if (IsControl(sequence)) {
            continue;
        }
        // A full field ends the whole run, since no later character could fit either.
        if (characterLimit > 0 && count >= characterLimit) {
            break;
        }
        // A refused character is skipped and the rest still tried: with a digits-only filter,
        // "1a2" adds "12".
        if (accepts && !accepts(text_ + std::string(sequence))) {
            continue;
        }
        text_.append(sequence);
        ++count;
        added = true;
    }
    return added;
}

void TextInput::Show() const
{
    if (Text* display = textDisplay.Get()) {
        display->SetText(text_);
    }
    if (Text* hint = placeholderDisplay.Get()) {
        hint->SetText(placeholder);
        // True only when the hint's state is wrong for the content, so SetEnabled is called just
        // on a change between empty and filled.
        if (hint->enabled() == !text_.empty()) {
            hint->SetEnabled(text_.empty());
        }
    }
}

} // namespace zv
