// Test helper of the server-state and loading services: a real user base
// (read through the session the test sets) with the two state services and
// the loading service created on it, a recording subscriber of the base's
// state notifications, a data server and one of its secondary servers, an
// administrator and a plain user of that data server, and sessions of
// distinct interlocutors.
//
//   TBancEtatServeurs banc;
//   banc.Entrer(banc.Session(kInterlocuteurA, banc.Administrateur));
//   banc.EtatDonnees()->ServeurDonneesLance(banc.Donnees, u"poste", {});
//   banc.Abonne->Appels;  // {"SurModificationEtatServeurDonnees(1, #1, [...])", "SurChangementEtatServeursUTI()"}
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/I_NotifieurCSModificationDonneesRAMUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/serveurs/I_NotifieurCSChangementEtatServeursUTI.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/logins/QuiUTI.h"
#include "controller/servicesuti/serveurs/ServiceEtatServeurDonnees.h"
#include "controller/servicesuti/serveurs/ServiceEtatServeurSecondaire.h"
#include "controller/servicesuti/serveurs/ServiceLicenceServeur.h"
#include "data/netbase/NetBase.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/serveurs/ServicesServeursDeTest.h"

namespace ql::test {

inline constexpr TGUID kInterlocuteurA = QL_GUID("{AAAAAAAA-0000-0000-0000-00000000000A}");
inline constexpr TGUID kInterlocuteurB = QL_GUID("{BBBBBBBB-0000-0000-0000-00000000000B}");

class TBancEtatServeurs {
 public:
  static constexpr const char16_t* kGuidDonnees = u"{D0D0D0D0-1111-2222-3333-444455556666}";
  static constexpr const char16_t* kGuidSecondaire = u"{5EC05EC0-1111-2222-3333-444455556666}";

  TBancEtatServeurs() : Instanciateur(Creer<TInstanciateurBaseUTIAccesseurDeTest>(Accesseur)) {
    TBaseXi* base = nullptr;
    Instanciateur->InstancierBase(0, base, NetBase);
    Base = static_cast<TBaseXiUTI*>(base);
    Gestion = Creer<TGestionBaseUtilisateursDeTest>(Base);
    Services = NetBase->GetInterlocuteur()->GetServices();
    static_cast<void>(CreerService<TServiceEtatServeurDonnees>(Services, Base, NetBase.Get()));
    static_cast<void>(CreerService<TServiceEtatServeurSecondaire>(Services, Base, NetBase.Get()));
    static_cast<void>(CreerService<TServiceLicenceServeur>(Services, Base, NetBase.Get()));
    Notifications().GetInvocateur<INotifieurCSModificationDonneesRAMUTI>()->AjouterAbonne(IPtr<IInterface>(Abonne));
    Notifications().GetInvocateur<INotifieurCSChangementEtatServeursUTI>()->AjouterAbonne(IPtr<IInterface>(Abonne));

    Donnees = Base->GetTable<TXiServeurDonnees>()->CreerArticle(
        TBaseUtilisateursDeTest::ServeurDonnees(kGuidDonnees, u"Planning"));
    Secondaire = Base->GetTable<TXiServeurSecondaire>()->CreerArticle(
        TBaseUtilisateursDeTest::ServeurSecondaire(kGuidSecondaire, u"Web", GSS_ServeurHttp, Donnees));
    Administrateur = CreerUtilisateur(u"Admin", GA_Admin);
    Simple = CreerUtilisateur(u"Simple", GA_Modif);
  }
  ~TBancEtatServeurs() {
    Notifications().GetInvocateur<INotifieurCSModificationDonneesRAMUTI>()->RetirerAbonne(IPtr<IInterface>(Abonne));
    Notifications().GetInvocateur<INotifieurCSChangementEtatServeursUTI>()->RetirerAbonne(IPtr<IInterface>(Abonne));
    Services->Vider();
    Accesseur->Session = nullptr;
  }
  TBancEtatServeurs(const TBancEtatServeurs&) = delete;
  TBancEtatServeurs& operator=(const TBancEtatServeurs&) = delete;

  TGestionnaireInvocateursMultiplesCS& Notifications() const { return *Base->GetGestionnaireInvocateursMultiples(); }

