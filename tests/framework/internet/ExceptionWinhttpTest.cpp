/*
 * Checks how WinHTTP error codes become French messages and exceptions, and how a request is sent
 * again when the client asks for it. The message function serves as the reference for the later
 * tests: once its texts are pinned, they compare raised exceptions with its output. Sending is
 * driven by a scripted callable instead of a network, so the number of attempts can be counted.
 */
#include "framework/internet/ExceptionWinhttp.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework/base/Format.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ExceptionWinhttp {
namespace {

const String kDebut = u"\u00C9chec de la requ\u00EAte http";

struct CasMessage {
  uint32_t Code;
  const char16_t* ComplInfo;
  String Attendu;
};

TEST(ExceptionWinhttp, MessagesOfTheCodes) {
  // The parentheses hold the extra text and the code as eight hex digits, joined by " - " when
  // both exist: 12002 gives 0x00002EE2. Code 0 adds neither a number nor a second line, and with
  // no extra text the parentheses go as well.
  const CasMessage cas[] = {
      {0, u"abc", kDebut + u" (abc)"},
      {0, u"", kDebut},
      {12002, u"WinHttpReceiveResponse",
       kDebut + u" (WinHttpReceiveResponse - 0x00002EE2)\r\nLe d\u00E9lai d'attente de l'op\u00E9ration a expir\u00E9."},
      {12005, u"WinHttpCrackUrl", kDebut + u" (WinHttpCrackUrl - 0x00002EE5)\r\nL'URL n'est pas valide."},
      {12007, u"", kDebut + u" (0x00002EE7)\r\nLe nom ou l'adresse du serveur n'a pas pu \u00EAtre r\u00E9solu."},
      {12029, u"WinHttpSendRequest",
       kDebut + u" (WinHttpSendRequest - 0x00002EFD)\r\nImpossible d'\u00E9tablir une connexion avec le serveur."},
      {12153, u"", kDebut + u" (0x00002F79)\r\nEnt\u00EAte HTTP invalide."},
      {12178, u"", kDebut + u" (0x00002F92)\r\nAuncun proxy n'a pu \u00EAtre localis\u00E9 pour l'URL sp\u00E9cifi\u00E9e."},
      {12185, u"x",
       kDebut + u" (x - 0x00002F99)\r\nLe contexte pour le certificat SSL client ne dispose pas d'une cl\u00E9 "
                u"priv\u00E9e associ\u00E9e."},
      // This machine has no read-only domain controller: no advice follows.
      {12186, u"",
       kDebut + u" (0x00002F9A)\r\nL'application n'a pas les privil\u00E8ges requis pour acc\u00E9der \u00E0 la "
                u"cl\u00E9 priv\u00E9e associ\u00E9e au certificat client."},
      // A code of the client without a text, and codes that are not the client's.
      {12999, u"", kDebut + u" (0x000032C7)\r\nErreur non pr\u00E9cis\u00E9e."},
      {5, u"WinHttpOpen", kDebut + u" (WinHttpOpen - 0x00000005)\r\nErreur non pr\u00E9cis\u00E9e."},
      {0x80090321, u"", kDebut + u" (0x80090321)\r\nErreur non pr\u00E9cis\u00E9e."},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Code);
    EXPECT_EQ(MessageErreurWinhttp(c.Code, c.ComplInfo), c.Attendu);
    // The exception must carry the same text as the function and keep the numeric code, which
    // callers can test.
    const EExceptionWinhttp e(c.Code, c.ComplInfo);
    EXPECT_EQ(e.Message(), c.Attendu);
    EXPECT_EQ(e.Code(), c.Code);
  }
}

