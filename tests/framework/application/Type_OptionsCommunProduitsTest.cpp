/*
 * Checks the default values of several option records, and how the debug options are chosen in a
 * process. Most defaults are read as text through option wrappers, looked up by path, while a few
 * fields are read straight from the constant record. The choice of debug options is made at their
 * first read, so it is tested in child processes: a disabled test plays the child, and the parent
 * compares the line it sends back.
 */
#include "framework/application/Type_OptionsCommunProduits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/application/Type_OptionsDebug.h"
#include "framework/options/OptionsWrapperCommunProduits.h"
#include "framework/options/OptionsWrapperLibrairies.h"
#include "framework/options/OptionsWrapperRTTI.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_Type_OptionsCommunProduits {
namespace {

// The default of the option APath in the wrapper's text form; "absent" when
// the wrapper has no such option.
String DefautOption(TOptionsWrapper& AWrapper, StringView APath) {
  // The text returned is the option's current value, which is why callers reset the wrapper first.
  // Names are compared exactly, case included, so a path must be spelled as the wrapper gives it,
  // for example xi.decalagenumeros.
  for (int32_t i = 0; i < AWrapper.NombreOptions(); ++i)
    if (AWrapper.NomOption(i) == APath) return AWrapper.ValeurOptionEnChaine(i);
  return u"absent";
}

TEST(Type_OptionsCommunProduits, DefaultsReadThroughTheWrappers) {
  TOptionsWrapperLibrairiesAS librairies;
  TOptionsWrapperCommunProduitsAS communs;
  TOptionsWrapperCommunProduitsFichiersInternetAS fichiers;
  TypeOptionsDebug debug = kOptionsDebugNormal;
  // This wrapper works on the local record, with the normal constant as the source of its
  // defaults; the record must outlive it.
  TOptionsWrapperRTTI<TypeOptionsDebug> wrapperDebug(debug, kOptionsDebugNormal);
  // Pointers let one loop treat four different wrapper types through their base class, without
  // copying them.
  for (TOptionsWrapper* w : std::initializer_list<TOptionsWrapper*>{&librairies, &communs, &fichiers, &wrapperDebug})
    w->Reinitialiser();

  struct TCas {
    TOptionsWrapper* Wrapper;
    const char16_t* Path;
    const char16_t* Defaut;
  };
  // A path joins nested records with dots. The expected text depends on the type of the option:
  // TRUE or FALSE for a boolean, the name of the value for an enumeration, decimal digits for a
  // number, 4,3,2 for a list of numbers and [] for an empty one.
  const TCas cas[] = {
      {&librairies, u"debug", u"FALSE"},
      {&librairies, u"xi.decalagenumeros", u"cDecalageAucun"},
      {&librairies, u"xi.SeuilSuppressionMultiple", u"20"},
      {&librairies, u"xi.autoriseZeroDansMasqueRecherche", u"TRUE"},
      {&librairies, u"reseau.TaillePaquetsFlux", u"64"},
      {&librairies, u"Interlocuteur.DelaiAttenteMax", u"300000"},
      {&librairies, u"ComparaisonsParIcu", u"TRUE"},
      {&librairies, u"resultatbase.profondeurpileappels", u"-1"},
      {&librairies, u"assertions.OptionAssertAutreThread", u"cAssertStd"},
      {&librairies, u"GestionDeconnexions.ActiverTraces", u"FALSE"},
      {&librairies, u"certificatsressources.CleChiffrementSansCertificat", u""},
      {&librairies, u"certificatsressources.CertificatPubEmploye", u""},
      {&librairies, u"certificatsressources.CleProtectionCRCRessources", u"5b8e2f47-0c93-4d1a-b6e8-79f24a1c3d05"},
      {&communs, u"SMS.PortServeurTest", u"443"},
      {&communs, u"ServeurCAS.DureeVieTicketService", u"30"},
      {&communs, u"ClientCASTest.nompartenaire", u"ClientCASTest"},
      {&communs, u"TemporisationCourrierSmtpARetenter", u"15"},
      {&communs, u"DureeVerrouillageCodePIN", u"15"},
      {&communs, u"TailleMaxFichierImportUtilisateursMo", u"256"},
      {&communs, u"DecalageHorlogeSamlSecondes", u"180"},
      {&communs, u"DureeVieJetonLoginBBEE", u"60"},
      {&communs, u"HeurePurgeNotificationsApplicatives", u"3"},
      {&communs, u"autoriserlancementserveursansservicent", u"FALSE"},
      {&communs, u"VisioBigBlueButton.Cle", u""},
      {&communs, u"demandeexportsts.urltestactive", u"FALSE"},
      {&communs, u"RapportErreurTest.url", u""},
      {&communs, u"ApiMaileva.NiveauTrace", u"ont_Mini"},
      {&communs, u"DemandeAccesForum.actif", u"TRUE"},
      {&communs, u"Impression.NbMaxEMails", u"50"},
      {&communs, u"ApiEmargement", u"ont_Mini"},
      {&communs, u"DureeValiditeIdentificationCasSecondes", u"300"},
      {&communs, u"DureeDemandeSamlSecondes", u"600"},
      {&communs, u"RacineExportStatistiquesHebergement", u""},
      {&communs, u"AideContextuelleDyn.PaysDistributionActifs", u"[]"},
      {&fichiers, u"DureeVieMaxPolling", u"120"},
      {&fichiers, u"TelechargementRessources.RepertoireImagesServeurLocal", u"images"},
      {&fichiers, u"Offuscateur.SupprimerAssert", u"FALSE"},
      {&wrapperDebug, u"repartiteur_salles.MaxDeposeOptimiseur", u"4,3,2"},
      {&wrapperDebug, u"NombreMaxEvaluationsFenetreSelectionCours", u"500000"},
      // Fields without a declaration are no options.
      {&librairies, u"EspionStructureQuorlane", u"absent"},
  };
  // The path is added to a failure, since the shared line would not tell which row is wrong. A
  // mistyped path shows up as "absent".
  for (const TCas& c : cas) EXPECT_EQ(DefautOption(*c.Wrapper, c.Path), c.Defaut) << StringVersUtf8(c.Path);
  EXPECT_EQ(librairies.Nom(), u"Options Librairies");
}

TEST(Type_OptionsCommunProduits, NoBuiltInSecretNorTestAddress) {
  // Reads the constant itself and not a wrapper, so the check also holds for a field that no
  // wrapper exposes.
  const TypeOptionsCommunProduits& o = kOptionsCommunProduitsDefaut;
  EXPECT_TRUE(o.VisioBigBlueButton.Cle.empty());
  EXPECT_TRUE(o.VisioBigBlueButton.UrlAPI.empty());
  EXPECT_TRUE(o.SMS.NomServeurTest.empty());
  EXPECT_TRUE(o.ClientCASTest.urlservice.empty());
  EXPECT_TRUE(o.CourrierAssistance.emaildestinataire.empty());
  EXPECT_TRUE(o.SiteWebStatistiquesHeberges.url.empty());
  EXPECT_TRUE(o.UrlPasserelleNavigateur.empty());
  EXPECT_TRUE(o.AideContextuelleDyn.ApiKey.empty());
}

// The role: the libraries' debug option set before the debug options are
// first read; answers three of them.
TEST(Type_OptionsCommunProduits, DISABLED_RoleOptionsDebug) {
  // Must come before OptionsDebug(): the choice between the debug constants is made at that first
  // read. The presence of the variable counts, not its content.
  OptionsLibrairies().debug = getenv("QL_TEST_OPTIONS_DEBUG") != nullptr;
  const TypeOptionsDebug& o = OptionsDebug();
  // The three values are sent as one line of digits, so 101 means that the second is 0 and the
  // others 1.
  test::SignalerAuParent(std::to_string(o.NumeroCoursDansColonne) + std::to_string(o.TracerPoseCours) +
                         std::to_string(o.ActiverImportRNCP));
}

TEST(Type_OptionsCommunProduits, DebugConstantWhenDebugIsSetAtStart) {
  // A child process starts with options nobody has read yet, which this process cannot promise
  // once another test has run. The full test name selects the role, which GoogleTest skips in an
  // ordinary run because of its DISABLED_ prefix.
  auto normal = test::LancerRoleEnfant("Type_OptionsCommunProduits.DISABLED_RoleOptionsDebug");
  EXPECT_EQ(test::LigneRoleEnfant(*normal), "001");
  EXPECT_EQ(normal->Attendre(), 0);
  // Declared outside the block below because the child is still read and waited for after the
  // variable's scope has ended.
  std::unique_ptr<platform::TProcessusEnfant> debug;
  {
    // The child takes its environment when it is launched, so the variable needs to exist for that
    // moment only; the block keeps it away from whatever runs later.
    TVariableEnvironnementTemporaire variable("QL_TEST_OPTIONS_DEBUG", "1");
    debug = test::LancerRoleEnfant("Type_OptionsCommunProduits.DISABLED_RoleOptionsDebug");
  }
  // Compared with 001 above, the first digit alone changes: the two other options have the same
  // value in both constants.
  EXPECT_EQ(test::LigneRoleEnfant(*debug), "101");
  EXPECT_EQ(debug->Attendre(), 0);
}

}  // namespace
}  // namespace ql::test_Type_OptionsCommunProduits
