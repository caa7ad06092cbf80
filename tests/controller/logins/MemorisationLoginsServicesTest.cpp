/*
 * Exercises a store of remembered logins that keeps data servers and secondary servers in two
 * separate tables, backed by a settings file. Entries get into the file either through the store
 * itself or as hand-written XML, and a store created afterwards on the same file must give them
 * back. The fixture owns the file, so stores opened one after another in a test share its content.
 * Lookups go mostly through a helper that reduces the result to a login text, and errors are
 * checked by the message they raise.
 */
#include "controller/logins/MemorisationLoginsServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/commun/MessageLeve.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_MemorisationLoginsServices {
namespace {

using test::TFichierParametresDeTest;

// The login remembered for AService in the table of AServeurDonnees; empty
// when none is.
String LoginMemorise(IMemorisationLoginsServices& AMemoire, StringView AService, bool AServeurDonnees) {
  TypeInfosLoginService infos;
  const bool trouve = AServeurDonnees ? AMemoire.TrouverInfosLoginServeurDonnees(AService, {}, {}, infos)
                                      : AMemoire.TrouverInfosLoginServeurSecondaire(AService, {}, {}, infos);
  // A missing entry and an entry with an empty login both come out as an empty string, so a test
  // that must tell them apart calls the lookup itself.
  return trouve ? infos.Login.GetValeur() : String();
}

class MemorisationLoginsServices : public ::testing::Test {
 protected:
  // Each call builds a new store over the same FFichier, which is how a test rereads what an
  // earlier store left there. AModele is the XML text of the model, empty by default.
  IPtr<TMemorisationLoginsServices> Ouvrir(const std::string& AModele = {}) {
    return Creer<TMemorisationLoginsServices>(FFichier.Ouvrir(AModele));
  }

