/*
 * Checks the XML trace that lists proxies by group. The tests build groups, write them to a memory
 * stream through Ecrire, then search the text for exact runs of tags and have xmllint judge the
 * document.
 */
#include "comm/notifications/TraceInfoInvocationServices.h"

#include <gtest/gtest.h>

#include <string>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "framework/base/Flux.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VerdictXmllint.h"

namespace ql::test_TraceInfoInvocationServices {
namespace {

// Copies the stream's bytes unchanged into a string, so the searches see exactly what was written.
std::string Ecrire(const std::vector<TypeTraceProxies>& ATraces) {
  TMemoryStream flux;
  EcrireTraceProxies(ATraces, flux);
  const std::vector<uint8_t> octets = flux.Bytes();
  return std::string(octets.begin(), octets.end());
}

using tests::VerdictXmllint;

TEST(TraceInfoInvocationServices, UnTableauVideDonneLaRacineSeule) {
  const std::string texte = Ecrire({});
  // The root is written as an opening and a closing tag even when there is no group.
  EXPECT_NE(texte.find("<ToutProxies></ToutProxies>"), std::string::npos) << texte;
  EXPECT_EQ(texte.find("<Proxy>"), std::string::npos);
  EXPECT_EQ(VerdictXmllint(texte), 0) << texte;
}

TEST(TraceInfoInvocationServices, ChaqueGroupeNommeSesProxies) {
  const IPtr<IProxyServiceInvocable> proxy = CreerProxyServiceGestionProxies();
  // The same proxy is given twice and must give two elements, as duplicates are not merged. The
  // second group is empty and must still appear.
  const std::string texte =
      Ecrire({TypeTraceProxies::Create(u"Services", {proxy, proxy}), TypeTraceProxies::Create(u"Notifications", {})});
  EXPECT_EQ(VerdictXmllint(texte), 0) << texte;
  const size_t services = texte.find("<ToutProxies><Services><Proxy>");
  // An ASSERT, because the position found is where the next search starts.
  ASSERT_NE(services, std::string::npos) << texte;
  EXPECT_NE(texte.find("</Proxy><Proxy>", services), std::string::npos);
  EXPECT_NE(texte.find("</Proxy></Services><Notifications></Notifications></ToutProxies>"), std::string::npos);
  // A group's name is outside text: one that is no XML name is refused.
  EXPECT_FALSE(MessageLeve([&] { Ecrire({TypeTraceProxies::Create(u"a<b", {})}); }).empty());
}

}  // namespace
}  // namespace ql::test_TraceInfoInvocationServices
