// Level names and numbers as text for a terminal, a file or JSON: the name up
// to its first zero byte, its code page 437 characters turned into UTF-8.

#pragma once

#include <string>
#include <string_view>

// The name of level n as the editor shows it (the bytes before the first
// zero), in UTF-8.
std::string levelNameText(int level);
// The bytes of code page 437 as UTF-8, each byte the character the editor's
// font draws for it.
std::string cp437ToUtf8(std::string_view bytes);
// The number of characters of a UTF-8 text.
size_t characterCount(std::string_view utf8);
// A JSON string, quotes included.
std::string jsonString(std::string_view utf8);
