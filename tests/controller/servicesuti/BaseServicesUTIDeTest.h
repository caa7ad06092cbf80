// Test helper: a user base holding every service the registration table
// creates (CreerServicesBaseUtilisateurs), reading the session the test
// opens (by default the application's rights and the data servers' users
// right), with the administrative staff's security policy that new users'
// passwords follow; and the bytes of a user-base file made by the base's own
// writer from a base of the file layer. Tests, benchmarks and fuzz targets
// share it.
//
//   test::TBaseServicesUTIDeTest banc;
//   GetServiceServeurDonnees(*banc.Base)->Supprimer(serveur);
//   const std::vector<uint8_t> octets = test::OctetsFichierBaseUTI(*instanciateur->Instancier(), remplir);
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/fichier/NetFichierParametresUtilisateurs.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/servicesuti/CreationServicesBaseUTI.h"
#include "data/fichiers/CreationNetBase.h"
#include "framework/base/Exception.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test {

// The rights a session of the helper holds besides the account-security
// and data-server rights of the application.
struct TDroitsBaseServicesUTIDeTest {
  bool AdministrationUtilisateurs = true;
  bool BEE = true;
};

class TBaseServicesUTIDeTest {
 public:
  TBaseServicesUTIDeTest() {
    TBaseXi* base = nullptr;
    Instanciateur->InstancierBase(0, base, NetBase);
    Base = static_cast<TBaseXiUTI*>(base);
    Services = NetBase->GetInterlocuteur()->GetServices();
    CreerServicesBaseUtilisateurs(Services, Base, NetBase.Get(), nullptr, nullptr);
    TypePolitiqueSecurite politique;
    politique.GenreIndividuAuthentifiable = GIAU_Administratif;
    politique.TailleMinMotDePasse = 8;
    Base->GetTable<TXiPolitiqueSecurite>()->CreerArticle(politique);
    OuvrirSession();
  }
  ~TBaseServicesUTIDeTest() {
    Services->Vider();
    Accesseur->Session = nullptr;
  }
  TBaseServicesUTIDeTest(const TBaseServicesUTIDeTest&) = delete;
  TBaseServicesUTIDeTest& operator=(const TBaseServicesUTIDeTest&) = delete;

  void OuvrirSession(const TDroitsBaseServicesUTIDeTest& ADroits = {}) {
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
    if (ADroits.AdministrationUtilisateurs)
      session->AjouterExtension(IDroitAdministrationUtilisateurs::IID, Creer<TDroitAdministrationUtilisateurs>());
    session->AjouterExtension(IDroitGestionSecuriteUTI::IID, Creer<TDroitGestionSecuriteUTIApplication>());
    session->AjouterExtension(IDroitGestionServeur::IID, Creer<TDroitGestionServeurApplication>());
    if (ADroits.BEE) session->AjouterExtension(IDroitBEE::IID, Creer<TDroitBEE>());
    Accesseur->Session = session;
  }
  // The number of records of every table, in table order: what
  // "unchanged" compares.
  std::vector<int32_t> Compte() const {
    std::vector<int32_t> compte;
    for (int32_t i = 0; i < Base->GetNbTables(); ++i) compte.push_back(Base->GetTableParIndex(i)->GetNbArticles());
    return compte;
  }

  IPtr<TAccesseurSessionDeTest> Accesseur = Creer<TAccesseurSessionDeTest>();
  IPtr<TInstanciateurBaseUTIAccesseurDeTest> Instanciateur = Creer<TInstanciateurBaseUTIAccesseurDeTest>(Accesseur, 0);
  IPtr<TNetBase> NetBase;
  TBaseXiUTI* Base = nullptr;
  TListeProxiesServicesInvocables* Services = nullptr;
};

// A family of users "Classes" holding the sub-family "6e A", their GUIDs'
// first words AGUID and AGUID + 1, written straight into the tables.
struct TFamilleUTIDeTest {
  uint32_t Famille = 0;
  uint32_t SousFamille = 0;
};
inline TFamilleUTIDeTest CreerFamilleUTIDeTest(TBaseXiUTI& ABase, uint32_t AGUID) {
  TypeFamilleBU famille;
  famille.GUID.D1 = AGUID;
  famille.Nom = u"Classes";
  famille.GenresFamilles = TypeGenresFamillesBU{GFBU_Utilisateur};
  TFamilleUTIDeTest creee;
  creee.Famille = ABase.GetTable<TXiFamilleBU>()->CreerArticle(famille);
  TypeSousFamilleBU sousFamille;
  sousFamille.GUID.D1 = AGUID + 1;
  sousFamille.Nom = u"6e A";
  sousFamille.NumeroFamille = creee.Famille;
  creee.SousFamille = ABase.GetTable<TXiSousFamilleBU>()->CreerArticle(sousFamille);
  return creee;
}

// The bytes of a user-base file holding what ARemplir writes into the
// tables of ABase (a new base of the file layer, created on a file of a
// temporary folder, then closed).
inline std::vector<uint8_t> OctetsFichierBaseUTI(TNetBaseUTI& ABase, const std::function<void(TBaseXiUTI&)>& ARemplir) {
  const TDossierTemporaireTest dossier;
  const std::filesystem::path chemin = dossier.Chemin() / "Planning.profils";
  auto& fichier = dynamic_cast<TNetFichierParametresUtilisateurs&>(*ABase.GetFichier().Get());
  CreerNetBaseNeuve(ABase, fichier, Utf8VersString(chemin.string()), {}, nullptr, nullptr, false);
  const IPtr<ITransactionBase> transaction = ABase.DemarrerTransaction(false);
  ARemplir(*ABase.GetBaseUTI());
  transaction->Commit();
  const IPtr<IResultat> ecriture = fichier.EcrireBase(nullptr, 0, 0, 0, false);
  if (ecriture && ecriture->EstErreur()) throw Exception(u"base non écrite");
  fichier.FermerFichier();
  ABase.FermerBase();
  return test::OctetsFichier(chemin);
}

}  // namespace ql::test