  TFichierParametresDeTest FFichier;
};

TEST_F(MemorisationLoginsServices, EachTableKeepsTheLatestLoginOfAServiceInItsStorageForm) {
  const TypeLoginOffusque login(u"Service.Donnees");
  const TypeMotDePasseOffusque empreinte(u"empreinte-claire");
  {
    const IPtr<TMemorisationLoginsServices> memoire = Ouvrir();
    // SRV-B goes in before SRV-A so that the order found in the file cannot be mere insertion
    // order, and it goes in twice so that the second login has to replace "premier".
    memoire->MemoriserInfosLoginServeurDonnees(u"SRV-B", TypeLoginOffusque(u"premier"), TypeMotDePasseOffusque(u"e0"));
    memoire->MemoriserInfosLoginServeurDonnees(u"SRV-B", login, empreinte);
    memoire->MemoriserInfosLoginServeurDonnees(u"SRV-A", TypeLoginOffusque(u"autre"), TypeMotDePasseOffusque(u"e1"));
    memoire->MemoriserInfosLoginServeurSecondaire(u"SEC-1", TypeLoginOffusque(u"relais"),
                                                  TypeMotDePasseOffusque(u"e2"));
    // Login and fingerprint are both filled here, so the empty service name alone causes the
    // error.
    EXPECT_EQ(MessageLeve([&] { memoire->MemoriserInfosLoginServeurSecondaire(u"", login, empreinte); }),
              u"ERREUR INTERNE : Mauvaise utilisation de MemoriserInfosLogin ()");
  }
  // Table 0 then table 1, each in identifier order; the clear texts never
  // reach the file, which only its owner may read or write.
  const std::string octets = FFichier.Octets();
  const size_t a = octets.find("<Service>SRV-A</Service>");
  const size_t b = octets.find("<Service>SRV-B</Service>");
  const size_t sec = octets.find("<Infos GenrePublication=\"1\">\r\n\t\t\t<Service>SEC-1</Service>");
  // npos is the largest size_t, so a < b < sec with sec different from npos also proves that all
  // three were found.
  EXPECT_TRUE(a < b && b < sec && sec != std::string::npos) << octets;
  // Searching from b + 1 skips the first match; a second one would mean the update had added an
  // entry instead of replacing it.
  EXPECT_EQ(octets.find("<Service>SRV-B</Service>", b + 1), std::string::npos);
  for (const char* clair : {"Service.Donnees", "empreinte-claire", "premier", "relais"})
    EXPECT_EQ(octets.find(clair), std::string::npos) << clair;
  EXPECT_EQ(std::filesystem::status(FFichier.Chemin()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  const IPtr<TMemorisationLoginsServices> relue = Ouvrir();
  TypeInfosLoginService infos;
  // The middle arguments are {1} and {2} here but empty in LoginMemorise; the entry must be found
  // with these values too.
  ASSERT_TRUE(relue->TrouverInfosLoginServeurDonnees(u"SRV-B", {1}, {2}, infos));
  EXPECT_EQ(infos.Login.GetValeur(), u"Service.Donnees");
  EXPECT_TRUE(infos.Empreinte.MemeValeurQue(u"empreinte-claire"));
  EXPECT_NE(octets.find("<LoginUtilisateur>" + StringVersUtf8(infos.Login.GetValeurHexa()) + "</LoginUtilisateur>"),
            std::string::npos);
  EXPECT_NE(octets.find("<EmpreinteUtilisateur>" + StringVersUtf8(infos.Empreinte.GetValeurHexa()) +
                        "</EmpreinteUtilisateur>"),
            std::string::npos);
  // A data server's identifier is not a secondary server's, nor the reverse.
  EXPECT_EQ(LoginMemorise(*relue, u"SRV-B", false), u"");
  EXPECT_EQ(LoginMemorise(*relue, u"SEC-1", true), u"");
  EXPECT_EQ(LoginMemorise(*relue, u"SEC-1", false), u"relais");
  // Identifiers are case-sensitive: "srv-b" does not find SRV-B.
  EXPECT_EQ(LoginMemorise(*relue, u"srv-b", true), u"");
}

TEST_F(MemorisationLoginsServices, LoadingSkipsWhatNamesNoServiceOrNoTable) {
  // Hand-written entries need the login in its stored hexadecimal form, so it is taken from the
  // type itself.
  const String hexa = TypeLoginOffusque(u"lu").GetValeurHexa();
  const std::string login = "<LoginUtilisateur>" + StringVersUtf8(hexa) + "</LoginUtilisateur>";
  const std::string noeud =
      "<ROOT><InfosLoginsServices VERSION=\"1\">"
      "<Infos><Service>SANS-GENRE</Service>" + login + "</Infos>"
      "<Infos GenrePublication=\"x\"><Service>GENRE-ILLISIBLE</Service>" + login + "</Infos>"
      "<Infos GenrePublication=\"1\"><Service>SECONDAIRE</Service>" + login + "</Infos>"
      "<Infos GenrePublication=\"2\"><Service>TABLE-2</Service>" + login + "</Infos>"
      "<Infos GenrePublication=\"1\">" + login + "</Infos>"
      "<Autre><Service>AUTRE-NOM</Service>" + login + "</Autre>"
      "<Infos><Service>SANS-LOGIN</Service></Infos>"
      "</InfosLoginsServices></ROOT>";
  // From the model only: ignored.
  EXPECT_EQ(LoginMemorise(*Ouvrir(noeud), u"SANS-GENRE", true), u"");

  // The same XML now becomes the file's content. The model check has to come first, since from
  // here on SANS-GENRE is found.
  FFichier.Ecrire(noeud);
  const IPtr<TMemorisationLoginsServices> memoire = Ouvrir();
  struct TCas {
    const char16_t* Service;
    bool ServeurDonnees;
    const char16_t* Login;
  };
  // A missing or unreadable GenrePublication falls back to the data server table, 1 selects the
  // secondary one, and 2 drops the entry from both. The element's name does not matter: Autre
  // loads like Infos. The empty service looks for the entry that had no Service element.
  const TCas cas[] = {
      {u"SANS-GENRE", true, u"lu"},  {u"GENRE-ILLISIBLE", true, u"lu"}, {u"SECONDAIRE", false, u"lu"},
      {u"SECONDAIRE", true, u""},    {u"TABLE-2", true, u""},           {u"TABLE-2", false, u""},
      {u"", false, u""},             {u"AUTRE-NOM", true, u"lu"},
  };
  for (const TCas& c : cas)
    EXPECT_EQ(LoginMemorise(*memoire, c.Service, c.ServeurDonnees), c.Login) << StringVersUtf8(c.Service);
  TypeInfosLoginService infos;
  // An entry without a login is still loaded, with both values undefined.
  ASSERT_TRUE(memoire->TrouverInfosLoginServeurDonnees(u"SANS-LOGIN", {}, {}, infos));
  EXPECT_FALSE(infos.Login.EstDefinie());
  EXPECT_FALSE(infos.Empreinte.EstDefinie());
}

TEST_F(MemorisationLoginsServices, AStoredFormThatIsNotHexadecimalStopsTheCreation) {
  FFichier.Ecrire(
      "<ROOT><InfosLoginsServices><Infos><Service>S</Service><EmpreinteUtilisateur>XYZ-pas-hexa</EmpreinteUtilisateur>"
      "</Infos></InfosLoginsServices></ROOT>");
  // Opening alone must raise the error, before any lookup; the bad text is in the fingerprint, and
  // the entry has no login.
  EXPECT_EQ(MessageLeve([&] { Ouvrir(); }), u"Valeur héxadécimale incorrecte");
}

}  // namespace
}  // namespace ql::test_MemorisationLoginsServices
