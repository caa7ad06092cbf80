/*
 * Drives the mail profile manager against a settings file that each test writes as XML or lets the
 * manager fill, then checks both the list in memory and the file's content. FFichier lasts for the
 * whole test while Gestion() builds a fresh manager over it, so a second Gestion() sees only what
 * the first one wrote. The cases cover reading versions 1, 2 and 3 of the section, name clashes
 * that ignore case, work without a settings file, and reloading over profiles already in memory.
 */
#include "controller/messagerie/GestionProfilsMessagerie.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/base/Format.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_GestionProfilsMessagerie {
namespace {

String Clair(const TypeValeurOffusquee& AValeur) { return AValeur.EstDefinie() ? AValeur.GetValeur() : u"<none>"; }

// Gives every profile the identifier "porte", so a test can see whether the manager keeps or
// replaces it. A caller that needs a real identifier must set it afterwards.
TypeProfilMessagerie Profil(StringView ANom, StringView AServeur) {
  TypeProfilMessagerie profil;
  profil.Identifiant = u"porte";
  profil.Nom = String(ANom);
  profil.ConfigSmtp.NomServeur = String(AServeur);
  profil.ConfigSmtp.PortTcpServeur = 587;
  profil.ConfigSmtp.Identifiant.SetValeur(u"login");
  profil.ConfigSmtp.MotDePasse.SetValeur(u"secret");
  return profil;
}

// Returns a pointer into AProfils, or null when no identifier matches. The list must outlive the
// pointer, which is why callers keep it in a named local instead of passing the result of
// RecupererListe() directly.
const TypeProfilMessagerie* Trouver(const TypeProfilsMessagerie& AProfils, StringView AIdentifiant) {
  for (const TypeProfilMessagerie& profil : AProfils)
    if (profil.Identifiant == AIdentifiant) return &profil;
  return nullptr;
}

class GestionProfilsMessagerie : public ::testing::Test {
 protected:
  // Each call opens the same file again and builds a new manager, so nothing held in memory by an
  // earlier one can hide a fault in what was written.
  IPtr<IGestionProfilsMessagerie> Gestion() const { return Creer<TGestionProfilsMessagerie>(FFichier.Ouvrir()); }

