#pragma once
// A second, deliberately plain codec of the save file, so that checks of the file do not
// trust the codec under test: text to UTF-16LE bytes to Base64 and back. ASCII only, which
// is all the records of the tests hold.

#include <string>

namespace Testing {

// Base64 to bytes, then UTF-16LE to text; anything else is a test failure and gives "".
std::string DecodeSaveText(const std::string& base64);
// The reverse, to write save files by hand.
std::string EncodeSaveText(const std::string& text);

}  // namespace Testing
