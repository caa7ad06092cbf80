/*
 * Checks how a handler sends a disk file: its type, date, caching and download headers, the 304
 * decision, and the cases without a file. A small subclass serves one chosen path and records the
 * extensions looked up and the ends of sending. Some tests go through a server and curl, with one
 * handler bound to each URL; the others call the methods directly on built exchanges. The recorded
 * values are read after the answer, through pointers to handlers the router owns.
 */
#include "web/http/traitements/TraitementRequeteHttpFichier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "comm/http/UtilitaireConnexionHttp.h"
#include "framework/internet/MIME.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"

namespace ql::test_TraitementRequeteHttpFichier {
namespace {

using test::TBancServeurHttpGere;
using test::TReponseCurl;

// Serves one file of the disk (none when the path is empty), noting the
// extensions looked up and each end of a sending.
class TTraitementFichierDeTest final : public TTraitementRequeteHttpFichier {
 public:
  // The handler is made public because the requests in these tests carry no credentials.
  explicit TTraitementFichierDeTest(std::string AChemin) : FChemin(std::move(AChemin)) { SetPublic(true); }

  void ComposerReponse(TEchangeConnexionHttp& AEchange) override { EnvoyerFichier(AEchange); }
  std::optional<TFichierReponseHttp> OuvrirFichier(TEchangeConnexionHttp& AEchange, TDateTime& ADate,
                                                   String& ANom) override {
    // Without a path the inherited method decides, which makes /absent show the default behaviour:
    // no file, hence 404.
    if (FChemin.empty()) return TTraitementRequeteHttpFichier::OuvrirFichier(AEchange, ADate, ANom);
    return OuvrirFichierDisque(Utf8VersString(FChemin), ADate, ANom);
  }
  String TypeMimeExtension(StringView AExtension) override {
    // The extension is noted before the inherited lookup, so the content type sent is still the
    // real one.
    Extensions.emplace_back(AExtension);
    return TTraitementRequeteHttpFichier::TypeMimeExtension(AExtension);
  }
  // Counts instead of calling the inherited method. The tests rely on exactly one call per
  // request, whatever its outcome.
  void TerminerEnvoi(TEchangeConnexionHttp&) override { ++Fins; }

  std::vector<String> Extensions;
  int Fins = 0;

 private:
  const std::string FChemin;
};

class TraitementRequeteHttpFichier : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string texte = FBanc.Chemin("texte.txt");
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // the server starts. Binary mode keeps the bytes as written.
    std::ofstream(texte, std::ios::binary) << "contenu du fichier";
    std::ofstream(FBanc.Chemin("Été ça.txt"), std::ios::binary) << "accents";
    std::ofstream(FBanc.Chemin("sansextension"), std::ios::binary) << "brut";
    // The extension has 26 letters, more than the 20 the lookup receives.
    std::ofstream(FBanc.Chemin("x.abcdefghijklmnopqrstuvwxyz"), std::ios::binary) << "long";
    test::TConfigurationServeurHttpGereDeTest configuration = FBanc.Configuration();
    configuration.DeclarerTraitements = [this](TAiguilleurHttp& AAiguilleur) {
      Lier(AAiguilleur, u"texte.txt", "texte.txt");
      // The URL ends with a slash and so gives no file name, which is what brings the download
      // header into play.
      Lier(AAiguilleur, u"dossier/", "Été ça.txt");
      Lier(AAiguilleur, u"sansextension", "sansextension");
      Lier(AAiguilleur, u"long", "x.abcdefghijklmnopqrstuvwxyz");
      // Two ways of having no file: an empty path here, and below a path to a file that was not
      // created.
      Lier(AAiguilleur, u"absent", "");
      Lier(AAiguilleur, u"disparu", "disparu.txt");
    };
    FBanc.CreerServeur(configuration).Demarrer();
    ASSERT_TRUE(FBanc.Serveur().EstActif());
  }

  void Lier(TAiguilleurHttp& AAiguilleur, StringView AUrl, const std::string& AFichier) {
    // An empty name must stay empty: joined to the folder it would no longer select the inherited
    // OuvrirFichier.
    auto traitement = std::make_unique<TTraitementFichierDeTest>(AFichier.empty() ? "" : FBanc.Chemin(AFichier));
    // The raw pointer is taken before the move, after which the unique_ptr is null. It is valid
    // only as long as the router keeps the handler.
    FTraitements[String(AUrl)] = traitement.get();
    AAiguilleur.AjouterLienUrl(GRH_Get, AUrl, std::move(traitement));
  }