  test::TFichierParametresDeTest FFichier;
};

TEST_F(GestionProfilsMessagerie, VersionOneKeepsItsLoginWithoutPasswordAndIsRewrittenInVersionThree) {
  FFichier.Ecrire(
      "<ROOT><PROFILSMESSAGERIE><PROFIL><IDENTIFIANTPROFIL>{1}</IDENTIFIANTPROFIL><NOM>Ancien</NOM>"
      "<NOMSERVEUR>v1.exemple.fr</NOMSERVEUR><PORTIPSERVEUR>25</PORTIPSERVEUR>"
      "<AVECAUTHENTIFICATION>true</AVECAUTHENTIFICATION><IDENTIFIANT>Jean.Dupont</IDENTIFIANT>"
      "<TLSIMPLICITE>true</TLSIMPLICITE><TIMEOUT>20000</TIMEOUT></PROFIL>"
      "<PROFIL><IDENTIFIANTPROFIL>{2}</IDENTIFIANTPROFIL><NOM>Second</NOM><NOMSERVEUR>b</NOMSERVEUR></PROFIL>"
      "</PROFILSMESSAGERIE></ROOT>");
  const IPtr<IGestionProfilsMessagerie> gestion = Gestion();
  const TypeProfilsMessagerie profils = gestion->RecupererListe();
  ASSERT_EQ(profils.size(), 2u);
  const TypeProfilMessagerie* ancien = Trouver(profils, u"{1}");
  ASSERT_NE(ancien, nullptr);
  EXPECT_EQ(ancien->Nom, u"Ancien");
  EXPECT_EQ(ancien->ConfigSmtp.NomServeur, u"v1.exemple.fr");
  EXPECT_EQ(ancien->ConfigSmtp.PortTcpServeur, 25);
  EXPECT_TRUE(ancien->ConfigSmtp.AvecAuthentification);
  EXPECT_TRUE(ancien->ConfigSmtp.TLSImplicite);
  EXPECT_EQ(ancien->ConfigSmtp.TimeOut, 20000);
  EXPECT_EQ(Clair(ancien->ConfigSmtp.Identifiant), u"Jean.Dupont");
  // The login must stay case-sensitive when compared, as "Jean.Dupont" and "jean.dupont" may be
  // two accounts.
  EXPECT_FALSE(ancien->ConfigSmtp.Identifiant.ModeComparaison.Contient(coIgnoreCase));
  EXPECT_EQ(Clair(ancien->ConfigSmtp.MotDePasse), u"");
  EXPECT_EQ(ancien->ConfigSmtp.GenreAuthentification, gasIdentifiantMotDePasse);

  // Deleting an unknown identifier still rewrites the section, in version 3.
  gestion->SupprimerProfil(u"{inconnu}");
  EXPECT_EQ(FFichier.LireXPath("string(/ROOT/PROFILSMESSAGERIE/@VERSION)"), "3");
  EXPECT_EQ(FFichier.LireXPath("count(/ROOT/PROFILSMESSAGERIE/PROFIL)"), "2");
  // XPath names are case-sensitive and match whole names: NOMSERVEUR does not match the new
  // NomServeur, and IDENTIFIANT does not match IDENTIFIANTPROFIL. Zero therefore means that no
  // version 1 element survived the rewrite.
  EXPECT_EQ(FFichier.LireXPath("count(//NOMSERVEUR | //IDENTIFIANT)"), "0");
  EXPECT_EQ(FFichier.LireXPath("string(/ROOT/PROFILSMESSAGERIE/PROFIL[IDENTIFIANTPROFIL='{1}']/NomServeur)"),
            "v1.exemple.fr");
  EXPECT_EQ(FFichier.Octets().find("Jean.Dupont"), std::string::npos);
  // Read again in version 3: the same profile, login now obfuscated.
  const TypeProfilsMessagerie relus = Gestion()->RecupererListe();
  const TypeProfilMessagerie* relu = Trouver(relus, u"{1}");
  ASSERT_NE(relu, nullptr);
  EXPECT_EQ(Clair(relu->ConfigSmtp.Identifiant), u"Jean.Dupont");
  EXPECT_EQ(relu->ConfigSmtp.TimeOut, 20000);
}

TEST_F(GestionProfilsMessagerie, VersionTwoReadsTheHexadecimalForms) {
  // The hexadecimal forms are computed by the same types that will decode them, so the test holds
  // no fixed encoded text.
  const String login = TypeLoginOffusque(u"Marie").GetValeurHexa();
  const String motDePasse = TypeMotDePasseOffusque(u"s3cret").GetValeurHexa();
  FFichier.Ecrire("<ROOT><PROFILSMESSAGERIE VERSION=\"2\"><PROFIL><IDENTIFIANTPROFIL>{2}</IDENTIFIANTPROFIL>"
                  "<NOM>Deux</NOM><NOMSERVEUR>v2</NOMSERVEUR><IDENTIFIANT>" +
                  StringVersUtf8(login) + "</IDENTIFIANT><MOTDEPASSE>" + StringVersUtf8(motDePasse) +
                  "</MOTDEPASSE></PROFIL></PROFILSMESSAGERIE></ROOT>");
  const TypeProfilsMessagerie profils = Gestion()->RecupererListe();
  ASSERT_EQ(profils.size(), 1u);
  EXPECT_EQ(Clair(profils[0].ConfigSmtp.Identifiant), u"Marie");
  EXPECT_EQ(Clair(profils[0].ConfigSmtp.MotDePasse), u"s3cret");
  EXPECT_EQ(profils[0].ConfigSmtp.NomServeur, u"v2");
  EXPECT_EQ(profils[0].ConfigSmtp.NomClient.empty(), false);  // completed with the machine's name
}

TEST_F(GestionProfilsMessagerie, AddingANameDifferingOnlyByCaseIsRefusedAndChangesNothing) {
  const IPtr<IGestionProfilsMessagerie> gestion = Gestion();
  gestion->AjouterProfil(Profil(u"Bureau", u"a"));
  const TypeProfilsMessagerie avant = gestion->RecupererListe();
  ASSERT_EQ(avant.size(), 1u);
  EXPECT_NE(avant[0].Identifiant, u"porte");  // a new identifier
  EXPECT_EQ(avant[0].Identifiant.size(), 38u);
  // Bytes of the file before the refused addition, compared again below to show that the refusal
  // wrote nothing.
  const std::string fichier = FFichier.Octets();
  try {
    gestion->AjouterProfil(Profil(u"BUREAU", u"b"));
    ADD_FAILURE() << "no exception";
  } catch (const EProfilMessagerieExistant& AErreur) {
    // The message names the profile as it was submitted, "BUREAU", not the existing "Bureau".
    EXPECT_EQ(AErreur.Message(), Format(GestionProfilsMessagerie_RS_ProfilExistant_S, u"BUREAU"));
  }
  EXPECT_EQ(gestion->RecupererListe().size(), 1u);
  EXPECT_EQ(FFichier.Octets(), fichier);
  // Renaming another profile to that name is refused too.
  gestion->AjouterProfil(Profil(u"Maison", u"c"));
  const TypeProfilsMessagerie deux = gestion->RecupererListe();
  // Picks the identifier by name, so the test does not depend on the order of the list.
  const String maison = deux[0].Nom == u"Maison" ? deux[0].Identifiant : deux[1].Identifiant;
  EXPECT_THROW(gestion->ModifierProfil(maison, Profil(u"bureau", u"c")), EProfilMessagerieExistant);
}

TEST_F(GestionProfilsMessagerie, RenamingAProfileToItsOwnNameInAnotherCaseIsAccepted) {
  const IPtr<IGestionProfilsMessagerie> gestion = Gestion();
  gestion->AjouterProfil(Profil(u"Bureau", u"a"));
  const String identifiant = gestion->RecupererListe().at(0).Identifiant;
  TypeProfilMessagerie renomme = Profil(u"BUREAU", u"nouveau");
  // Profil() left "porte" here; the profile must carry its existing identifier, since the test
  // then expects it back from the file.
  renomme.Identifiant = identifiant;
  gestion->ModifierProfil(identifiant, renomme);
  // Written, and read back by a new manager with every field.
  const TypeProfilsMessagerie relus = Gestion()->RecupererListe();
  ASSERT_EQ(relus.size(), 1u);
  EXPECT_EQ(relus[0].Identifiant, identifiant);
  EXPECT_EQ(relus[0].Nom, u"BUREAU");
  EXPECT_EQ(relus[0].ConfigSmtp.NomServeur, u"nouveau");
  EXPECT_EQ(Clair(relus[0].ConfigSmtp.MotDePasse), u"secret");
  EXPECT_EQ(FFichier.Octets().find("secret"), std::string::npos);
}

TEST_F(GestionProfilsMessagerie, WithoutASettingsFileProfilesLiveInMemoryOnly) {
  // With a null settings file the manager has nowhere to write, and the calls below must still
  // work.
  const IPtr<IGestionProfilsMessagerie> gestion = Creer<TGestionProfilsMessagerie>(nullptr);
  gestion->AjouterProfil(Profil(u"Un", u"a"));
  gestion->AjouterProfil(Profil(u"Deux", u"b"));
  gestion->SupprimerProfil(gestion->RecupererListe().at(0).Identifiant);
  EXPECT_EQ(gestion->RecupererListe().size(), 1u);
  // Reloading with no file must leave the remaining profile in place: two added, one deleted, one
  // left before and after.
  gestion->Charger();
  EXPECT_EQ(gestion->RecupererListe().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(FFichier.Chemin()));
}

TEST_F(GestionProfilsMessagerie, LoadingKeepsProfilesAbsentFromTheFileAndSkipsADamagedOne) {
  // Profile {b} has a login value that cannot be read, so only {a} is loaded and the count below
  // is 1.
  FFichier.Ecrire("<ROOT><PROFILSMESSAGERIE VERSION=\"3\"><PROFIL><IDENTIFIANTPROFIL>{a}</IDENTIFIANTPROFIL>"
                  "<NOM>A</NOM><NomServeur>a</NomServeur></PROFIL><PROFIL><IDENTIFIANTPROFIL>{b}</IDENTIFIANTPROFIL>"
                  "<NOM>B</NOM><IdentifiantChiffre>ZZ</IdentifiantChiffre></PROFIL></PROFILSMESSAGERIE></ROOT>");
  const IPtr<IGestionProfilsMessagerie> gestion = Gestion();
  EXPECT_EQ(gestion->RecupererListe().size(), 1u);
  TypeProfilMessagerie memoire = Profil(u"Memoire", u"m");
  memoire.Identifiant = u"{m}";
  // The manager does not know {m}, yet this call must add it rather than fail: the list goes from
  // {a} alone to {a} and {m}, and still holds both after Charger().
  gestion->ModifierProfil(u"{m}", memoire);
  gestion->Charger();
  const TypeProfilsMessagerie profils = gestion->RecupererListe();
  EXPECT_EQ(profils.size(), 2u);
  EXPECT_NE(Trouver(profils, u"{m}"), nullptr);
}

}  // namespace
}  // namespace ql::test_GestionProfilsMessagerie
