// Test helper: the user base (TBaseXiUTI) with its tables at hand, small
// builders of their records, and an instantiator of user bases that are
// never published.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/InstanciateurBaseUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

struct TBaseUtilisateursDeTest {
  explicit TBaseUtilisateursDeTest(uint8_t AOptionsGroupes = 0)
      : Base(CreerBaseXi<TBaseXiUTI>(0, nullptr, nullptr, 0, AOptionsGroupes)),
        Familles(Base->GetTable<TXiFamilleBU>()),
        Groupes(Base->GetTable<TXiGroupeUtilisateurs>()),
        ModelesServeursDonnees(Base->GetTable<TXiModeleServeurDonnees>()),
        Pays(Base->GetTable<TXiPaysBU>()),
        Regions(Base->GetTable<TXiRegionBU>()),
        SousFamilles(Base->GetTable<TXiSousFamilleBU>()),
        Villes(Base->GetTable<TXiVilleBU>()),
        Utilisateurs(Base->GetTable<TXiUtilisateur>()),
        Modeles(Base->GetTable<TXiModeleAffectationUtilisateur>()),
        Relations(Base->GetTable<TXiRelationFamilleBU>()),
        Requetes(Base->GetRequetesVisuFamilleBU()) {}

  uint32_t CreerFamille(String ANom, TypeGenresFamillesBU AGenres, uint32_t AGUID) {
    TypeFamilleBU famille;
    famille.GUID.D1 = AGUID;
    famille.Nom = std::move(ANom);
    famille.GenresFamilles = AGenres;
    return Familles->CreerArticle(famille);
  }
  uint32_t CreerSousFamille(uint32_t AFamille, String ANom, uint32_t AGUID) {
    TypeSousFamilleBU sousFamille;
    sousFamille.GUID.D1 = AGUID;
    sousFamille.Nom = std::move(ANom);
    sousFamille.NumeroFamille = AFamille;
    return SousFamilles->CreerArticle(sousFamille);
  }
  // A new profile (the table's defaults) with that name, kind and origin.
  uint32_t CreerGroupe(String ANom, TypeGenreAutorisation AAutorisation = GA_Modif,
                       TypeOrigineCreationGroupeUtilisateur AOrigine = OCGU_Utilisateur) {
    TypeGroupeUtilisateurs groupe;
    Groupes->PreparerNouvelArticle(&groupe);
    groupe.Nom = std::move(ANom);
    groupe.Autorisations = AAutorisation;
    groupe.OrigineCreation = AOrigine;
    return Groupes->CreerArticle(groupe);
  }
  // A user of that name, whose login is the name too, with those functions.
  uint32_t CreerUtilisateur(String ANom, TypeFonctionsUtilisateur AFonctions = {}) {
    return Utilisateurs->CreerArticle(UtilisateurNomme(std::move(ANom), AFonctions));
  }
  // A data server or a secondary server record, the other fields empty.
  static TypeServeurDonnees ServeurDonnees(String AGUID, String ANomSysteme, TypeEtatServeur AEtat = ES_Arrete) {
    TypeServeurDonnees serveur;
    serveur.GUID = std::move(AGUID);
    serveur.NomSysteme = std::move(ANomSysteme);
    serveur.Etat = AEtat;
    return serveur;
  }
  static TypeServeurSecondaire ServeurSecondaire(String AGUID, String ANomPublie, TypeGenreServeurSecondaire AGenre,
                                                 uint32_t AServeurDonnees, TypeEtatServeur AEtat = ES_Arrete) {
    TypeServeurSecondaire serveur;
    serveur.GUID = std::move(AGUID);
    serveur.NomPublie = std::move(ANomPublie);
    serveur.Genre = AGenre;
    serveur.NumeroServeurDonnees = AServeurDonnees;
    serveur.Etat = AEtat;
    return serveur;
  }
  static TypeUtilisateur UtilisateurNomme(String ANom, TypeFonctionsUtilisateur AFonctions = {}) {
    TypeUtilisateur utilisateur;
    utilisateur.SecretAuthentification.Login = TypeLoginOffusque(ANom);
    utilisateur.Nom = std::move(ANom);
    utilisateur.FonctionsUtilisateur = AFonctions;
    return utilisateur;
  }
  uint32_t CreerModeleServeurDonnees(String ANom) {
    return ModelesServeursDonnees->CreerArticle(TypeModeleServeurDonnees{0, std::move(ANom)});
  }
  uint32_t Affecter(uint32_t AModele, uint32_t AGroupe, uint32_t AUtilisateur) {
    return Modeles->CreerArticle(TypeModeleAffectationUtilisateur{0, AModele, AGroupe, AUtilisateur, false});
  }
  uint32_t Placer(TypeGenreFamilleBU AGenre, uint32_t AElement, uint32_t AFamille, uint32_t ASousFamille) {
    return Relations->CreerArticle(TypeRelationFamilleBU{0, AGenre, AElement, AFamille, ASousFamille});
  }

