#pragma once
// Unicode properties that ECMAScript's lexical grammar and its regular
// expressions rely on (Unicode 15 data).

namespace corvel::ecmascript {

// IdentifierStartChar: ID_Start, "$" or "_".
bool is_identifier_start(char32_t c);
// IdentifierPartChar: ID_Continue, "$", ZWNJ or ZWJ.
bool is_identifier_part(char32_t c);
// Simple case folding (CaseFolding.txt, statuses C and S): what a regular
// expression with the "u" or "v" and "i" flags compares.
char32_t simple_case_fold(char32_t c);

}  // namespace corvel::ecmascript
