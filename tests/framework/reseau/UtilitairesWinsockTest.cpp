#include "framework/reseau/UtilitairesWinsock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "framework/base/Chaine.h"

namespace ql::test_UtilitairesWinsock {
namespace {

TEST(UtilitairesWinsock, NomDnsCommenceParLeNomCourtDuPoste) {
  char nom[256] = {};
  ASSERT_EQ(gethostname(nom, sizeof nom - 1), 0);
  std::string court = nom;
  court = court.substr(0, court.find('.'));
  const std::string dns = StringVersUtf8(GetNomDNSPoste());
  ASSERT_GE(dns.size(), court.size());
  EXPECT_EQ(dns.substr(0, court.size()), court);
  // Either the short name alone, or the short name, a dot and a domain.
  if (dns.size() > court.size()) {
    EXPECT_EQ(dns[court.size()], '.');
    EXPECT_GT(dns.size(), court.size() + 1);
  }
}

}  // namespace
}  // namespace ql::test_UtilitairesWinsock