  TBancServeurHttpGere FBanc;
  // Keyed by the URL as bound, without a leading slash. The map owns nothing.
  std::map<String, TTraitementFichierDeTest*> FTraitements;
};

TEST_F(TraitementRequeteHttpFichier, AFileIsSentWithItsTypeItsDateAndNoCache) {
  const TReponseCurl reponse = FBanc.Demander(FBanc.Url("/texte.txt"));
  EXPECT_EQ(reponse.Code, 200);
  EXPECT_EQ(reponse.Corps, "contenu du fichier");
  EXPECT_EQ(reponse.Entete("content-type"), StringVersUtf8(TTypesMIMECourants::StrMIMEPourLExtension(u"txt")));
  EXPECT_FALSE(reponse.Entete("last-modified").empty());
  EXPECT_EQ(reponse.Entete("cache-control"), "no-cache");
  // A missing header reads as an empty string: a URL that names the file itself gets no download
  // name.
  EXPECT_EQ(reponse.Entete("content-disposition"), "");
  // The extension comes without its dot and is looked up once per sending.
  EXPECT_EQ(FTraitements[u"texte.txt"]->Extensions, std::vector<String>{u"txt"});
  EXPECT_EQ(FTraitements[u"texte.txt"]->Fins, 1);
}

TEST_F(TraitementRequeteHttpFichier, IfModifiedSinceDecidesBetween304AndTheFile) {
  // This first request supplies the file's own date and already counts as one end of sending.
  const std::string dernierChangement = FBanc.Demander(FBanc.Url("/texte.txt")).Entete("last-modified");
  ASSERT_FALSE(dernierChangement.empty());
  const struct {
    std::string Entete;
    int Code;
    const char* Corps;
  } cas[] = {
      {dernierChangement, 304, ""},
      {"Sat, 01 Jan 2000 00:00:00 GMT", 200, "contenu du fichier"},
      {"Fri, 31 Dec 9999 23:59:59 GMT", 304, ""},
      {"pas une date", 200, "contenu du fichier"},
      {"Mon, 45 Foo 2020 99:99:99 GMT", 200, "contenu du fichier"},
      {"   ", 200, "contenu du fichier"},
  };
  // The file's own date or a later one gives 304 with no body, an earlier one gives the file. A
  // date that cannot be read, or a blank one, is treated as if no condition were set.
  for (const auto& c : cas) {
    const TReponseCurl reponse =
        FBanc.Demander(FBanc.Url("/texte.txt"), {"-H", "If-Modified-Since: " + c.Entete});
    EXPECT_EQ(reponse.Code, c.Code) << c.Entete;
    EXPECT_EQ(reponse.Corps, c.Corps) << c.Entete;
  }
  // One request for the date plus six cases makes 7: an answer of 304 ends the sending as a full
  // one does.
  EXPECT_EQ(FTraitements[u"texte.txt"]->Fins, 1 + static_cast<int>(std::size(cas)));
}

TEST_F(TraitementRequeteHttpFichier, AFolderUrlNamesTheDownloadWithAQuestionMarkPerByteOutsideAscii) {
  const TReponseCurl reponse = FBanc.Demander(FBanc.Url("/dossier/"));
  EXPECT_EQ(reponse.Code, 200);
  EXPECT_EQ(reponse.Corps, "accents");
  // Each accented letter here is two bytes in UTF-8, so it becomes two question marks, while the
  // t, the space and a.txt stay.
  EXPECT_EQ(reponse.Entete("content-disposition"), "attachment; filename=\"??t?? ??a.txt\"");
}

TEST_F(TraitementRequeteHttpFichier, NoFileIsNotFound) {
  for (const char* chemin : {"/absent", "/disparu"}) {
    const TReponseCurl reponse = FBanc.Demander(FBanc.Url(chemin));
    EXPECT_EQ(reponse.Code, 404) << chemin;
    // The date must not be sent when no file was opened, even though OuvrirFichier received a
    // variable for it.
    EXPECT_EQ(reponse.Entete("last-modified"), "") << chemin;
  }
  // The end of sending is signalled even without a file, so an override that releases something
  // there also runs on a 404.
  EXPECT_EQ(FTraitements[u"absent"]->Fins, 1);
  EXPECT_TRUE(FTraitements[u"absent"]->Extensions.empty());
}

