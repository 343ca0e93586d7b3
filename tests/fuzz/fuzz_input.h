#pragma once
// Takes the first bytes of a fuzz input as choices (dates, boxes, separator); the rest is the
// file's content.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::fuzz {

class Input {
  public:
    explicit Input(std::string_view bytes) : bytes_(bytes) {}

    // The next byte as a choice, 0 when the input is used up.
    std::uint8_t Byte() {
        return pos_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[pos_++]) : 0;
    }
    // A date box's text: mostly a plain number in [low, low + span), sometimes odd text.
    std::string BoxText(int low, int span) {
        const std::uint8_t b = Byte();
        switch (b % 16) {
            case 0:
                return "";
            case 1:
                return " " + std::to_string(low + b % span) + "x";
            case 2:
                return "-" + std::to_string(b);
            case 3:
                return "1e" + std::to_string(b);
            default:
                return std::to_string(low + b % span);
        }
    }
    // Everything not taken as a choice.
    std::string Rest() {
        std::string rest(bytes_.substr(pos_));
        pos_ = bytes_.size();
        return rest;
    }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

}  // namespace corvane::fuzz
