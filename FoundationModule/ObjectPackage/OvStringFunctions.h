#pragma once

#include "OvFoundationExport.h"

#include <string>
#include <vector>

// Byte-string helpers shared by the whole engine. Every function works on bytes; only
// toUtf8 and fromUtf8 know about multi-byte characters. Letter case and white space are
// those of the C locale whatever locale the process has set, so that results never depend
// on the user's environment.
//
// The append operators format the value first and append the text up to its first zero
// byte (so a zero char appends nothing). Numbers are always written in the C locale.
// They are found by ordinary lookup inside namespace OvFoundation; code outside it needs a
// using-declaration, since std::string's own namespace is std.

namespace OvFoundation {

// The character itself.
OV_FOUNDATION_API std::string operator+(const std::string& text, char value);
// Decimal numbers (an unsigned char is a number here, not a character).
OV_FOUNDATION_API std::string operator+(const std::string& text, unsigned char value);
OV_FOUNDATION_API std::string operator+(const std::string& text, short value);
OV_FOUNDATION_API std::string operator+(const std::string& text, unsigned short value);
OV_FOUNDATION_API std::string operator+(const std::string& text, int value);
OV_FOUNDATION_API std::string operator+(const std::string& text, unsigned int value);
// long is 64-bit here and is what size_t and int64_t are; without these, appending a
// container size would be ambiguous.
OV_FOUNDATION_API std::string operator+(const std::string& text, long value);
OV_FOUNDATION_API std::string operator+(const std::string& text, unsigned long value);
OV_FOUNDATION_API std::string operator+(const std::string& text, long long value);
OV_FOUNDATION_API std::string operator+(const std::string& text, unsigned long long value);
// Fixed notation with six decimals; a float is widened to double first.
OV_FOUNDATION_API std::string operator+(const std::string& text, float value);
OV_FOUNDATION_API std::string operator+(const std::string& text, double value);
// The address in lower-case hexadecimal, without prefix.
OV_FOUNDATION_API std::string operator+(const std::string& text, const void* value);

// No char form: std::string's own append of one character applies.
OV_FOUNDATION_API std::string& operator+=(std::string& text, unsigned char value);
OV_FOUNDATION_API std::string& operator+=(std::string& text, short value);
OV_FOUNDATION_API std::string& operator+=(std::string& text, unsigned short value);
OV_FOUNDATION_API std::string& operator+=(std::string& text, int value);
OV_FOUNDATION_API std::string& operator+=(std::string& text, unsigned int value);
OV_FOUNDATION_API std::string& operator+=(std::string& text, long value);
OV_FOUNDATION_API std::string& operator+=(std::string& text, unsigned long value);
OV_FOUNDATION_API std::string& operator+=(std::string& text, long long value);
OV_FOUNDATION_API std::string& operator+=(std::string& text, unsigned long long value);
OV_FOUNDATION_API std::string& operator+=(std::string& text, float value);
OV_FOUNDATION_API std::string& operator+=(std::string& text, double value);
OV_FOUNDATION_API std::string& operator+=(std::string& text, const void* value);

// Byte-wise equality when caseSensitive is true, strcomparei otherwise.
OV_FOUNDATION_API bool strcompare(const std::string& a, const std::string& b, bool caseSensitive);
// Equal lengths and equal bytes after ASCII lower-casing.
OV_FOUNDATION_API bool strcomparei(const std::string& a, const std::string& b);

// In place; only the ASCII letters change.
OV_FOUNDATION_API void strtolower(std::string& text);
OV_FOUNDATION_API void strtoupper(std::string& text);

// Removes blank, tab, line feed, vertical tab, form feed and carriage return at both ends.
OV_FOUNDATION_API void trim(std::string& text);

// Appends the pieces of text between non-overlapping occurrences of delimiter to out (not
// cleared); the whole text when the delimiter does not occur, nothing when either is
// empty. Returns 0 when text or delimiter is empty, 1 when the delimiter does not occur,
// otherwise the number of occurrences.
OV_FOUNDATION_API int splitString(const std::string& text, const std::string& delimiter, std::vector<std::string>& out,
                                  bool keepEmpty);
OV_FOUNDATION_API std::string joinString(const std::vector<std::string>& parts, const std::string& separator);

// Occurrences are found left to right in the original text, without overlap; an empty
// search string changes nothing.
OV_FOUNDATION_API void replaceAll(std::string& text, const std::string& search, const std::string& replacement);

// Escapes the five XML special characters; every other byte passes through.
OV_FOUNDATION_API std::string toHtmlEscaped(const std::string& text);

// Between UTF-8 and the 8-bit character set of the default locale of the environment.
// What cannot be converted is left out; neither fails.
OV_FOUNDATION_API std::string toUtf8(const std::string& text);
OV_FOUNDATION_API std::string fromUtf8(const std::string& text);

// Unit-cost edit distance over bytes, case-sensitive.
OV_FOUNDATION_API unsigned levenshteinDistance(const std::string& a, const std::string& b);

} // namespace OvFoundation
