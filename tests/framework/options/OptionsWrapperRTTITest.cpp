/*
 * Checks that an options wrapper can be built from attribute declarations alone. A table of dotted
 * paths is derived from a record, property trees of values and defaults are filled from it on
 * request, and those trees travel through XML into another record. Reinitialiser must run before
 * options are walked or written, while LireXML works on a fresh wrapper. The later tests use the
 * concrete wrappers, whose options live in process-wide globals, so they compare or restore those
 * globals.
 */
#include "framework/options/OptionsWrapperRTTI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/application/DeclOption.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/options/OptionsWrapperAdminServeur.h"
#include "framework/options/OptionsWrapperCommunProduits.h"
#include "framework/options/OptionsWrapperLibrairies.h"
#include "framework/proprietes/SauvegardeurXML.h"
#include "framework/systeme/LigneDeCommande.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_OptionsWrapperRTTI {

// The names matter as well as the ranks: ValeurOptionEnChaine shows them as text, alone for
// Couleur and between brackets for Couleurs.
QL_ENUMERATION(TypeCouleurOptionEssai, coeRouge, coeVert, coeBleu)

struct TypeGroupeOptionsEssai {
  int32_t Niveau = 3;
  String Nom = u"abc";
};
QL_ARTICLE_ATTRIBUTS(TypeGroupeOptionsEssai,
                     (DeclOptionsChamps({{"Niveau", DeclOption(String(u"le niveau"))},
                                         {"Nom", DeclOption(String(u"le nom"))}})),
                     Niveau, Nom)

struct TypeOptionsEssai {
  bool Actif = true;
  uint16_t Mot = 0;  // a Word with a description: no option
  uint32_t Compteur = 10;
  int64_t Gros = 1;
  double Seuil = 0.5;
  TypeCouleurOptionEssai Couleur = coeVert;
  TSetOf<TypeCouleurOptionEssai> Couleurs{coeRouge};
  TypeGroupeOptionsEssai Groupe;  // a nested record without description
  // Has no entry in DeclOptionsChamps, so it gets neither a table row nor a place in the tree.
  int32_t SansDescription = 0;
};
// The last line lists all the fields, but only those named in DeclOptionsChamps carry a
// description. Groupe has none and is still descended into, since its own record declares
// descriptions for Niveau and Nom.
QL_ARTICLE_ATTRIBUTS(TypeOptionsEssai,
                     (DeclNomOptions(String(u"Options Essai")),
                      DeclOptionsChamps({{"Actif", DeclOption(String(u"actif ?"))},
                                         {"Mot", DeclOption(String(u"un mot"))},
                                         {"Compteur", DeclOption(String(u"un compteur"))},
                                         {"Gros", DeclOption(String(u"un gros nombre"))},
                                         {"Seuil", DeclOption(String(u"un seuil"))},
                                         {"Couleur", DeclOption(String(u"une couleur"))},
                                         {"Couleurs", DeclOption(String(u"des couleurs"))}})),
                     Actif, Mot, Compteur, Gros, Seuil, Couleur, Couleurs, Groupe, SansDescription)