TEST(ExceptionWinhttp, CheckedCallsNameThemselves) {
  const std::pair<TypeAppelVerifieWinhttp, const char16_t*> cas[] = {
      {awSetStatusCallback, u"WinHttpSetStatusCallback"},
      {awGetDefaultProxyConfiguration, u"WinHttpGetDefaultProxyConfiguration"},
      {awOpen, u"WinHttpOpen"},
      {awSetOption, u"WinHttpSetOption, 31"},
      {awReceiveResponse, u"WinHttpReceiveResponse"},
  };
  for (const auto& [appel, complInfo] : cas) {
    // The last argument shows up in the text of awSetOption only; the other calls ignore it.
    EXPECT_EQ(ComplInfoAppelWinhttp(appel, 31), complInfo);
    // Code 0 means success, so nothing is raised.
    EXPECT_NO_THROW(VerifierAppelWinhttp(appel, 0, 31));
    EXPECT_EQ(MessageLeve<EExceptionWinhttp>([&] { VerifierAppelWinhttp(appel, 12002, 31); }),
              MessageErreurWinhttp(12002, complInfo));
  }
}

// A send that answers the codes of AReponses in turn, counting its calls.
struct TEnvoiScripte {
  std::vector<uint32_t> Reponses;
  size_t Appels = 0;
  // The counter moves on before at() checks the index, and a send beyond the script throws
  // std::out_of_range instead of reading past the end.
  uint32_t operator()() { return Reponses.at(Appels++); }
};

TEST(ExceptionWinhttp, SendGoesAgainWhileAskedAndRaisesOtherCodesAtOnce) {
  {  // asked twice to resend, then accepted
    TEnvoiScripte envoi{{12032, 12032, 0}};
    // std::ref keeps the count in this object; a copy of the callable would leave Appels at 0
    // here.
    EXPECT_NO_THROW(EnvoyerRequeteWinhttp(std::ref(envoi), {}));
    EXPECT_EQ(envoi.Appels, 3u);
  }
  {  // the buffers too small: raised at once with the lengths
    TEnvoiScripte envoi{{12032, SEC_E_BUFFER_TOO_SMALL, 0}};
    try {
      // The three lengths are those of the headers, the optional data and the total, in the order
      // the message prints them.
      EnvoyerRequeteWinhttp(std::ref(envoi), {12, 0, 345});
      ADD_FAILURE() << "nothing raised";
    } catch (const EExceptionWinhttp& e) {
      EXPECT_EQ(e.Code(), SEC_E_BUFFER_TOO_SMALL);
      EXPECT_EQ(e.Message(), MessageErreurWinhttp(SEC_E_BUFFER_TOO_SMALL,
                                                  u"SEC_E_BUFFER_TOO_SMALL - WinHttpSendRequest dwHeadersLength=12, "
                                                  u"dwOptionalLength=0, dwTotalLength=345"));
    }
    // One resend after 12032, then the error ends it: the 0 left in the script is never asked for.
    EXPECT_EQ(envoi.Appels, 2u);
  }
  {  // any other code: raised with the call's name
    TEnvoiScripte envoi{{12029, 0}};
    EXPECT_EQ(MessageLeve<EExceptionWinhttp>([&] { EnvoyerRequeteWinhttp(std::ref(envoi), {}); }),
              MessageErreurWinhttp(12029, u"WinHttpSendRequest"));
    EXPECT_EQ(envoi.Appels, 1u);
  }
  {  // a peer that asks for ever gets a bounded number of sends
    // The script is one answer longer than the sends allowed, so one send too many would show as a
    // wrong count and not as an exhausted script.
    TEnvoiScripte envoi{std::vector<uint32_t>(kNombreMaxRenvoisRequeteWinhttp + 2, 12032)};
    EXPECT_EQ(MessageLeve<EExceptionWinhttp>([&] { EnvoyerRequeteWinhttp(std::ref(envoi), {}); }),
              MessageErreurWinhttp(12032, u"WinHttpSendRequest"));
    // The limit counts resends, and the first send comes on top of it.
    EXPECT_EQ(envoi.Appels, size_t{kNombreMaxRenvoisRequeteWinhttp} + 1);
  }
}

}  // namespace
}  // namespace ql::test_ExceptionWinhttp
