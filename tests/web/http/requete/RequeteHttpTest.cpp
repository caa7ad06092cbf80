/*
 * Checks how an HTTP request is read back from the binary record the parser makes of a client's
 * bytes. Raw text goes through the parser, the record it yields goes to the request reader, and
 * the fields are compared with a table. Buffers that hold no complete record must give no request.
 * The last test puts such records in an exchange's own buffer, where the parsed request is shared
 * by the accessors and a counter tells how many times the buffer was read.
 */
#include "web/http/requete/RequeteHttp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/http/EchangeServeurHttp.h"

namespace ql::test_RequeteHttp {
namespace {

// The request the handlers read from the bytes a client sends, through the
// server's own parser and record.
std::optional<TRequeteServeurHttp> RequeteDe(const std::string& AOctets) {
  const platform::TAnalyseBruteHttp analyse = platform::AnalyserRequeteHttpBrute(AOctets, 64 * 1024, 4096);
  // Non-fatal checks, because the fatal ASSERT macros return without a value and cannot be used in
  // a function that returns one. After a failure here the record is still handed to the reader.
  EXPECT_EQ(analyse.Refus, 0);
  EXPECT_TRUE(analyse.EntetesLus);
  return TRequeteServeurHttp::Lire(analyse.Enregistrement);
}

TEST(RequeteHttp, ReadsTheFieldsOfWhatAClientSent) {
  const struct {
    const char* Nom;
    std::string Octets;
    platform::VerbeHttp Verbe;
    const char* TexteVerbe;
    int Majeure, Mineure;
    const char* Cible;
    // The target is split at the question mark, which stays with the query: "/x?" gives the path
    // "/x" and the query "?", while "/soap" gives an empty query.
    const char* Chemin;
    const char* Requete;
    // The server's host (the local address without Host), the Host
    // header, the full URL.
    const char* Hote;
    const char* EnteteHote;
    const char* Url;
    const char* TypeContenu;
    // An other header asked by a name in another case, and its value.
    const char* NomAutre;
    const char* ValeurAutre;
    // Counts header lines, not distinct names: in the POST case soapaction, X-Deux and x-deux make
    // 3, while Host, Content-Type and Content-Length are known headers and stay out.
    std::size_t NombreAutres;
  } cas[] = {
      {"GET with a query", "GET /kx/page?a=1&b=%20 HTTP/1.1\r\nHost: h:8295\r\n\r\n", platform::VerbeHttp::Get, "GET",
       1, 1, "/kx/page?a=1&b=%20", "/kx/page", "?a=1&b=%20", "h:8295", "h:8295",
       "http://h:8295/kx/page?a=1&b=%20", "", "x-absent", "", 0},
      {"POST, other headers kept in their order, the first of a name wins",
       "POST /soap HTTP/1.1\r\nHost: h\r\nContent-Type: text/xml\r\nContent-Length: 0\r\n"
       "soapaction: \"urn:A\"\r\nX-Deux: 1\r\nx-deux: 2\r\n\r\n",
       platform::VerbeHttp::Post, "POST", 1, 1, "/soap", "/soap", "", "h", "h", "http://h/soap",
       "text/xml", "SOAPAction", "\"urn:A\"", 3},
      {"a verb outside the numbering, HTTP/1.0, no Host",
       "PATCH /x? HTTP/1.0\r\nX-Deux: \xe9t\xe9\r\n\r\n", platform::VerbeHttp::Patch, "PATCH", 1, 0, "/x?", "/x", "?",
       "127.0.0.1:80", "", "http://127.0.0.1:80/x?", "", "X-DEUX", "\xe9t\xe9", 1},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const std::optional<TRequeteServeurHttp> requete = RequeteDe(c.Octets);
    // Fatal, since the checks below dereference the optional.
    ASSERT_TRUE(requete.has_value());
    EXPECT_NE(requete->IdRequete(), 0u);
    EXPECT_EQ(requete->Verbe(), c.Verbe);
    EXPECT_EQ(requete->TexteVerbe(), c.TexteVerbe);
    EXPECT_EQ(requete->VersionMajeure(), c.Majeure);
    EXPECT_EQ(requete->VersionMineure(), c.Mineure);
    EXPECT_FALSE(requete->Securisee());
    EXPECT_EQ(requete->Cible(), c.Cible);
    EXPECT_EQ(requete->Chemin(), c.Chemin);
    EXPECT_EQ(requete->Requete(), c.Requete);
    EXPECT_EQ(requete->Hote(), c.Hote);
    EXPECT_EQ(requete->Entete(kEnteteHttpHost), c.EnteteHote);
    EXPECT_EQ(requete->UrlComplete(), c.Url);
    EXPECT_EQ(requete->Entete(kEnteteHttpContentType), c.TypeContenu);
    // A known header that none of the cases sends reads as an empty string.
    EXPECT_EQ(requete->Entete(kEnteteHttpIfNoneMatch), "");
    // Past the known headers: nothing, never another's value.
    EXPECT_EQ(requete->Entete(platform::EnteteRequeteHttp{platform::kNombreEntetesRequeteConnus}), "");
    EXPECT_EQ(requete->AutreEntete(c.NomAutre), c.ValeurAutre);
    // A known header is not among the others.
    EXPECT_EQ(requete->AutreEntete("Host"), "");
    EXPECT_EQ(requete->AutresEntetes().size(), c.NombreAutres);
  }
}

TEST(RequeteHttp, ABufferWithoutAWholeRecordHoldsNoRequest) {
  EXPECT_FALSE(TRequeteServeurHttp::Lire({}).has_value());
  // The size of a full request buffer, so the refusal comes from the content and not from a lack
  // of room.
  const std::vector<uint8_t> zeros(platform::kTailleTamponRequeteHttp, 0);
  EXPECT_FALSE(TRequeteServeurHttp::Lire(zeros).has_value());
  const platform::TAnalyseBruteHttp analyse =
      platform::AnalyserRequeteHttpBrute("GET /x HTTP/1.1\r\nHost: h\r\nX-Un: 1\r\n\r\n", 64 * 1024, 4096);
  ASSERT_TRUE(analyse.EntetesLus);
  // A view without ownership: analyse has to outlive it.
  const std::span<const uint8_t> enregistrement(analyse.Enregistrement);
  EXPECT_TRUE(TRequeteServeurHttp::Lire(enregistrement).has_value());
  // The same bytes less the last one: as the whole record was just accepted, the missing byte
  // alone causes the refusal.
  EXPECT_FALSE(TRequeteServeurHttp::Lire(enregistrement.first(enregistrement.size() - 1)).has_value());
}

// The exchange reads its buffer once, whatever its accessors are asked;
// writing into the buffer again makes it read the new request.
TEST(RequeteHttp, TheExchangeReadsItsBufferOnce) {
  const platform::TAnalyseBruteHttp analyse = platform::AnalyserRequeteHttpBrute(
      "GET /a HTTP/1.1\r\nHost: h\r\nAccept-Encoding: gzip\r\nSOAPAction: s\r\n\r\n", 64 * 1024, 4096);
  ASSERT_TRUE(analyse.EntetesLus);
  IPtr<TEchangeServeurHttp> echange = Creer<TEchangeServeurHttp>();
  // The size comes before the copy, which checks no bounds and needs room for the whole record.
  echange->SetTailleTamponRequete(platform::kTailleTamponRequeteHttp);
  // Sizing the buffer reads nothing; the first accessor does.
  EXPECT_EQ(echange->NombreLecturesRequete(), 0);
  std::copy(analyse.Enregistrement.begin(), analyse.Enregistrement.end(), echange->TamponRequete());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(echange->GetEnteteRequete(kEnteteHttpHost), u"h");
    EXPECT_EQ(echange->GetEnteteRequete(kEnteteHttpAcceptEncoding), u"gzip");
    EXPECT_EQ(echange->GetEnteteRequeteParNom(u"soapaction"), u"s");
    EXPECT_EQ(echange->GetEntetesInconnusEnTexte(), u"SOAPAction : s\r\n");
    EXPECT_FALSE(echange->GetEntetesConnusEnTexte(u"").empty());
    ASSERT_NE(echange->GetRequete(), nullptr);
    EXPECT_EQ(echange->GetRequete()->Chemin(), "/a");
  }
  // Three rounds through the header, text and request accessors share one reading.
  EXPECT_EQ(echange->NombreLecturesRequete(), 1);
  // A new record in the buffer: read again, once.
  const platform::TAnalyseBruteHttp autre =
      platform::AnalyserRequeteHttpBrute("GET /b HTTP/1.1\r\nHost: k\r\n\r\n", 64 * 1024, 4096);
  std::fill_n(echange->TamponRequete(), echange->TailleTamponRequete(), 0);
  // The zeroed buffer gives a null request, and this failed attempt counts as a reading too.
  EXPECT_EQ(echange->GetRequete(), nullptr);
  std::copy(autre.Enregistrement.begin(), autre.Enregistrement.end(), echange->TamponRequete());
  EXPECT_EQ(echange->GetEnteteRequete(kEnteteHttpHost), u"k");
  EXPECT_EQ(echange->GetRequete()->Chemin(), "/b");
  // One reading for /a, one for the zeros and one for /b; the path check reuses what the Host
  // lookup read.
  EXPECT_EQ(echange->NombreLecturesRequete(), 3);
}

}  // namespace
}  // namespace ql::test_RequeteHttp
