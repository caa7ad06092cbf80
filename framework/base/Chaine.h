// The system's text type and its conversions at the edges.
//
// Texts are UTF-16: lengths and positions count UTF-16 code units, as stored
// files and the wire do. UTF-8 appears only where the outside world wants it
// (file names, sockets, XML and crypto libraries, JSON).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The standard texts and vectors of the product's interfaces, compiled once
// (framework/containers/ConteneursCompiles.cpp) for every unit that
// includes this header:
// under C++20 the standard library no longer declares its strings compiled
// in its own library, so each unit emitted again every member of
// std::u16string, std::vector<uint8_t>, ... that it called. Member
// functions only: a member template (emplace_back, a range constructor) is
// still instantiated where it is called. The iterators and vector bases are
// libstdc++'s own classes.
#if defined(__GLIBCXX__)
#define QL_CONTENEURS_STANDARD_COMPILES(QL_EXTERNE)                                                          \
  QL_EXTERNE template class std::basic_string<char>;                                                         \
  QL_EXTERNE template class std::basic_string<char16_t>;                                                     \
  QL_EXTERNE template class std::basic_string_view<char>;                                                    \
  QL_EXTERNE template class std::basic_string_view<char16_t>;                                                \
  QL_EXTERNE template class std::vector<unsigned char>;                                                      \
  QL_EXTERNE template class std::vector<unsigned short>;                                                     \
  QL_EXTERNE template class std::vector<int>;                                                                \
  QL_EXTERNE template class std::vector<unsigned int>;                                                       \
  QL_EXTERNE template class std::vector<bool>;                                                               \
  QL_EXTERNE template class std::vector<std::string>;                                                        \
  QL_EXTERNE template class std::vector<std::u16string>;                                                     \
  QL_EXTERNE template struct std::_Vector_base<unsigned char, std::allocator<unsigned char>>;                \
  QL_EXTERNE template struct std::_Vector_base<unsigned int, std::allocator<unsigned int>>;                  \
  QL_EXTERNE template struct std::_Vector_base<std::u16string, std::allocator<std::u16string>>;              \
  QL_EXTERNE template class __gnu_cxx::__normal_iterator<char16_t*, std::u16string>;                         \
  QL_EXTERNE template class __gnu_cxx::__normal_iterator<const char16_t*, std::u16string>;                   \
  QL_EXTERNE template class __gnu_cxx::__normal_iterator<unsigned char*, std::vector<unsigned char>>;        \
  QL_EXTERNE template class __gnu_cxx::__normal_iterator<const unsigned char*, std::vector<unsigned char>>;  \
  QL_EXTERNE template class __gnu_cxx::__normal_iterator<std::u16string*, std::vector<std::u16string>>;      \
  QL_EXTERNE template class __gnu_cxx::__normal_iterator<const std::u16string*, std::vector<std::u16string>>;

#if !defined(QL_CONTENEURS_COMPILES_ICI)
QL_CONTENEURS_STANDARD_COMPILES(extern)
#endif
#endif

namespace ql {

using String = std::u16string;
using StringView = std::u16string_view;

// UTF-8 to UTF-16. Ill-formed sequences become U+FFFD, one per maximal
// ill-formed subpart, so that no input is silently dropped.
String Utf8VersString(std::string_view AUtf8);
// The same into ADestination, whose storage is reused when it has the room.
void Utf8VersString(std::string_view AUtf8, String& ADestination);
// The same for a text inside a larger block of bytes, of which the
// ALisibles (at least AUtf8's size) from AUtf8's start may be read: plain
// ASCII is then read by blocks that may pass the text's end.
void Utf8VersString(std::string_view AUtf8, size_t ALisibles, String& ADestination);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string StringVersUtf8(StringView ATexte);
// The same, appended to ASortie (no intermediate string).
void AjouterUtf8(std::string& ASortie, StringView ATexte);
// The most bytes ATexte takes in UTF-8 (3 per code unit outside ASCII).
size_t OctetsUtf8AuPlus(StringView ATexte);
// Writes ATexte in UTF-8 at ASortie, which has room for
// OctetsUtf8AuPlus(ATexte) bytes (3 a code unit always suffice); answers
// the bytes written.
size_t EcrireUtf8(char* ASortie, StringView ATexte);

// Plain ASCII/Latin-1 text (literals of the code, names from type
// information) widened code unit by code unit.
String Latin1VersString(std::string_view ATexte);

// The value 0 to 15 of a hexadecimal digit ("0"-"9", "A"-"F", "a"-"f");
// -1 for any other character.
constexpr int ValeurChiffreHexa(char16_t ACaractere) {
  if (ACaractere >= u'0' && ACaractere <= u'9') return ACaractere - u'0';
  if (ACaractere >= u'A' && ACaractere <= u'F') return ACaractere - u'A' + 10;
  if (ACaractere >= u'a' && ACaractere <= u'f') return ACaractere - u'a' + 10;
  return -1;
}

}  // namespace ql
