/*
 * Checks how the functional rights of user groups are upgraded when a base file of an older
 * version is read. MettreAJourDroits takes the file's version, the group's kind and its rights,
 * and gives the new rights; a table tests its changes one at a time, and a second test how they
 * add up. The last test goes the whole way: a Python script writes a file, the controller's
 * instantiator makes the base that opens it, and the rights are read back from the groups' table.
 * Sets are compared as text, so a failure lists the right numbers.
 */
#include "controller/servicesuti/InterventionsBaseUtilisateursKX.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/servicesuti/InstanciateurBaseUTIKXControleur.h"
#include "framework/application/InformationApplication.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierProfilsIndependant.h"
#include "tests/security/secretsbase/EnveloppeSecretDeTest.h"

namespace ql::test_InterventionsBaseUtilisateursKX {
namespace {

using TDroits = TypeEnsembleDroitsFonctionnels;

// A right's number is its position in the set: D({5, 61}) sets positions 5 and 61 and leaves the
// others clear.
TDroits D(std::initializer_list<size_t> ADroits) {
  TDroits droits;
  for (const size_t droit : ADroits) droits.set(droit);
  return droits;
}

// ADernier belongs to the set: Plage(55, 59) stands for the five rights 55 to 59.
TDroits Plage(size_t APremier, size_t ADernier) { return EnsembleDroitsFonctionnels({{APremier, ADernier}}); }

// An unreadable text is reported with its content but does not stop the test, because a function
// that returns a value cannot use the ASSERT macros.
TypeVersion V(const char* ATexte) {
  TypeVersion version;
  EXPECT_TRUE(TypeVersion::TryDepuisChaine(Utf8VersString(ATexte), version)) << ATexte;
  return version;
}

// Lists the rights held in rising order: 5 and 61 give "{5 61}", and an empty set gives "{}".
// Equal sets give equal texts, so comparing the texts amounts to comparing the sets.
std::string Texte(const TDroits& ADroits) {
  std::string texte;
  for (size_t droit = 0; droit < ADroits.size(); ++droit) {
    if (ADroits.test(droit)) texte += (texte.empty() ? "" : " ") + std::to_string(droit);
  }
  return "{" + texte + "}";
}

// The upgrade is a static function that needs neither base nor file, so each change can be tested
// directly. It takes the group's rights as they were and returns the new set.
TDroits MisAJour(const char* AVersion, TypeGenreAutorisation AGenre, const TDroits& ADroits) {
  return TInterventionsBaseUtilisateursKX::MettreAJourDroits(V(AVersion), AGenre, ADroits);
}

// A group of kind Genre holding Avant, read from a file of version Version,
// holds Apres of the rights Regardes; read from a file of version Temoin,
// where this change does not apply, it holds Regardes as it did. Temoin is
// the release itself for a release's change (often written short: its
// missing numbers are 0), or a version of no particular form for a change
// by the version's form.
struct TCasChangement {
  const char* Version;
  const char* Temoin;
  TypeGenreAutorisation Genre;
  TDroits Avant;
  // This is a mask. A file of an old version also goes through the changes of later releases, and
  // without the mask each row would have to list their effects too.
  TDroits Regardes;
  TDroits Apres;
};

TEST(InterventionsBaseUtilisateursKX, EachChangeAppliesToTheFilesBeforeItsReleaseOrOfItsVersionsForm) {
  const TCasChangement cas[] = {
      // By the version's form.
      {"1.0.0.1", "3.0.0.1", GA_Consult, {}, D({5, 61}), D({5, 61})},
      {"1.2.3.5", "3.0.0.1", GA_Admin, {}, D({34, 35, 163}) | Plage(55, 59), D({34, 35, 163}) | Plage(55, 59)},
      {"1.0.0.6", "3.0.0.1", GA_Modif, D({29, 34, 163}), D({29, 34, 35, 163}) | Plage(55, 59),
       D({29, 35}) | Plage(55, 59)},
      {"1.0.0.7", "3.0.0.1", GA_Modif, D({34}), D({34, 35, 55, 163}) | Plage(56, 59), D({35}) | Plage(56, 59)},
      {"1.0.0.5", "3.0.0.1", GA_ModifRestreinte, Plage(56, 59), Plage(55, 59), D({55})},
      {"1.0.0.6", "3.0.0.1", GA_Consult, D({58}), Plage(55, 58), D({55})},
      {"1.0.0.8", "3.0.0.1", GA_Admin, {}, D({60}), D({60})},
      {"1.0.0.8", "3.0.0.1", GA_Modif, {}, D({60}), D({60})},
      {"1.0.0.8", "3.0.0.1", GA_ModifRestreinte, D({60}), D({60}), {}},
      {"1.5", "3.0.0.1", GA_Consult, D({60}), D({5, 60, 61}), D({60, 61})},
      {"3.0.0.0", "3.0.0.1", GA_Modif, D({62}), D({36, 37}), D({36, 37})},
      {"3", "3.0.0.1", GA_Modif, D({63}), D({36, 37}), {}},
      {"3.0.0.0", "3.0.0.1", GA_Modif, D({37}), D({36, 37}), {}},
      {"3.0.0.0", "3.0.0.1", GA_ModifRestreinte, D({62}), D({36, 37}), {}},
      // By release.
      {"3.0.1", "3.0.2", GA_Modif, D({18, 20}), D({38, 39, 40, 67, 68}) | Plage(62, 65), D({38, 40}) | Plage(62, 65)},
      {"3.0.1", "3.0.2", GA_Consult, D({19, 60}), D({38, 39, 40, 67, 68}), D({39, 67, 68})},
      {"3.0.2", "3.0.2.1", GA_ModifRestreinte, {}, Plage(42, 49) | Plage(69, 71) | D({153}),
       Plage(42, 49) | Plage(69, 71) | D({153})},
      {"4.0.0.1", "4.0.0.2", GA_Modif, D({46}), D({153}), D({153})},
      {"4.0.0.1", "4.0.0.2", GA_Consult, D({45}), D({153}), {}},
      {"4.0.0.9", "4.0.1", GA_Modif, D({26}), D({155, 156}) | Plage(75, 79) | Plage(157, 162),
       D({155}) | Plage(75, 79) | Plage(157, 162)},
      {"4.0.0.9", "4.0.1", GA_ModifRestreinte, D({25}), D({155, 156}) | Plage(75, 79) | Plage(157, 162),
       D({156}) | Plage(75, 79) | Plage(157, 162)},
      {"4.0.2", "4.0.2.1", GA_Consult, {}, D({164}), D({164})},
      {"5", "5.0.0.1", GA_Admin, {}, D({80}), D({80})},
      {"5.0.0.1", "5.0.0.2", GA_Modif, {}, D({165, 166}), D({165, 166})},
      {"5.0.0.2", "5.0.0.3", GA_Admin, {}, D({81, 167}), D({81, 167})},
      {"5.0.0.2", "5.0.0.3", GA_Modif, D({66, 74, 41, 154}), D({81, 167}), D({81, 167})},
      {"5.0.0.2", "5.0.0.3", GA_Modif, D({66, 41}), D({81, 167}), {}},
      {"5.0.0.2", "5.0.0.3", GA_ModifRestreinte, D({66, 74, 41, 154}), D({81, 167}), D({81})},
      {"5.0.0.3", "5.0.0.4", GA_Consult, {}, D({168}), D({168})},
      {"5.0.0.4", "5.0.0.5", GA_Modif, D({14}), D({82, 169, 170}), D({82, 169})},
      {"5.0.0.4", "5.0.0.5", GA_Consult, D({17}), D({82, 169, 170}), D({82, 170})},
      {"5.0.0.5", "5.0.0.6", GA_Modif, D({157}), D({171}), D({171})},
      {"5.0.0.6", "5.0.0.7", GA_Modif, D({157}), D({172}), D({172})},
      {"5.0.0.6", "5.0.0.7", GA_Modif, {}, D({172}), {}},
      {"5.0.1", "5.0.1.1", GA_ModifRestreinte, D({5, 220}), D({5, 220}), D({5})},
      {"6.0.1", "6.0.1.1", GA_Consult, D({41, 59, 154, 167}), D({59, 173, 175}), D({173, 175})},
      {"6.0.1", "6.0.1.1", GA_Modif, D({41, 59, 154}), D({59, 173, 175}), D({59, 175})},
      {"8.0.6", "8.0.6.1", GA_Consult, {}, D({83, 176}), D({83})},
      {"8.0.6", "8.0.6.1", GA_Modif, {}, D({83, 176}), D({83, 176})},
      {"8.0.7", "8.0.7.1", GA_Admin, {}, D({84, 177, 178, 179}), D({84, 177, 178, 179})},
      {"8.0.7", "8.0.7.1", GA_Consult, {}, D({84, 177, 178, 179}), D({84})},
      {"8.0.7.1", "8.0.7.2", GA_ModifRestreinte, {}, D({81, 180}), D({180})},
      {"8.0.7.1", "8.0.7.2", GA_Consult, {}, D({81, 180}), D({81})},
      {"8.0.8", "8.0.8.2", GA_Modif, {}, D({181}), D({181})},
      {"8.0.8", "8.0.8.2", GA_Consult, {}, D({181}), {}},
      {"8.0.8.2", "8.0.8.3", GA_ModifRestreinte, D({26}), D({182}), D({182})},
      {"8.0.8.2", "8.0.8.3", GA_Modif, D({24}), D({182}), D({182})},
      {"8.0.8.2", "8.0.8.3", GA_Modif, D({25}), D({182}), {}},
      {"8.0.8.2", "8.0.8.3", GA_Consult, D({24}), D({182}), {}},
      {"8.0.8.3", "8.0.8.4", GA_Modif, D({180, 186, 188}), Plage(184, 189), D({184, 185, 187})},
      {"8.0.8.3", "8.0.8.4", GA_Consult, D({186}), Plage(184, 189), D({186})},
      {"8.0.8.4", "8.0.8.5", GA_Modif, D({43}), D({183}), D({183})},
      {"8.0.8.4", "8.0.8.5", GA_ModifRestreinte, D({183}), D({183}), {}},
      {"8.0.8.4", "8.0.8.5", GA_Consult, D({183}), D({183}), D({183})},
      {"8.0.8.5", "8.0.8.6", GA_Consult, {}, D({85}), D({85})},
      {"10", "10.0.0.1", GA_Modif, D({193}), D({193}), {}},
      {"10", "10.0.0.1", GA_ModifRestreinte, D({193}), D({193}), {}},
      {"10", "10.0.0.1", GA_Consult, D({193}), D({193}), D({193})},
  };
  for (const TCasChangement& c : cas) {
    SCOPED_TRACE(std::string(c.Version) + ", kind " + std::to_string(static_cast<int>(c.Genre)) + ", " +
                 Texte(c.Avant));
    // The mask is applied to the result and not to the input, since a change may depend on rights
    // outside the mask, such as 43 for the gain of 183.
    EXPECT_EQ(Texte(MisAJour(c.Version, c.Genre, c.Avant) & c.Regardes), Texte(c.Apres));
    // This second run fixes the version from which the change stops applying. The message adds the
    // Temoin version because the trace above names only the other one.
    EXPECT_EQ(Texte(MisAJour(c.Temoin, c.Genre, c.Avant) & c.Regardes), Texte(c.Avant & c.Regardes)) << c.Temoin;
  }
}

TEST(InterventionsBaseUtilisateursKX, LaterReleasesBuildOnTheChangesOfEarlierOnes) {
  // A consultation group of 6.0.0.0 loses 59 and gains the rights every kind
  // gained since, not those of the other kinds.
  EXPECT_EQ(Texte(MisAJour("6.0.0.0", GA_Consult, D({59}))), Texte(D({81, 83, 84, 85, 175})));
  // 183 is taken from a modification group at 8.0.8.4 and given back at
  // 8.0.8.5 for holding 43.
  EXPECT_EQ(Texte(MisAJour("8.0.8.3", GA_Modif, D({43}))), Texte(D({43, 85, 183})));
  // A modification group of 3.0.0.0 without 62, 63 and 37 gains 37.
  EXPECT_TRUE(MisAJour("3.0.0.0", GA_Modif, {}).test(37));
  // Files of the current version or later, and newer releases' numbering,
  // are left as they are.
  const TDroits tous = ~D({0});
  // The two sets complete each other: with nearly all rights held, a wrongly removed one shows,
  // and with none held, a wrongly added one shows.
  for (const TypeGenreAutorisation genre : {GA_Admin, GA_Modif, GA_ModifRestreinte, GA_Consult}) {
    for (const char* version : {"10.0.0.1", "10.0.0.1.7", "10.1", "18.0.2.5"}) {
      EXPECT_EQ(MisAJour(version, genre, tous), tous) << version;
      EXPECT_EQ(MisAJour(version, genre, {}), TDroits()) << version;
    }
  }
}

// ---- A file of an older version through the controller's instantiator

// What tests/fixtures/base_utilisateurs_droits_groupes.py writes in AFichier:
// the independent writer's small base of data version AVersion, with its
// groups (one of each authorisation kind) holding chosen rights; its key
// block wraps the fixed keys of FichierProfilsIndependant.h for this run's
// test certificate (made by tests/fixtures/pki-tls.sh, hence written at each
// run rather than kept).
testing::AssertionResult EcrireFichierDroitsGroupes(const std::string& AVersion,
                                                   const std::filesystem::path& AFichier) {
  // The first entry is the program's own name, as a command line expects; env then finds python3
  // through the PATH and passes it the rest.
  std::vector<std::string> arguments = {"env",
                                        "python3",
                                        (DossierFixtures() / "base_utilisateurs_droits_groupes.py").string(),
                                        AVersion,
                                        AFichier.string(),
                                        "--cert",
                                        (DossierPkiTLS() / "rsa-chiffrement.crt").string(),
                                        "--cles"};
  // The keys come last because they fill the rest of the command line after --cles, however many
  // there are.
  for (const std::string& cle : test::ClesFichierProfils()) arguments.push_back(cle);
  platform::TProcessusEnfant processus("/usr/bin/env", arguments);
  // The output is read to its end before Attendre: a child blocked on a full pipe would not exit,
  // and waiting for it first could last forever. The text then explains a non-zero exit code.
  std::string sortie;
  while (std::optional<std::string> ligne = processus.LireLigne()) sortie += *ligne + "\n";
  if (processus.Attendre() != 0)
    return testing::AssertionFailure() << "base_utilisateurs_droits_groupes.py: " << sortie;
  return testing::AssertionSuccess();
}

// Droits is the complete set expected after reading, not just the rights that change.
struct TGroupeAttendu {
  const char16_t* Nom;
  TDroits Droits;
};

TEST(InterventionsBaseUtilisateursKX, TheGroupsOfAnOlderFileReadThroughTheControllersInstantiatorAreUpgraded) {
  // The administrators' group is expected to hold the default rights of GA_Admin besides 200 and
  // 220, whatever the file's version, so the same set serves for both files.
  const TDroits admin = D({200, 220}) | DroitsFonctionnelsAdminParDefaut(GA_Admin);
  // The Consultation group shows the difference: from the current version it comes out as {59 60},
  // while from 6.0.0 it is without 59 and has 81, 83, 84, 85 and 175 as well.
  const struct {
    std::string Version;
    std::vector<TGroupeAttendu> Groupes;
  } fichiers[] = {
      {"6.0.0",
       {{u"Administrateurs", admin},
        {u"Professeurs", D({24, 43, 59, 83, 84, 85, 175, 176, 177, 178, 180, 181, 182, 183, 184, 185, 187})},
        {u"Vie scolaire", D({26, 83, 84, 85, 175, 176, 177, 178, 180, 181, 182, 184, 185, 187})},
        {u"Consultation", D({60, 81, 83, 84, 85, 175})}}},
      // The current version: only the administrators' group changes.
      {"10.0.0.1",
       {{u"Administrateurs", admin},
        {u"Professeurs", D({24, 43, 59, 193})},
        {u"Vie scolaire", D({26})},
        {u"Consultation", D({59, 60})}}},
  };
  const IPtr<IInformationApplication> information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64, FRANCE, seAucune);
  TypeCollaborateursBaseUTIControleur collaborateurs;
  // Only the secrets' envelope is set. Without a folder service the instantiator's invocation
  // journal writes nothing.
  collaborateurs.ChiffrementSecrets = Creer<test::TEnveloppeDeTest>();
  const IPtr<TInstanciateurBaseUTIKXControleur> instanciateur =
      Creer<TInstanciateurBaseUTIKXControleur>(information, nullptr, nullptr, collaborateurs);
  for (const auto& [version, attendus] : fichiers) {
    SCOPED_TRACE(version);
    // Declared before the network base, so the base is released first at the end of each turn.
    // That release also frees identifier 0, which lets one instantiator serve both files.
    tests::TFichierProfilsDeTest fichier;
    ASSERT_TRUE(EcrireFichierDroitsGroupes(version, fichier.Chemin));
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    instanciateur->InstancierBase(0, base, netBase);
    IPtr<TNetBaseUTI> netBaseUTI(dynamic_cast<TNetBaseUTI*>(netBase.Get()));
    ASSERT_TRUE(netBaseUTI);
    const IPtr<IResultat> erreurs = fichier.Ouvrir(*netBaseUTI);
    // The results of the opening go into the trace, so a file that does not load tells why in the
    // failure message.
    SCOPED_TRACE(StringVersUtf8(tests::TexteResultatsUTI(erreurs)));
    ASSERT_TRUE(netBaseUTI->EstChargee());
    const TXiGroupeUtilisateurs& groupes = *netBaseUTI->GetBaseUTI()->GetTable<TXiGroupeUtilisateurs>();
    for (const TGroupeAttendu& attendu : attendus) {
      SCOPED_TRACE(StringVersUtf8(attendu.Nom));
      // A result of 0 means that no group has this name, and the test stops before using it as an
      // article number.
      const uint32_t numero = groupes.ChercherNumeroParNom(attendu.Nom);
      ASSERT_NE(numero, 0u);
      // The article keeps its rights as bytes, turned into a set here. The comparison has no mask,
      // so an extra right fails as much as an absent one.
      EXPECT_EQ(Texte(EnsembleDroitsDepuisOctets(groupes.GetArticle(numero).Droits)), Texte(attendu.Droits));
    }
  }
}

}  // namespace
}  // namespace ql::test_InterventionsBaseUtilisateursKX
