/*
 * UTF-8 encoding and decoding between byte strings and code points. decode_utf8 reads one sequence
 * at a given offset and reports the value, the bytes consumed and whether the sequence was well
 * formed. to_utf32 and to_valid_utf8 loop over it, advancing by that length and writing
 * replacement_character for each ill-formed sequence. append_utf8 encodes one code point,
 * replacing surrogates and values above U+10FFFF, and to_utf8 loops over it.
 */
#include "corvel/code_points.hpp"

namespace corvel::code_points {

// at must be less than text.size(): the lead byte is read without a bounds check.
Decoded decode_utf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t needed = 0;
  char32_t value = 0;
  // The second byte's range rules out overlong forms, surrogates and values
  // above U+10FFFF without a check after decoding.
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  // C0 and C1 are not accepted as leads, since they could only encode ASCII in overlong form.
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    // E0 followed by 80 to 9F would be overlong, and ED followed by A0 to BF would encode
    // surrogates.
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
    needed = 2;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    // F0 followed by 80 to 8F would be overlong, F4 followed by 90 or above would exceed U+10FFFF,
    // and leads F5 and above reach the else branch.
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
    needed = 3;
    value = lead & 0x07u;
  } else {
    return {replacement_character, 1, false};
  }
  std::size_t length = 1;
  for (; length <= needed; ++length) {
    // An unexpected byte ends the ill-formed sequence and is read again as a
    // new lead.
    if (at + length >= text.size()) return {replacement_character, length, false};
    const unsigned char next = byte(at + length);
    // The length returned counts only the bytes before the bad one: for E2 41 it is 1, so 41 is
    // decoded next as 'A'.
    if (next < lower || next > upper) return {replacement_character, length, false};
    lower = 0x80;
    upper = 0xBF;
    // For E2 82 AC: 2, then 0x82, then (0x82 << 6) | 0x2C = 0x20AC, with length 3.
    value = (value << 6) | (next & 0x3Fu);
  }
  return {value, length};
}

void append_utf8(std::string& out, char32_t c) {
  // Surrogates and values above U+10FFFF are written as replacement_character.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = replacement_character;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::u32string to_utf32(std::string_view utf8) {
  std::u32string out;
  // Each code point takes at least one byte, so the input size bounds the output length.
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Decoded d = decode_utf8(utf8, at);
    out.push_back(d.value);
    at += d.length;
  }
  return out;
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  for (std::size_t at = 0; at < bytes.size();) {
    const Decoded d = decode_utf8(bytes, at);
    // Well-formed sequences are copied byte for byte; each ill-formed sequence, however many bytes
    // it spans, becomes one replacement_character.
    if (d.valid) {
      out.append(bytes.substr(at, d.length));
    } else {
      append_utf8(out, replacement_character);
    }
    at += d.length;
  }
  return out;
}

}  // namespace corvel::code_points
