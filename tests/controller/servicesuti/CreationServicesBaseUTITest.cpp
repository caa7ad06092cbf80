// The table of a user base's services: its 31 classes in creation order,
// the rows built so far, and their services registered in that order on
// the list they are given, each found through the base by its interface.
#include "controller/servicesuti/CreationServicesBaseUTI.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/contrats/I_ServiceImportBaseUtilisateurs.h"
#include "controller/baseutilisateurs/serveurs/I_ServiceLicenceServeur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/servicesuti/BaseServicesUTIDeTest.h"

namespace ql::test_CreationServicesBaseUTI {
namespace {

// The services built so far: their rows' classes and interfaces, in the
// table's order.
struct TServiceConstruit {
  // In UTF-8, the form to which Classes converts the table's names.
  std::string Classe;
  // Compared with the GUID that each registered proxy reports, then used to look the service up
  // through the base.
  TGUID Interface;
};
// The order matters, since it is compared element by element with the table and with the
// registration list. A row added to the table needs an entry here and one in the list of class
// names in the first test.
const std::vector<TServiceConstruit> kServicesConstruits{
    {"TServiceAffectationUtilisateur", IServiceAffectationUtilisateur::IID},
    {"TServiceCompteExpediteur", IServiceCompteExpediteur::IID},
    {"TServiceCompteExpediteurAsync", IServiceCompteExpediteurAsync::IID},
    {"TServiceEtatServeurDonnees", IServiceEtatServeurDonnees::IID},
    {"TServiceEtatServeurSecondaire", IServiceEtatServeurSecondaire::IID},
    {"TServiceFamilleBU", IServiceFamilleBU::IID},
    {"TServiceGestionDoubleAuthentification", IServiceGestionDoubleAuthentification::IID},
    {"TServiceGroupeUtilisateurs", IServiceGroupeUtilisateurs::IID},
    {"TServiceIdSourceIdentifiant", IServiceIdSourceIdentifiant::IID},
    {"TServiceImportBaseUtilisateurs", IServiceImportBaseUtilisateurs::IID},
    {"TServiceInformationsExpediteur", IServiceInformationsExpediteur::IID},
    {"TServiceInformationsExpediteurAsync", IServiceInformationsExpediteurAsync::IID},
    {"TServiceLicenceServeur", IServiceLicenceServeur::IID},
    {"TServiceModeleAffectationUtilisateur", IServiceModeleAffectationUtilisateur::IID},
    {"TServiceModeleServeurDonnees", IServiceModeleServeurDonnees::IID},
    {"TServiceNotificationApplicative", IServiceNotificationApplicative::IID},
    {"TServiceNotificationApplicativeAsync", IServiceNotificationApplicativeAsync::IID},
    {"TServicePaysBU", IServicePaysBU::IID},
    {"TServicePolitiqueSecurite", IServicePolitiqueSecurite::IID},
    {"TServiceRegionBU", IServiceRegionBU::IID},
    {"TServiceRelationFamilleBU", IServiceRelationFamilleBU::IID},
    {"TServiceSecurisationCompteBU", IServiceSecurisationCompteBU::IID},
    {"TServiceServeurDonnees", IServiceServeurDonnees::IID},
    {"TServiceServeurDonneesAsync", IServiceServeurDonneesAsync::IID},
    {"TServiceServeurSecondaire", IServiceServeurSecondaire::IID},
    {"TServiceSousFamilleBU", IServiceSousFamilleBU::IID},
    {"TServiceUtilisateur", IServiceUtilisateur::IID},
    {"TServiceUtilisateurAsync", IServiceUtilisateurAsync::IID},
    {"TServiceUtilisateurServeurDonnees", IServiceUtilisateurServeurDonnees::IID},
    {"TServiceUtilisateurServeurDonneesAsync", IServiceUtilisateurServeurDonneesAsync::IID},
    {"TServiceVilleBU", IServiceVilleBU::IID},
};

// A row counts as built when it has a creation function. With false the filter is off and every
// row's name is returned, so the two tests can check the full table and its built part separately.
std::vector<std::string> Classes(bool ASeulementConstruites) {
  std::vector<std::string> classes;
  for (const TypeLigneServiceBaseUTI& ligne : LignesServicesBaseUtilisateurs())
    if (!ASeulementConstruites || ligne.Creer != nullptr) classes.push_back(StringVersUtf8(ligne.Classe));
  return classes;
}

TEST(CreationServicesBaseUTI, TheTableNamesTheThirtyOneClassesInCreationOrder) {
  // Rows without a creation function are included, so this checks the names and their order
  // whether or not a service can be made from them.
  EXPECT_EQ(Classes(false),
            (std::vector<std::string>{
                "TServiceAffectationUtilisateur",         "TServiceCompteExpediteur",
                "TServiceCompteExpediteurAsync",          "TServiceEtatServeurDonnees",
                "TServiceEtatServeurSecondaire",          "TServiceFamilleBU",
                "TServiceGestionDoubleAuthentification",  "TServiceGroupeUtilisateurs",
                "TServiceIdSourceIdentifiant",            "TServiceImportBaseUtilisateurs",
                "TServiceInformationsExpediteur",         "TServiceInformationsExpediteurAsync",
                "TServiceLicenceServeur",                 "TServiceModeleAffectationUtilisateur",
                "TServiceModeleServeurDonnees",           "TServiceNotificationApplicative",
                "TServiceNotificationApplicativeAsync",   "TServicePaysBU",
                "TServicePolitiqueSecurite",              "TServiceRegionBU",
                "TServiceRelationFamilleBU",              "TServiceSecurisationCompteBU",
                "TServiceServeurDonnees",                 "TServiceServeurDonneesAsync",
                "TServiceServeurSecondaire",              "TServiceSousFamilleBU",
                "TServiceUtilisateur",                    "TServiceUtilisateurAsync",
                "TServiceUtilisateurServeurDonnees",      "TServiceUtilisateurServeurDonneesAsync",
                "TServiceVilleBU",
            }));
}

// Follows the rows from the table to the list: the built rows must match the expected classes,
// registration must add exactly their interfaces in the same order, and the base must then find
// each one.
TEST(CreationServicesBaseUTI, TheBuiltRowsRegisterTheirServicesInTheTablesOrder) {
  std::vector<std::string> attendues;
  std::vector<TGUID> interfaces;
  for (const TServiceConstruit& service : kServicesConstruits) {
    attendues.push_back(service.Classe);
    interfaces.push_back(service.Interface);
  }
  EXPECT_EQ(Classes(true), attendues);

  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  // The instantiator is a temporary gone at the end of this statement; the reference in netBase is
  // what the rest of the test holds on to.
  Creer<TInstanciateurBaseUTIDeTest>(nullptr, nullptr)->InstancierBase(0, base, netBase);
  // The instantiator hands the base out under its general type; the cast relies on it making a
  // user base.
  TBaseXiUTI& baseUTI = static_cast<TBaseXiUTI&>(*base);
  TListeProxiesServicesInvocables& liste = *netBase->GetInterlocuteur()->GetServices();
  // The interlocutor's own services come first.
  const size_t propres = liste.TableauProxies(kTousTypesClients).size();
  CreerServicesBaseUtilisateurs(&liste, &baseUTI, netBase.Get(), nullptr, nullptr);
  std::vector<TGUID> enregistrees;
  for (const IPtr<IProxyServiceInvocable>& proxy : liste.TableauProxies(kTousTypesClients))
    enregistrees.push_back(proxy->GetGuidService());
  // Stops the test if the list has shrunk: the iterator arithmetic below would otherwise go past
  // the end.
  ASSERT_GE(enregistrees.size(), propres);
  // Comparing the whole tail catches a missing service, an extra one and a wrong order at once.
  EXPECT_EQ(std::vector<TGUID>(enregistrees.begin() + static_cast<std::ptrdiff_t>(propres), enregistrees.end()),
            interfaces);
  // Being on the list is not enough: the services call each other through the base, so the lookup
  // by interface is checked for each of them.
  for (const TGUID& interface : interfaces) {
    SCOPED_TRACE(StringVersUtf8(interface.EnTexte()));
    IPtr<IInterface> service;
    EXPECT_TRUE(baseUTI.TryGetService(interface, service));
  }
}

// ---- Deletions with every real sibling

// A base holding every service the table creates; a user, a group and a
// data server named by a record of each sibling table their deletions
// empty.
class CascadesServicesBaseUTI : public ::testing::Test {
 protected:
  // The records are written straight into the tables, without going through the services under
  // test. Each record is created after those it names, because it needs the numbers that their
  // creation returned.
  void SetUp() override {
    Serveur = Base->GetTable<TXiServeurDonnees>()->CreerArticle(
        TBaseUtilisateursDeTest::ServeurDonnees(u"{6F1D2C3B-0000-4000-8000-000000000001}", u"Lycée"));
    TXiGroupeUtilisateurs& groupes = *Base->GetTable<TXiGroupeUtilisateurs>();
    TypeGroupeUtilisateurs groupe;
    // The record is prepared before its name is set, so the name given here is the one that is
    // stored.
    groupes.PreparerNouvelArticle(&groupe);
    groupe.Nom = u"Profs";
    Groupe = groupes.CreerArticle(groupe);
    Utilisateur = Base->GetTable<TXiUtilisateur>()->CreerArticle(
        TBaseUtilisateursDeTest::UtilisateurNomme(u"dupont", {FU_UtilisateurBase}));
    // One record naming the server, the group and the user together. Restants finds it once by
    // each of the three, which gives the 3 in its first position.
    Base->GetTable<TXiAffectationUtilisateur>()->CreerArticle(
        TypeAffectationUtilisateur{0, Serveur, Groupe, Utilisateur, false});
    const uint32_t modele =
        Base->GetTable<TXiModeleServeurDonnees>()->CreerArticle(TypeModeleServeurDonnees{0, u"Modèle"});
    // Names the user and the group, but Restants looks it up by user only.
    Base->GetTable<TXiModeleAffectationUtilisateur>()->CreerArticle(
        TypeModeleAffectationUtilisateur{0, modele, Groupe, Utilisateur, false});
    TypeFamilleBU famille;
    famille.GUID.D1 = 1;
    famille.Nom = u"Classes";
    const uint32_t numFamille = Base->GetTable<TXiFamilleBU>()->CreerArticle(famille);
    TypeSousFamilleBU sousFamille;
    sousFamille.GUID.D1 = 2;
    sousFamille.Nom = u"6e A";
    sousFamille.NumeroFamille = numFamille;
    const uint32_t numSous = Base->GetTable<TXiSousFamilleBU>()->CreerArticle(sousFamille);
    // Two relations lead to the same family and sub-family, one from the user and one from the
    // group. They are told apart by their kind, so deleting the user must leave the group's
    // relation in place.
    TXiRelationFamilleBU& relations = *Base->GetTable<TXiRelationFamilleBU>();
    relations.CreerArticle(TypeRelationFamilleBU{0, GFBU_Utilisateur, Utilisateur, numFamille, numSous});
    relations.CreerArticle(TypeRelationFamilleBU{0, GFBU_GroupeUtilisateurs, Groupe, numFamille, numSous});
    TypeSourceConnexionConnue source;
    source.NumeroUtilisateur = Utilisateur;
    source.Genre = GSC_Navigateur;
    // The system identifier is stored encrypted, and the user table provides the encryption.
    source.IdentifiantSysteme = Base->GetTable<TXiUtilisateur>()->ChiffrerChaine(u"id");
    Base->GetTable<TXiSourceConnexionConnue>()->CreerArticle(source);
    TypeIdSourceIdentifiant identifiant;
    identifiant.NumeroUtilisateur = Utilisateur;
    identifiant.SourceIdentifiant = SI_Saml;
    identifiant.Identifiant = TypeLoginOffusque(u"id@idp.exemple.fr");
    Base->GetTable<TXiIdSourceIdentifiant>()->CreerArticle(identifiant);
    // This record and the one below name the data server and not the user or the group, so they
    // must survive until the server itself is deleted.
    Base->GetTable<TXiServeurSecondaire>()->CreerArticle(TBaseUtilisateursDeTest::ServeurSecondaire(
        u"{6F1D2C3B-0000-4000-8000-000000000002}", u"web", GSS_ServeurHttp, Serveur));
    TypeUtilisateurServeurDonnees identite;
    identite.Identifiant.D1 = 3;
    identite.Nom = u"Secrétariat";
    identite.NumeroServeurDonnees = Serveur;
    Base->GetTable<TXiUtilisateurServeurDonnees>()->CreerArticle(identite);
  }
  // The records that name the user, the group or the data server.
  std::vector<size_t> Restants() const {
    // Positions 1, 2, 4 and 5 depend on the user, 3 on the group, 6 and 7 on the data server.
    // Position 0 adds up three lookups of assignments, so a single record can count more than
    // once.
    return {Base->GetTable<TXiAffectationUtilisateur>()->GetNumerosParUtilisateur(Utilisateur).size() +
                Base->GetTable<TXiAffectationUtilisateur>()->GetNumerosParGroupe(Groupe).size() +
                Base->GetTable<TXiAffectationUtilisateur>()->GetNumerosParServeurDonnees(Serveur).size(),
            Base->GetTable<TXiModeleAffectationUtilisateur>()->GetNumerosParUtilisateur(Utilisateur).size(),
            Base->GetTable<TXiRelationFamilleBU>()->GetRelationsElement(GFBU_Utilisateur, Utilisateur).size(),
            Base->GetTable<TXiRelationFamilleBU>()->GetRelationsElement(GFBU_GroupeUtilisateurs, Groupe).size(),
            Base->GetTable<TXiSourceConnexionConnue>()->GetNumerosParUtilisateur(Utilisateur).size(),
            Base->GetTable<TXiIdSourceIdentifiant>()->GetNumerosParUtilisateur(Utilisateur).size(),
            Base->GetTable<TXiServeurSecondaire>()->GetNumerosParServeurDonnees(Serveur).size(),
            Base->GetTable<TXiUtilisateurServeurDonnees>()->GetNumerosParServeurDonnees(Serveur).size()};
  }

