// Castellan's auxiliary of the CAS SOAP service over the real holder in
// memory: the nine answers, and the service address of a configuration.
#include "controller/administration/ImplAuxSWGestionCASCastellan.h"

#include <gtest/gtest.h>

#include "controller/delegation/CommunDelegationDAuthentification.h"
#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"

namespace ql::test_ImplAuxSWGestionCASCastellan {
namespace {

// Joins the auxiliary to a real holder of configurations. Tests add configurations through
// FGestion and read the answers through FAux, which works on the same holder.
class AuxSWGestionCASCastellan : public ::testing::Test {
 protected:
  AuxSWGestionCASCastellan() {
    // The factory's makers are static state: they are registered before a test calls
    // CreerParametres for either protocol, and the destructor clears them so that none remains for
    // later tests.
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
        daCAS, Creer<TInstanciateurParametresDelegationCas>());
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
        daWsFed, Creer<TInstanciateurParametresDelegationWsFed>());
    // Only CAS receives a template. Its {espace} mark is expected back as written, not replaced.
    FGestion->SetUrlPubliqueModele(daCAS, u"https://castellan.exemple.fr/{espace}");
  }
  ~AuxSWGestionCASCastellan() override { TFabriqueDelegationAuthentification::Nettoyer(); }

  TGUID Ajouter(TypeDelegationAuthentification AProtocole, StringView AUrlDeService) {
    return FGestion->AjouterParametres(FGestion->CreerParametres(AProtocole, CreerGUID(), u"ENT", {}, AUrlDeService),
                                       false);
  }

  // Declared before FAux, whose initialiser uses it. Swapping the two would hand over a pointer
  // not yet built.
  const IPtr<TGestionDelegationDAuthentificationMaitre> FGestion =
      Creer<TGestionDelegationDAuthentificationMaitre>(nullptr, nullptr, nullptr);
  const IPtr<IAuxSWGestionCAS> FAux =
      IPtr<IAuxSWGestionCAS>(Creer<TAuxSWGestionCASCastellan>(IPtr<IGestionDelegationDAuthentification>(FGestion)));
};

TEST_F(AuxSWGestionCASCastellan, NoModelsNoCorrespondencesAndEmptyAnswers) {
  // Starts at 0 so that the 1 expected below proves the call wrote it.
  int32_t position = 0;
  EXPECT_TRUE(FAux->GetPositionFiltreEspace(7, position));
  EXPECT_EQ(position, 1);
  TypeParamAuthCas param;
  param.Initialiser();
  // One filter is filled in, so the empty answer cannot be put down to an empty request.
  param.FiltresCategories[pucEleves].Valeurs = {u"ELEVE"};
  EXPECT_TRUE(FAux->GetCorrespondancesEspacesCategories(param).empty());
  FAux->SurModificationParametres(CreerGUID());
  EXPECT_TRUE(FAux->GetModelesConfigENT(CreerGUID()).empty());
  FAux->AppliquerModeleConfigENT(CreerGUID(), 3);
  FAux->MAJModelesConfigENT();
  EXPECT_EQ(FAux->GetUrlAccesInvite(), u"");
  // Every field zero, false or empty, not the record's defaults.
  const TypeParamAuthCas modele = FAux->GetModeleConfigCAS(CreerGUID(), 3);
  EXPECT_FALSE(modele.ConfigStandard);
  EXPECT_FALSE(modele.DirectToutLeTemps);
  EXPECT_FALSE(modele.LoginDirect);
  EXPECT_EQ(modele.IDModeleConfig, 0u);
  EXPECT_TRUE(modele.UrlServeurCas.empty());
  EXPECT_EQ(modele.NomsAttributs, TypeNomsAttributsCas{});
  EXPECT_EQ(modele.ErreursAEnvoyer, TypeListeErreursCAS{});
  // Checked last, to show that none of the calls above, updates and model application included,
  // added a configuration to the holder.
  EXPECT_TRUE(FGestion->GetTousLesParametres().empty());
}

TEST_F(AuxSWGestionCASCastellan, TheServiceAddressIsTheDecorationsElseTheCasTemplate) {
  // The host is given in capitals and expected in lower case below: "ENT.exemple.fr" comes back as
  // "ent.exemple.fr".
  const TGUID avecUrl = Ajouter(daCAS, u"https://ENT.exemple.fr/cas");
  const TGUID sansUrl = Ajouter(daCAS, u"");
  // Has an address of its own, so getting the template for it shows that the protocol is looked
  // at, not just whether the identifier exists.
  const TGUID wsFed = Ajouter(daWsFed, u"https://adfs.exemple.fr/");
  EXPECT_EQ(FAux->GetUrlServiceCas(avecUrl), u"https://ent.exemple.fr/cas");
  EXPECT_EQ(FAux->GetUrlServiceCas(sansUrl), u"https://castellan.exemple.fr/{espace}");
  // An identifier of no CAS configuration, or of another protocol's.
  EXPECT_EQ(FAux->GetUrlServiceCas(CreerGUID()), u"https://castellan.exemple.fr/{espace}");
  EXPECT_EQ(FAux->GetUrlServiceCas(wsFed), u"https://castellan.exemple.fr/{espace}");
}

}  // namespace
}  // namespace ql::test_ImplAuxSWGestionCASCastellan