TEST_F(TraitementRequeteHttpFichier, TheExtensionLookedUpIsEmptyWithoutOneAndAtMostTwentyCharacters) {
  const TReponseCurl brut = FBanc.Demander(FBanc.Url("/sansextension"));
  EXPECT_EQ(brut.Code, 200);
  // A file without an extension still goes through the lookup, with an empty string, and gets the
  // type the table gives for that.
  EXPECT_EQ(brut.Entete("content-type"), StringVersUtf8(TTypesMIMECourants::StrMIMEPourLExtension(u"")));
  EXPECT_EQ(FTraitements[u"sansextension"]->Extensions, std::vector<String>{u""});
  EXPECT_EQ(FBanc.Demander(FBanc.Url("/long")).Code, 200);
  // The 26 letters are cut after the twentieth, t. Cutting does not prevent the file from being
  // sent.
  EXPECT_EQ(FTraitements[u"long"]->Extensions, std::vector<String>{u"abcdefghijklmnopqrst"});
}

// A client sending back the Last-Modified it got is told 304, whatever the
// milliseconds of the file's date; a second later, the file is sent.
TEST(TraitementRequeteHttpFichierSansServeur, DatesAreComparedToTheSecondAsHttpWritesThem) {
  TTraitementFichierDeTest traitement("");
  const TDateTime origine = HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
  for (int i = 0; i < 3000; ++i) {
    // Dates are counted in days, so 0.377 / 86400 is a step of 377 ms. As 377 and 1000 share no
    // factor, 1000 steps go through each millisecond value once, and 3000 steps three times, over
    // about 19 minutes.
    const TDateTime dateFichier = origine + i * (0.377 / 86400.0);
    const std::string entete = StringVersUtf8(TUtilitaireConnexionHttp::RFC1123_Date(dateFichier));
    const IPtr<TEchangeConnexionHttp> echange =
        test::EchangeGetDeTest("/a.txt", u"127.0.0.1", u"", {{kEnteteHttpIfModifiedSince, entete}});
    // The header holds whole seconds only. Compared with its milliseconds, a file dated 0.377 s
    // past the second would look newer than the date just sent for it.
    ASSERT_FALSE(traitement.ModifieDepuis(*echange, dateFichier)) << i << " " << entete;
    ASSERT_TRUE(traitement.ModifieDepuis(*echange, dateFichier + 1.0 / 86400.0)) << i << " " << entete;
  }
}

TEST(TraitementRequeteHttpFichierSansServeur, TheDownloadNameKeepsPrintableAsciiOnly) {
  const struct {
    const char16_t* Nom;
    const char16_t* Valeur;
  } cas[] = {
      {u"/dossier/rapport.txt", u"attachment; filename=\"rapport.txt\""},
      {u"/d/\"guillemets\".log", u"attachment; filename=\"?guillemets?.log\""},
      {u"/d/ligne\r\nSet-Cookie: x", u"attachment; filename=\"ligne??Set-Cookie: x\""},
      {u"/d/\u20AC", u"attachment; filename=\"???\""},
  };
  // Only the part after the last slash is kept. Quotes and control characters become question
  // marks, so the value stays one quoted string on one line. The euro sign is three bytes in UTF-8
  // and gives three marks.
  for (const auto& c : cas) {
    EXPECT_EQ(TTraitementRequeteHttpFichier::ContentDispositionPieceJointe(c.Nom), c.Valeur)
        << StringVersUtf8(c.Nom);
  }
}