  // Must stay declared before Base, which is initialised from it.
  test::TBaseServicesUTIDeTest Banc;
  TBaseXiUTI* Base = Banc.Base;
  // These three numbers are 0 until SetUp stores those of the created records.
  uint32_t Serveur = 0;
  uint32_t Groupe = 0;
  uint32_t Utilisateur = 0;
};

// Deletes the user, the group and the data server in turn on one base, and compares the remaining
// references after each step.
TEST_F(CascadesServicesBaseUTI, EachDeletionEmptiesWhatNamesItsRecordThroughTheRealSiblings) {
  // The starting counts are asserted, since the zeros expected later would prove nothing if a
  // record had never been found.
  ASSERT_EQ(Restants(), (std::vector<size_t>{3, 1, 1, 1, 1, 1, 1, 1}));
  GetServiceUtilisateur(*Base)->Supprimer(Utilisateur);
  EXPECT_EQ(Base->GetTable<TXiUtilisateur>()->Contenu(Utilisateur), nullptr);
  // The shared assignment went with the user, so position 0 falls from 3 to 0 at once. What
  // remains is the group's relation and the two records of the data server.
  EXPECT_EQ(Restants(), (std::vector<size_t>{0, 0, 0, 1, 0, 0, 1, 1}));
  GetServiceGroupeUtilisateurs(*Base)->Supprimer(Groupe);
  EXPECT_EQ(Base->GetTable<TXiGroupeUtilisateurs>()->Contenu(Groupe), nullptr);
  // Only position 3 changes, from 1 to 0: the group's relation is gone and the data server's
  // records are untouched.
  EXPECT_EQ(Restants(), (std::vector<size_t>{0, 0, 0, 0, 0, 0, 1, 1}));
  GetServiceServeurDonnees(*Base)->Supprimer(Serveur);
  EXPECT_EQ(Base->GetTable<TXiServeurDonnees>()->Contenu(Serveur), nullptr);
  EXPECT_EQ(Restants(), (std::vector<size_t>{0, 0, 0, 0, 0, 0, 0, 0}));
}

// The data server's last sibling step (its users of data servers) needs a
// right the session lacks: the assignments and secondary servers deleted
// before it come back, since the whole deletion is one transaction.
TEST_F(CascadesServicesBaseUTI, ADataServerDeletionRefusedAtItsLastStepLeavesEverything) {
  // Replaces the session opened by the helper's constructor. Only the BEE right is withheld; the
  // user administration right keeps its default of true.
  Banc.OuvrirSession({.BEE = false});
  // Taken after the session change and before the attempt, over all the tables of the base, so a
  // record lost in a table that Restants ignores would show too.
  const std::vector<int32_t> avant = Banc.Compte();
  EXPECT_EQ(MessageLeve([&] { GetServiceServeurDonnees(*Base)->Supprimer(Serveur); }), u"Droits insuffisants");
  EXPECT_EQ(Banc.Compte(), avant);
  // Equal record counts do not prove that the links are intact, so the lookups by number are
  // compared as well.
  EXPECT_EQ(Restants(), (std::vector<size_t>{3, 1, 1, 1, 1, 1, 1, 1}));
}

}  // namespace
}  // namespace ql::test_CreationServicesBaseUTI
