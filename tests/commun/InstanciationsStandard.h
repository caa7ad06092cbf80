// The standard containers that nearly every test unit uses, compiled once
// for all test programs (tests/commun/InstanciationsStandard.cpp, in
// tests_commun) instead of in each unit: under C++20 the standard library
// no longer declares its strings compiled in its own library, so each unit
// emitted again, at -O0 and under the sanitizers, every member of
// std::string, std::vector<std::string>, ... that it called. ql_test puts
// this header in every test program's precompiled header; the one copy is
// compiled with the tests' own flags, so the sanitizers check it as before.
// Only specializations whose every member compiles (copyable elements), and
// only member functions, not member templates (emplace_back, a range
// constructor), which each unit still instantiates for its own arguments.
// tests_commun defines QL_TESTS_INSTANCIATIONS_COMMUNES where it compiles
// the copies: in the builds whose test units are -O0 and precompiled
// (not in Release, whose few test units read no precompiled header).
#pragma once

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The standard's own types, as the standard library itself declares them
// before C++20. The iterators and trees are libstdc++'s own classes.
#if defined(__GLIBCXX__) && defined(QL_TESTS_INSTANCIATIONS_COMMUNES)
#define QL_INSTANCIATIONS_STANDARD(QL_EXTERNE)                                                               \
  QL_EXTERNE template class std::basic_string<char>;                                                         \
  QL_EXTERNE template class std::basic_string<char16_t>;                                                     \
  QL_EXTERNE template class std::vector<unsigned char>;                                                      \
  QL_EXTERNE template class std::vector<std::vector<unsigned char>>;                                         \
  QL_EXTERNE template class std::vector<std::string>;                                                        \
  QL_EXTERNE template class std::vector<std::u16string>;                                                     \
  QL_EXTERNE template class std::vector<std::pair<std::string, std::string>>;                                \
  QL_EXTERNE template class std::vector<int>;                                                                \
  QL_EXTERNE template class std::vector<unsigned int>;                                                       \
  QL_EXTERNE template class std::vector<bool>;                                                               \
  QL_EXTERNE template class std::deque<std::string>;                                                         \
  QL_EXTERNE template class std::map<std::string, std::string>;                                              \
  QL_EXTERNE template class std::_Rb_tree<std::string, std::pair<const std::string, std::string>,            \
                                          std::_Select1st<std::pair<const std::string, std::string>>,        \
                                          std::less<std::string>,                                            \
                                          std::allocator<std::pair<const std::string, std::string>>>;        \
  QL_EXTERNE template class __gnu_cxx::__normal_iterator<std::string*, std::vector<std::string>>;            \
  QL_EXTERNE template class __gnu_cxx::__normal_iterator<const std::string*, std::vector<std::string>>;      \
  QL_EXTERNE template class __gnu_cxx::__normal_iterator<std::u16string*, std::vector<std::u16string>>;      \
  QL_EXTERNE template class __gnu_cxx::__normal_iterator<const std::u16string*, std::vector<std::u16string>>;

QL_INSTANCIATIONS_STANDARD(extern)
#endif