namespace {

using TypeValeurProp = TProprietes::TypeValeurProp;

const TypeOptionsEssai kDefautEssai{};

// Every field differs from its initializer, so after a round trip an equal field must have been
// carried and cannot be a leftover default.
TypeOptionsEssai OptionsEssaiModifiees() {
  TypeOptionsEssai o;
  o.Actif = false;
  o.Mot = 9;
  o.Compteur = 77;
  // Does not fit in 32 bits, so a narrowing anywhere on the way would change it.
  o.Gros = -123456789012;
  // Exact in binary, which lets the round trip be compared without a tolerance.
  o.Seuil = 0.25;
  o.Couleur = coeBleu;
  o.Couleurs = {coeVert, coeBleu};
  o.Groupe.Niveau = -1;
  o.Groupe.Nom = u"xyz";
  o.SansDescription = 4;
  return o;
}

// Leaves out Mot and SansDescription, which are not options and so do not travel; the caller
// checks those two itself.
void ExpectMemesOptions(const TypeOptionsEssai& A, const TypeOptionsEssai& B) {
  EXPECT_EQ(A.Actif, B.Actif);
  EXPECT_EQ(A.Compteur, B.Compteur);
  EXPECT_EQ(A.Gros, B.Gros);
  EXPECT_EQ(A.Seuil, B.Seuil);
  EXPECT_EQ(A.Couleur, B.Couleur);
  EXPECT_EQ(A.Couleurs, B.Couleurs);
  EXPECT_EQ(A.Groupe.Niveau, B.Groupe.Niveau);
  EXPECT_EQ(A.Groupe.Nom, B.Groupe.Nom);
}

// Finds an option by its dotted path, with -1 when absent. Before Reinitialiser the walk is empty,
// so each path would give -1.
int32_t Position(const TOptionsWrapper& AWrapper, StringView APath) {
  for (int32_t i = 0; i < AWrapper.NombreOptions(); ++i)
    if (AWrapper.NomOption(i) == APath) return i;
  return -1;
}

TEST(OptionsWrapperRTTI, TableFromTheDeclarations) {
  TypeOptionsEssai options;
  TOptionsWrapperRTTI<TypeOptionsEssai> wrapper(options, kDefautEssai);
  EXPECT_EQ(wrapper.Nom(), u"Options Essai");

  std::vector<String> paths;
  for (const TEntreeOptionArticle& entree : wrapper.TableOptions()) paths.push_back(entree.Path);
  // Mot has a row here because it has a description; its type is only rejected when the trees are
  // filled. Rows follow the declaration order, with the fields of Groupe in the place of the group
  // itself.
  EXPECT_EQ(paths, (std::vector<String>{u"Actif", u"Mot", u"Compteur", u"Gros", u"Seuil", u"Couleur", u"Couleurs",
                                        u"Groupe.Niveau", u"Groupe.Nom"}));
  const TEntreeOptionArticle& couleurs = wrapper.TableOptions()[6];
  EXPECT_EQ(couleurs.Description, u"des couleurs");
  EXPECT_EQ(couleurs.Taille, 1);  // the set's bytes that count
  EXPECT_EQ(couleurs.Offset, static_cast<int32_t>(offsetof(TypeOptionsEssai, Couleurs)));
  const TEntreeOptionArticle& niveau = wrapper.TableOptions()[7];
  // A nested field's offset counts from the start of the outer record: the offset of Groupe plus
  // that of Niveau inside it.
  EXPECT_EQ(niveau.Offset,
            static_cast<int32_t>(offsetof(TypeOptionsEssai, Groupe) + offsetof(TypeGroupeOptionsEssai, Niveau)));
  EXPECT_EQ(niveau.Description, u"le niveau");

  // The trees stay empty until asked.
  EXPECT_EQ(wrapper.NombreOptions(), 0);
}

TEST(OptionsWrapperRTTI, NestedRecordsGiveGroupsAndOnlyKnownTypesAreOptions) {
  TypeOptionsEssai options = OptionsEssaiModifiees();
  TOptionsWrapperRTTI<TypeOptionsEssai> wrapper(options, kDefautEssai);
  wrapper.Reinitialiser();

  const TProprietes& valeurs = wrapper.Valeurs();
  // Nine table rows less Mot give eight. Groupe is a sub-tree and is not counted, only its two
  // fields are.
  EXPECT_EQ(wrapper.NombreOptions(), 8);
  EXPECT_FALSE(valeurs.ProprieteExiste(u"Mot"));
  EXPECT_FALSE(valeurs.ProprieteExiste(u"SansDescription"));
  EXPECT_EQ(valeurs.GetAvecException(u"Groupe").TypeProp, TProprietes::tvProprietes);
  // The fallback 0 differs from the expected -1, so a missing property would fail the test.
  EXPECT_EQ(valeurs.Get(u"Groupe.Niveau", 0), -1);
  EXPECT_EQ(valeurs.Get(u"Groupe.Nom", u""), u"xyz");
  // Every floating-point field is bound as a date-time.
  EXPECT_EQ(valeurs.GetAvecException(u"Seuil").TypeProp, TProprietes::tvTDateTime);
  EXPECT_EQ(valeurs.GetAvecException(u"Gros").TypeProp, TProprietes::tvInt64);
  EXPECT_EQ(valeurs.GetAvecException(u"Compteur").TypeProp, TProprietes::tvCardinal);
  EXPECT_EQ(wrapper.Defauts().Get(u"Groupe.Nom", u""), u"abc");

  const int32_t couleur = Position(wrapper, u"Couleur");
  EXPECT_EQ(wrapper.DescriptionOption(couleur), u"une couleur");
  EXPECT_EQ(wrapper.TypeOption(couleur), u"TypeCouleurOptionEssai");
  EXPECT_EQ(wrapper.ValeurOptionEnChaine(couleur), u"coeBleu");
  EXPECT_EQ(wrapper.ValeurOptionEnChaine(Position(wrapper, u"Couleurs")), u"[coeVert, coeBleu]");
  EXPECT_EQ(wrapper.DescriptionOption(Position(wrapper, u"Groupe.Nom")), u"le nom");
}

TEST(OptionsWrapperRTTI, ThroughTreeAndXmlBackIntoAnotherRecord) {
  TypeOptionsEssai options = OptionsEssaiModifiees();
  TOptionsWrapperRTTI<TypeOptionsEssai> ecrivain(options, kDefautEssai);
  ecrivain.Reinitialiser();
  platform::TDocumentXml document;
  // The root may be bare: EcrireXML adds the options directly beneath the element it is given.
  ASSERT_TRUE(document.ChargerTexte("<Options/>"));
  ecrivain.EcrireXML(document.ElementRacine());
  // Groups are nested elements.
  EXPECT_EQ(document.ElementRacine().PremierElement("Proprietes").Attribut("nom"), "Groupe");

  TypeOptionsEssai relues;
  TOptionsWrapperRTTI<TypeOptionsEssai> lecteur(relues, kDefautEssai);
  // No Reinitialiser is needed on the reading side; LireXML takes the values all the way into the
  // record.
  lecteur.LireXML(document.ElementRacine());
  ExpectMemesOptions(relues, options);
  // The writer held 9 in Mot and 4 in SansDescription, so these zeros show that neither reached
  // the document.
  EXPECT_EQ(relues.Mot, 0);  // no option: not carried
  EXPECT_EQ(relues.SansDescription, 0);
}

// Each wrapper shares its set name with its AS counterpart. The name also shows up on disk: the
// last test looks for "Options Admin Serveur.xml".
TEST(OptionsWrapperRTTI, ConcreteWrappersNameTheirSets) {
  EXPECT_EQ(TOptionsWrapperLibrairies().Nom(), u"Options Librairies");
  EXPECT_EQ(TOptionsWrapperLibrairiesAS().Nom(), u"Options Librairies");
  EXPECT_EQ(TOptionsWrapperCommunProduits().Nom(), u"Options CommunProduits");
  EXPECT_EQ(TOptionsWrapperCommunProduitsAS().Nom(), u"Options CommunProduits");
  EXPECT_EQ(TOptionsWrapperCommunProduitsFichiersInternet().Nom(), u"Options CommunProduits Fichiers Internet");
  EXPECT_EQ(TOptionsWrapperCommunProduitsFichiersInternetAS().Nom(), u"Options CommunProduits Fichiers Internet");

  TOptionsWrapperAdminServeur admin;
  EXPECT_EQ(admin.Nom(), u"Options Admin Serveur");
  admin.Reinitialiser();
  ASSERT_EQ(admin.NombreOptions(), 2);
  EXPECT_EQ(admin.DescriptionOption(Position(admin, u"debug")), u"active le mode de debug");
  EXPECT_EQ(admin.DescriptionOption(Position(admin, u"ForcerVisibiliteBarre")),
            u"Force la visibilité de la barre de contrôle");

  TOptionsWrapperLibrairies librairies;
  librairies.Reinitialiser();
  EXPECT_EQ(librairies.DescriptionOption(Position(librairies, u"ComparaisonsParIcu")),
            u"Passe par la dll ICU pour les comparaisons de chaînes (valeur prise en compte au démarrage "
            u"uniquement)");
  // Options of a nested record are reached by the dotted path, here through the group assertions.
  EXPECT_EQ(librairies.DescriptionOption(Position(librairies, u"assertions.OptionAssertThreadPrincipal")),
            u"Point d'arrêt automatique sur assertion fausse (thread principal)");
  EXPECT_EQ(librairies.DescriptionOption(Position(librairies, u"assertions.OptionAssertAutreThread")),
            u"Point d'arrêt automatique sur assertion fausse (autre thread)");
}

TEST(OptionsWrapperRTTI, ControllerOptionsSeenFromTheConsoleLeaveTheGlobalsAlone) {
  // The XML below asks for the opposite of the current value, so the test holds whatever the
  // global is: true gives "0", false gives "-1".
  const bool global = OptionsLibrairies().ComparaisonsParIcu;
  platform::TDocumentXml document;
  ASSERT_TRUE(document.ChargerTexte(std::string("<Options><Boolean nom=\"ComparaisonsParIcu\" val=\"") +
                                    (global ? "0" : "-1") + "\"/></Options>"));
  TOptionsWrapperLibrairiesAS controleur;
  // Fills the record owned by the controller, read back through Options(), and leaves the global
  // at its earlier value.
  controleur.LireXML(document.ElementRacine());
  EXPECT_EQ(controleur.Options().ComparaisonsParIcu, !global);
  EXPECT_EQ(OptionsLibrairies().ComparaisonsParIcu, global);
}

TEST(OptionsWrapperRTTI, StartUpLoadingReadsTheRegisteredFiles) {
  TDossierTemporaireTest dossier;
  TSimulationRepertoireOptions repertoire(Utf8VersString(dossier.Chemin().string() + "/"));
  // One parameter after the program name is enough for an options file to be read without asking
  // the user first.
  TSimulationLigneDeCommande ligne({u"programme", u"-essai"});
  // The global outlives the test, so it is copied here and put back on the last line.
  const TypeOptionsAdminServeur avant = OptionsAdminServeur();

  {
    // A separate record is written to the file, so the global is not touched until the loading.
    TypeOptionsAdminServeur modifiees;
    modifiees.debug = true;
    TOptionsWrapperRTTI<TypeOptionsAdminServeur> ecrivain(modifiees, kOptionsAdminServeurDefaut);
    ecrivain.Reinitialiser();
    ecrivain.EcrireFichier();
  }
  ASSERT_TRUE(std::filesystem::exists(dossier.Chemin() / "Options Admin Serveur.xml"));

  EnregistrerOptionsWrapper<TOptionsWrapperAdminServeur>();
  ChargerOptionsEnregistrees();
  EXPECT_TRUE(OptionsAdminServeur().debug);
  // The file still says true, so a second reading would turn the global back to true; staying
  // false proves that nothing was read.
  OptionsAdminServeur().debug = false;
  // The list is emptied: a second loading reads nothing.
  ChargerOptionsEnregistrees();
  EXPECT_FALSE(OptionsAdminServeur().debug);
  OptionsAdminServeur() = avant;
}

}  // namespace
}  // namespace ql::test_OptionsWrapperRTTI