  std::unique_ptr<TBaseXiUTI> Base;
  TXiFamilleBU* Familles;
  TXiGroupeUtilisateurs* Groupes;
  TXiModeleServeurDonnees* ModelesServeursDonnees;
  TXiPaysBU* Pays;
  TXiRegionBU* Regions;
  TXiSousFamilleBU* SousFamilles;
  TXiVilleBU* Villes;
  TXiUtilisateur* Utilisateurs;
  TXiModeleAffectationUtilisateur* Modeles;
  TXiRelationFamilleBU* Relations;
  TRequetesVisuFamilleBU& Requetes;
};

// Creates a TBaseXiUTI (with the session manager's accessor, the events
// notifier and the option bytes 2 and AOptions2) and its TNetBaseUTI in the
// mode that forbids publication.
class TInstanciateurBaseUTIDeTest : public TInstanciateurBaseUTI {
 public:
  TInstanciateurBaseUTIDeTest(IPtr<IGestionSessionsUtilisateurs> AGestionSessions,
                              IPtr<INotifieurEventImpactantSession> ANotifieurEvents, uint8_t AOptions2 = 2)
      : TInstanciateurBaseUTI(nullptr, nullptr, std::move(AGestionSessions), std::move(ANotifieurEvents), nullptr, 2),
        FOptions2(AOptions2) {}
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    IPtr<IAccesseurLectureSessionCourante> accesseur;
    if (GetGestionSessions()) accesseur = GetGestionSessions()->GetAccesseurSessionCourante();
    ANetBase = CreerNetBase<TNetBaseUTI>(
        AGenre, CreerBaseXi<TBaseXiUTI>(AGenre, accesseur, GetNotifieurEvents(), GetOptions(), FOptions2), true,
        IPtr<IPersonnalisationNetBase>(this), nullptr);
    ABase = ANetBase->GetBase();
  }
  IPtr<IInterlocuteur> GetInterlocuteurPublication() override { return nullptr; }

 private:
  uint8_t FOptions2;
};

// The session a base reads for the current call: the one the test sets.
class TAccesseurSessionDeTest : public TImplemente<TObjetInterfacable, IAccesseurLectureSessionCourante> {
  QL_CLASSE(TAccesseurSessionDeTest, TObjetInterfacable)

 public:
  TAccesseurSessionDeTest() : TImplemente(true) {}
  void GetSessionCourante(IPtr<ISessionUtilisateur>& ASession) override { ASession = Session; }
  IPtr<ISessionUtilisateur> Session;
};

// Creates a TBaseXiUTI reading the session of AAccesseur, with the option
// bytes 2 and AOptions2, and its TNetBaseUTI in the mode that forbids
// publication: the base a service's unit tests run it on.
class TInstanciateurBaseUTIAccesseurDeTest : public TInstanciateurBaseUTI {
 public:
  explicit TInstanciateurBaseUTIAccesseurDeTest(IPtr<IAccesseurLectureSessionCourante> AAccesseur,
                                                uint8_t AOptions2 = 2)
      : TInstanciateurBaseUTI(nullptr, nullptr, nullptr, nullptr, nullptr, 2),
        FAccesseur(std::move(AAccesseur)),
        FOptions2(AOptions2) {}
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    ANetBase = CreerNetBase<TNetBaseUTI>(AGenre, CreerBaseXi<TBaseXiUTI>(AGenre, FAccesseur, nullptr, 2, FOptions2),
                                         true, IPtr<IPersonnalisationNetBase>(this), nullptr);
    ABase = ANetBase->GetBase();
  }
  IPtr<IInterlocuteur> GetInterlocuteurPublication() override { return nullptr; }

 private:
  IPtr<IAccesseurLectureSessionCourante> FAccesseur;
  uint8_t FOptions2;
};

// The user-base manager as the composition root registers it, over a base of
// the test.
class TGestionBaseUtilisateursDeTest : public TImplemente<TObjetInterfacable, IGestionBaseUtilisateurs> {
  QL_CLASSE(TGestionBaseUtilisateursDeTest, TObjetInterfacable)

 public:
  explicit TGestionBaseUtilisateursDeTest(TBaseXiUTI* ABase) : TImplemente(true), FBase(ABase) {}
  IPtr<IInformationApplication> GetInfoApplication() override { return nullptr; }
  IPtr<IInstanciateurBase> GetInstanciateurBase() override { return nullptr; }
  TBaseXiUTI* GetBase() override { return FBase; }
  bool GetNouvelleBase() override { return false; }
  bool BaseAnnexeInstanciee() override { return false; }
  bool GetOptionCreation() override { return false; }
  // Replaces the base (nil: none open).
  void SetBase(TBaseXiUTI* ABase) { FBase = ABase; }

 private:
  TBaseXiUTI* FBase;
};

}  // namespace ql
