/*
 * Checks the server side of an exchange without any network: the request is decoded from a record
 * placed in the exchange's buffer, the body is gathered piece by piece from a chunk buffer, and
 * the response is assembled on demand by ConstruireReponse. The compile-time part keeps request
 * and response header identifiers apart, since the same number names different headers on each
 * side. The bounds on body bytes are shared by the whole process, so the test that lowers them
 * measures from the current use and puts them back at its end.
 */
#include "web/http/EchangeServeurHttp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>

#include "framework/objets/ObjetInterfacable.h"

namespace ql::test_EchangeServeurHttp {
namespace {

// An exchange whose request buffer holds a request as the HTTP layer writes
// it: Host, Content-Type and two other headers, the first sent in lower case.
IPtr<TEchangeServeurHttp> EchangeAvecRequete() {
  platform::TRequeteHttpRecue requete;
  requete.IdRequete = 42;
  requete.Verbe = platform::VerbeHttp::Post;
  requete.TexteVerbe = "POST";
  requete.Chemin = "/soap";
  // In the request's table 28 is Host and 12 is Content-Type; the same numbers are used by the
  // texts expected further down.
  requete.EntetesConnus[28] = "host:8295";
  requete.EntetesConnus[12] = "text/xml";
  // The bytes 0xE9 and 0xE8 are Latin-1, not UTF-8: they must be read back as the letters é and è.
  requete.AutresEntetes = {{"soapaction", "\"urn:Appel\""}, {"X-Caf\xe9", "cr\xe8me"}};
  const std::vector<uint8_t> enregistrement = platform::EcrireRequeteHttpRecue(requete);
  IPtr<TEchangeServeurHttp> echange = Creer<TEchangeServeurHttp>();
  // The buffer has to be sized before the record is copied into it, and must be large enough for
  // the whole record.
  echange->SetTailleTamponRequete(platform::kTailleTamponRequeteHttp);
  std::copy(enregistrement.begin(), enregistrement.end(), echange->TamponRequete());
  return echange;
}

// A request header's identifier is refused where a response header is set
// or read, and the reverse; the first twenty go to both.
template <typename TEntete>
concept EnteteReponseAcceptee = requires(TEchangeServeurHttp& AEchange, TEntete AEntete) {
  // Both the setting and the reading have to compile for an identifier to count as accepted.
  AEchange.SetEnteteReponse(AEntete, StringView());
  AEchange.GetEnteteReponse(AEntete);
};
template <typename TEntete>
concept EnteteRequeteAcceptee = requires(const TEchangeServeurHttp& AEchange, TEntete AEntete) {
  AEchange.GetEnteteRequete(AEntete);
};
static_assert(!EnteteReponseAcceptee<decltype(kEnteteHttpHost)>);
static_assert(!EnteteReponseAcceptee<decltype(kEnteteHttpAcceptEncoding)>);
// A bare integer is refused too, or a plain number could get past the separation of the two
// enumerations.
static_assert(!EnteteReponseAcceptee<int32_t>);
static_assert(!EnteteRequeteAcceptee<decltype(kEnteteHttpETag)>);
static_assert(!EnteteRequeteAcceptee<decltype(kEnteteHttpVary)>);
static_assert(!EnteteRequeteAcceptee<int32_t>);
static_assert(EnteteReponseAcceptee<decltype(kEnteteHttpContentType)> &&
              EnteteRequeteAcceptee<decltype(kEnteteHttpContentType)>);
// An implicit conversion between the two would bring back the confusion that the separate types
// prevent.
static_assert(!std::is_convertible_v<platform::EnteteRequeteHttp, platform::EnteteReponseHttp>);

TEST(EchangeServeurHttp, RequestAndResponseHeadersOfOneNumberStayApart) {
  // 22 and 28 name Accept-Encoding and Host in a request, ETag and Vary in
  // a response: setting the response's never reads as the request's.
  IPtr<TEchangeServeurHttp> echange = EchangeAvecRequete();
  echange->SetEnteteReponse(kEnteteHttpVary, u"Accept-Encoding");
  echange->SetEnteteReponse(kEnteteHttpETag, u"\"e\"");
  EXPECT_EQ(echange->GetEnteteRequete(kEnteteHttpHost), u"host:8295");
  EXPECT_EQ(echange->GetEnteteRequete(kEnteteHttpAcceptEncoding), u"");
  const platform::TReponseHttpEnvoyee& reponse = echange->ConstruireReponse();
  // The names are looked up on both sides, which proves that these identifiers really share their
  // numbers with another header.
  EXPECT_EQ(platform::NomEnteteReponseHttp(platform::IndiceEnteteHttp(kEnteteHttpVary)), "Vary");
  EXPECT_EQ(platform::NomEnteteReponseHttp(platform::IndiceEnteteHttp(kEnteteHttpETag)), "ETag");
  EXPECT_EQ(platform::kNomsEntetesRequeteHttp[platform::IndiceEnteteHttp(kEnteteHttpHost)], "Host");
  EXPECT_EQ(platform::kNomsEntetesRequeteHttp[platform::IndiceEnteteHttp(kEnteteHttpAcceptEncoding)], "Accept-Encoding");
  EXPECT_EQ(reponse.EntetesConnus[platform::IndiceEnteteHttp(kEnteteHttpVary)], "Accept-Encoding");
}

TEST(EchangeServeurHttp, ReadsTheRequestHeadersOfItsBuffer) {
  IPtr<TEchangeServeurHttp> echange = EchangeAvecRequete();
  EXPECT_EQ(echange->GetIdRequete(), 42u);
  EXPECT_EQ(echange->GetEnteteRequete(kEnteteHttpHost), u"host:8295");
  EXPECT_EQ(echange->GetEnteteRequete(kEnteteHttpConnection), u"");
  // An index without a header of its own reads as empty instead of reaching outside the table.
  EXPECT_EQ(echange->GetEnteteRequete(platform::EnteteRequeteHttp{41}), u"");
  // The name is compared without regard to case: the record holds "soapaction".
  EXPECT_EQ(echange->GetEnteteRequeteParNom(u"SOAPAction"), u"\"urn:Appel\"");
  EXPECT_EQ(echange->GetEnteteRequeteParNom(u"Absent"), u"");
  // An empty separator stands for CR LF. Any other is used as it is and follows each header, the
  // last included, hence the final "; " below.
  EXPECT_EQ(echange->GetEntetesConnusEnTexte(u""),
            u"HttpHeaderContentType : text/xml\r\nHttpHeaderHost : host:8295\r\n");
  EXPECT_EQ(echange->GetEntetesConnusEnTexte(u"; "), u"HttpHeaderContentType : text/xml; HttpHeaderHost : host:8295; ");
  EXPECT_EQ(echange->GetEntetesInconnusEnTexte(), u"soapaction : \"urn:Appel\"\r\nX-Caf\u00e9 : cr\u00e8me\r\n");
}

TEST(EchangeServeurHttp, AnEmptyBufferNamesAnyRequestAndHoldsNoHeader) {
  IPtr<TEchangeServeurHttp> echange = Creer<TEchangeServeurHttp>();
  echange->SetTailleTamponRequete(platform::kTailleTamponRequeteHttp);
  // A buffer that was sized but never filled reads as request 0 with no header.
  EXPECT_EQ(echange->GetIdRequete(), 0u);
  EXPECT_EQ(echange->GetEntetesConnusEnTexte(u""), u"");
  EXPECT_EQ(echange->GetEnteteRequeteParNom(u"SOAPAction"), u"");
}

TEST(EchangeServeurHttp, GrowingTheBuffersKeepsTheirBytes) {
  IPtr<TEchangeServeurHttp> echange = EchangeAvecRequete();
  echange->SetTailleTamponRequete(2 * platform::kTailleTamponRequeteHttp);
  EXPECT_EQ(echange->GetIdRequete(), 42u);
  // The bytes added by growing are zero, and the record at the start must still decode.
  EXPECT_EQ(echange->TamponRequete()[2 * platform::kTailleTamponRequeteHttp - 1], 0);
  echange->SetTailleTamponMorceauCorps(4);
  std::copy_n("abcd", 4, echange->TamponMorceauCorps());
  // Zero and negative sizes add nothing to the body.
  echange->AjouterDonneesRecues(0);
  echange->AjouterDonneesRecues(-3);
  EXPECT_TRUE(echange->CorpsRecu().empty());
  echange->AjouterDonneesRecues(3);
  // The chunk buffer holds 4 bytes, so a size of 99 is cut to 4: "abc" followed by "abcd".
  echange->AjouterDonneesRecues(99);
  EXPECT_EQ(std::string(echange->CorpsRecu().begin(), echange->CorpsRecu().end()), "abcabcd");
}

TEST(EchangeServeurHttp, BodiesShareTheProcesssBoundsInMemoryThenInFiles) {
  const int64_t limiteMemoire = LimiteCorpsEnMemoireHttp();
  const int64_t limiteFichiers = LimiteCorpsEnFichiersHttp();
  // The bounds are set 10 bytes above what is in use now, so bodies held elsewhere in the process
  // do not change the arithmetic.
  const int64_t enMemoire = CorpsEnMemoireHttp();
  const int64_t enFichiers = CorpsEnFichiersHttp();
  SetLimiteCorpsEnMemoireHttp(enMemoire + 10);
  SetLimiteCorpsEnFichiersHttp(enFichiers + 10);
  {
    // The inner scope destroys both exchanges before the totals are compared with those of the
    // start.
    IPtr<TEchangeServeurHttp> premier = Creer<TEchangeServeurHttp>();
    IPtr<TEchangeServeurHttp> second = Creer<TEchangeServeurHttp>();
    for (TEchangeServeurHttp* echange : {premier.Get(), second.Get()}) {
      echange->SetTailleTamponMorceauCorps(4);
      std::fill_n(echange->TamponMorceauCorps(), 4, uint8_t{'x'});
    }
    premier->AjouterDonneesRecues(4);
    second->AjouterDonneesRecues(4);
    EXPECT_EQ(CorpsEnMemoireHttp(), enMemoire + 8);
    premier->AjouterDonneesRecues(4);  // 12 in memory would pass 10
    EXPECT_TRUE(premier->CorpsEnFichier());
    EXPECT_EQ(std::string(premier->CorpsRecu().begin(), premier->CorpsRecu().end()), "xxxxxxxx");
    // The 4 bytes that remain are those of the second exchange; the 8 of the first are now counted
    // in files.
    EXPECT_EQ(CorpsEnMemoireHttp(), enMemoire + 4) << "the body in a file left the memory bound";
    EXPECT_EQ(CorpsEnFichiersHttp(), enFichiers + 8);
    premier->AjouterDonneesRecues(4);  // 12 in files would pass 10
    EXPECT_TRUE(premier->CorpsRefuseFauteDeMemoire());
    EXPECT_TRUE(premier->CorpsDepasseLimite());
    EXPECT_TRUE(premier->CorpsRecu().empty());
    EXPECT_EQ(CorpsEnFichiersHttp(), enFichiers) << "the refused body gives its bytes back";
    premier->AjouterDonneesRecues(1);
    EXPECT_TRUE(premier->CorpsRecu().empty()) << "a refused body stays refused";
    // 4 + 4 = 8 fits under 10 only because the first body no longer counts in memory.
    second->AjouterDonneesRecues(4);
    EXPECT_FALSE(second->CorpsRefuseFauteDeMemoire());
    EXPECT_EQ(second->TailleCorpsRecu(), 8u);
  }
  EXPECT_EQ(CorpsEnMemoireHttp(), enMemoire) << "an exchange gone gives its bytes back";
  EXPECT_EQ(CorpsEnFichiersHttp(), enFichiers);
  SetLimiteCorpsEnMemoireHttp(limiteMemoire);
  SetLimiteCorpsEnFichiersHttp(limiteFichiers);
}

TEST(EchangeServeurHttp, ABodyPastTheThresholdMovesToAFileOutOfTheMemoryBound) {
  const int64_t enMemoire = CorpsEnMemoireHttp();
  IPtr<TEchangeServeurHttp> echange = Creer<TEchangeServeurHttp>();
  echange->SetTailleTamponMorceauCorps(65536);
  std::string attendu;
  // The condition tests what was already received, so the loop ends with the first piece that
  // passes the threshold. Each piece has its own letter, so one lost or misplaced would show in
  // the final comparison.
  for (int i = 0; static_cast<std::size_t>(i) * 65536 <= kSeuilCorpsEnFichierHttp; ++i) {
    std::fill_n(echange->TamponMorceauCorps(), 65536, static_cast<uint8_t>('a' + i % 26));
    echange->AjouterDonneesRecues(65536);
    attendu.append(65536, static_cast<char>('a' + i % 26));
    EXPECT_EQ(echange->CorpsEnFichier(), attendu.size() > kSeuilCorpsEnFichierHttp);
  }
  EXPECT_EQ(CorpsEnMemoireHttp(), enMemoire) << "what went to the file left the memory bound";
  EXPECT_EQ(echange->TailleCorpsRecu(), attendu.size());
  const std::span<const uint8_t> corps = echange->CorpsRecu();
  EXPECT_EQ(std::string(corps.begin(), corps.end()), attendu);
}

TEST(EchangeServeurHttp, BuildsTheResponseItHolds) {
  IPtr<TEchangeServeurHttp> echange = Creer<TEchangeServeurHttp>();
  echange->SetStatut(204, u"No Content");
  echange->SetEnteteReponse(kEnteteHttpServer, u"Serveur \u00e9t\u00e9");
  echange->SetEnteteReponseEtendue(erhXFrameOptions, u"DENY");
  echange->SetEnteteReponseEtendue(erhProxyConnection, u"");
  const platform::TReponseHttpEnvoyee& vide = echange->ConstruireReponse();
  EXPECT_EQ(vide.Statut, 204);
  EXPECT_EQ(vide.Raison, "No Content");
  // Each é becomes one "?": the header goes out in plain ASCII, and reading it back from the
  // exchange gives the replaced text.
  EXPECT_EQ(vide.EntetesConnus[26], "Serveur ?t?");
  EXPECT_EQ(echange->GetEnteteReponse(kEnteteHttpServer), u"Serveur ?t?");
  EXPECT_EQ(vide.Corps, nullptr) << "an empty body goes without data";
  EXPECT_EQ(vide.TailleCorps, 0u);
  const std::vector<std::pair<std::string, std::string>> autres = {{"X-Frame-Options", "DENY"}};
  EXPECT_EQ(vide.AutresEntetes, autres) << "an empty further header is not sent";

  echange->SetCorpsReponse({'o', 'k'}, u"text/plain");
  echange->SetDerniereModification(0.0);
  const platform::TReponseHttpEnvoyee& pleine = echange->ConstruireReponse();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pleine.Corps), pleine.TailleCorps), "ok");
  // Index 11 is the body's length, computed when the response is built: nobody set it here.
  EXPECT_EQ(pleine.EntetesConnus[11], "2");
  EXPECT_EQ(pleine.EntetesConnus[12], "text/plain");
  // Only the end of the date is compared, so the test does not fix the day that 0.0 stands for.
  EXPECT_EQ(pleine.EntetesConnus[19].substr(pleine.EntetesConnus[19].size() - 4), " GMT");
}

TEST(EchangeServeurHttp, AnswersAnErrorWithAGenericXhtmlPageWithoutItsDetail) {
  IPtr<TEchangeServeurHttp> echange = Creer<TEchangeServeurHttp>();
  echange->RepondreErreur(u"Erreur <b>grave</b> & \"cit\u00e9e\"");
  const platform::TReponseHttpEnvoyee& reponse = echange->ConstruireReponse();
  EXPECT_EQ(reponse.Statut, 500);
  EXPECT_EQ(reponse.Raison, "Internal Server Error");
  EXPECT_EQ(reponse.EntetesConnus[12], "text/html; charset=utf-8");
  const std::string page(reinterpret_cast<const char*>(reponse.Corps), reponse.TailleCorps);
  // Comparing the page whole proves that the detail appears neither as written nor escaped.
  EXPECT_EQ(page,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
            "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
            "<head>\r\n"
            "<title>Internal Server Error</title>\r\n"
            "</head>\r\n"
            "<body>\r\n"
            "<p>Internal Server Error</p>\r\n"
            "</body>\r\n"
            "</html>\r\n");
  EXPECT_EQ(reponse.EntetesConnus[11], std::to_string(page.size()));
}

}  // namespace
}  // namespace ql::test_EchangeServeurHttp
