#pragma once
// Text from outside (the progress file, a player's hand edit) may hold any bytes. These keep
// it printable: JSON writers throw on bytes that are not UTF-8, and a dump must stay one line
// per value.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Length of the well-formed UTF-8 sequence that starts `text` (1 to 4), or 0 when its first
// byte starts none (a stray continuation byte, an overlong form, a surrogate, a cut sequence).
size_t utf8SequenceLength(std::string_view text);
// `text` with each byte that is not part of well-formed UTF-8 replaced by U+FFFD, so it can go
// into JSON as it is.
std::string validUtf8(std::string_view text);
// `text` on one line that reads back unambiguously: backslash, tab, line feed and carriage return
// as \\ \t \n \r, every other control character and every byte that is not UTF-8 as \xNN.
std::string escapedLine(std::string_view text);

} // namespace engine