  // A session of the interlocutor AInterlocuteur whose acting party is the
  // user AUtilisateur (0: no user of the base), holding ADroit as its right
  // over the servers (nil: none).
  IPtr<TSessionUtilisateur> Session(const TGUID& AInterlocuteur, uint32_t AUtilisateur,
                                    IPtr<IDroitGestionServeur> ADroit = Creer<TDroitGestionServeurApplication>()) {
    TCreationSessionUtilisateur creation;
    creation.IdInterlocuteur = AInterlocuteur;
    if (AUtilisateur != 0)
      creation.Qui = std::make_unique<TQuiUTI>(
          Gestion, static_cast<int32_t>(Base->GetTable<TXiUtilisateur>()->GetArticle(AUtilisateur).Ident));
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
    if (ADroit) session->AjouterExtension(IDroitGestionServeur::IID, ADroit);
    return session;
  }
  // The calls that follow run in ASession.
  void Entrer(IPtr<ISessionUtilisateur> ASession) { Accesseur->Session = std::move(ASession); }

  IPtr<IServiceEtatServeurDonnees> EtatDonnees() const {
    return GetServiceBaseUTI<IServiceEtatServeurDonnees>(*Base);
  }
  IPtr<IServiceEtatServeurSecondaire> EtatSecondaire() const {
    return GetServiceBaseUTI<IServiceEtatServeurSecondaire>(*Base);
  }
  IPtr<IServiceLicenceServeur> Licence() const { return GetServiceBaseUTI<IServiceLicenceServeur>(*Base); }

  TypeServeurDonnees ServeurDonnees() const { return Base->GetTable<TXiServeurDonnees>()->GetArticle(Donnees); }
  TypeServeurSecondaire ServeurSecondaire() const {
    return Base->GetTable<TXiServeurSecondaire>()->GetArticle(Secondaire);
  }
  // Sets the records' state straight into the tables, nothing told.
  void PoserEtatDonnees(TypeEtatServeur AEtat, const TGUID& AUtilisePar, uint16_t APort = 0) {
    TypeServeurDonnees serveur = ServeurDonnees();
    serveur.Etat = AEtat;
    serveur.UtilisePar = AUtilisePar;
    serveur.ParametresPublication.PortTcpEcoute = APort;
    Base->GetTable<TXiServeurDonnees>()->ModifierArticle(Donnees, serveur);
  }
  void PoserEtatSecondaire(TypeEtatServeur AEtat, const TGUID& AUtilisePar) {
    TypeServeurSecondaire serveur = ServeurSecondaire();
    serveur.Etat = AEtat;
    serveur.UtilisePar = AUtilisePar;
    Base->GetTable<TXiServeurSecondaire>()->ModifierArticle(Secondaire, serveur);
  }

  IPtr<TAccesseurSessionDeTest> Accesseur = Creer<TAccesseurSessionDeTest>();
  IPtr<TInstanciateurBaseUTIAccesseurDeTest> Instanciateur;
  IPtr<TNetBase> NetBase;
  TBaseXiUTI* Base = nullptr;
  IPtr<TGestionBaseUtilisateursDeTest> Gestion;
  TListeProxiesServicesInvocables* Services = nullptr;
  IPtr<TAbonneEtatServeursDeTest> Abonne = Creer<TAbonneEtatServeursDeTest>();
  uint32_t Donnees = 0;
  uint32_t Secondaire = 0;
  // Its profile on the data server is an administrators' one.
  uint32_t Administrateur = 0;
  // Its profile there lets it change the planning only.
  uint32_t Simple = 0;

 private:
  uint32_t CreerUtilisateur(String ANom, TypeGenreAutorisation AAutorisation) {
    const uint32_t utilisateur = Base->GetTable<TXiUtilisateur>()->CreerArticle(
        TBaseUtilisateursDeTest::UtilisateurNomme(ANom, {FU_UtilisateurBase, FU_AdminBasePotentiel}));
    TXiGroupeUtilisateurs& groupes = *Base->GetTable<TXiGroupeUtilisateurs>();
    TypeGroupeUtilisateurs groupe;
    groupes.PreparerNouvelArticle(&groupe);
    groupe.Nom = u"Profil " + ANom;
    groupe.Autorisations = AAutorisation;
    const uint32_t numeroGroupe = groupes.CreerArticle(groupe);
    Base->GetTable<TXiAffectationUtilisateur>()->CreerArticle(
        TypeAffectationUtilisateur{0, Donnees, numeroGroupe, utilisateur, false});
    return utilisateur;
  }
};

}  // namespace ql::test