TEST(TraitementRequeteHttpFichierSansServeur, TheDiskFileGivesItsBytesItsNameAndItsLocalDate) {
  TDossierTemporaireTest dossier;
  const std::string chemin = (dossier.Chemin() / "a.bin").string();
  // The length is given because the content starts with a zero byte, at which a plain C string
  // would end.
  std::ofstream(chemin, std::ios::binary) << std::string("\0\1\2", 3);
  TDateTime date = 0;
  String nom;
  const std::optional<TFichierReponseHttp> fichier =
      TTraitementRequeteHttpFichier::OuvrirFichierDisque(Utf8VersString(chemin), date, nom);
  ASSERT_TRUE(fichier);
  ASSERT_EQ(fichier->Taille, 3u);
  std::vector<uint8_t> octets(3);
  // Reads 3 bytes from offset 0 and returns the number read.
  EXPECT_EQ(fichier->Fichier->LireA(0, octets.data(), 3), 3);
  EXPECT_EQ(octets, (std::vector<uint8_t>{0, 1, 2}));
  // The name returned is the full path as given. Shortening it for a download is left to
  // ContentDispositionPieceJointe.
  EXPECT_EQ(nom, Utf8VersString(chemin));
  // The file was written a moment ago, so its date must be close to now: 1.0 / 24 of a day allows
  // one hour.
  EXPECT_NEAR(date, HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false), 1.0 / 24);
  // A missing file gives an empty optional, not an exception.
  EXPECT_FALSE(TTraitementRequeteHttpFichier::OuvrirFichierDisque(Utf8VersString(chemin + "x"), date, nom));
}

TEST(TraitementRequeteHttpFichierSansServeur, AnAnswerAlreadyComposedIsLeftAsItIs) {
  TDossierTemporaireTest dossier;
  const std::string chemin = (dossier.Chemin() / "a.txt").string();
  // The file does exist, so if the answers below are left alone it is not for want of something to
  // send.
  std::ofstream(chemin, std::ios::binary) << "a";
  TTraitementFichierDeTest traitement(chemin);
  const IPtr<TEchangeConnexionHttp> statut = test::EchangeGetDeTest("/a.txt", u"127.0.0.1");
  // Each of the three exchanges carries one sign of an answer already composed: a status, a text
  // or a stream. Any one of them is enough.
  statut->SetCodeStatut(302);
  const IPtr<TEchangeConnexionHttp> texte = test::EchangeGetDeTest("/a.txt", u"127.0.0.1");
  texte->SetReponse(u"deja");
  const IPtr<TEchangeConnexionHttp> flux = test::EchangeGetDeTest("/a.txt", u"127.0.0.1");
  flux->SetFluxReponse({'x'});
  for (const IPtr<TEchangeConnexionHttp>& echange : {statut, texte, flux}) {
    // The charset is set to show that EnvoyerFichier clears it even when it leaves the rest of the
    // answer alone.
    echange->SetCharset(u"utf-8");
    traitement.EnvoyerFichier(*echange);
    EXPECT_EQ(echange->GetCharset(), u"");
    EXPECT_EQ(echange->GetEnteteReponse(kEnteteHttpLastModified), u"");
  }
  EXPECT_EQ(statut->GetStatut(), 302);
  EXPECT_EQ(texte->GetReponse(), u"deja");
  EXPECT_EQ(flux->GetFluxReponse(), std::vector<uint8_t>{'x'});
  EXPECT_TRUE(traitement.Extensions.empty());
  // One end of sending for each exchange, although no file was sent.
  EXPECT_EQ(traitement.Fins, 3);
}

TEST(TraitementRequeteHttpFichierSansServeur, ThePathFromTheUrlIsRelativeToTheRootWithSlashesAndDecoded) {
  const struct {
    const char* Chemin;
    const char16_t* Racine;
    const char16_t* Attendu;
  } cas[] = {
      {"/a/b%20c.txt", u"", u"/a/b c.txt"},
      {"/kx/E_1\\d%C3%A9j%C3%A0.js?v=1", u"/kx", u"/E_1/déjà.js"},
      {"/kx/%2e%2e%2fx", u"/kx", u"/../x"},
  };
  // The root is removed, the query dropped, backslashes turned into slashes and the percent
  // escapes decoded as UTF-8, so %C3%A9 gives one accented letter. Dot segments are decoded but
  // not resolved: with the root /kx, /kx/%2e%2e%2fx comes out as /../x.
  for (const auto& c : cas) {
    EXPECT_EQ(TTraitementRequeteHttpFichier::CheminDepuisUrl(*test::EchangeGetDeTest(c.Chemin, u"127.0.0.1", c.Racine)),
              c.Attendu)
        << c.Chemin;
  }
}

}  // namespace
}  // namespace ql::test_TraitementRequeteHttpFichier
