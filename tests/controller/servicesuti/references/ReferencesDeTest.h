// Test helper of the reference-table services: a user base on its database
// object (whose interlocutor's registry holds the services, so that they
// find each other), announcing its resynchronisation needs to a recording
// subscriber; the six real services of countries, regions, cities,
// families, sub-families and family relations; a session with or without
// the right to edit users; and a stand-in of the user service whose place
// operations (ModifierTableauPays, ...Region, ...Ville) change the users'
// records for real, then write the call into the bench's journal with the
// transaction that was open, raising afterwards when the call is the one
// named in Voisins.Echec ("Utilisateurs.ModifierTableauPays"), so that the
// caller has to undo the users' changes.
//
//   TBancReferencesDeTest banc;
//   banc.OuvrirSession(true);
//   const uint32_t france = banc.CreerPays(u"France");
//   const uint32_t dupont = banc.CreerUtilisateur(u"Dupont", france);
//   banc.Pays->Supprimer(france);   // dupont's NumeroPays: 0; banc.Voisins.Journal: {"Utilisateurs.ModifierTableauPays([1;], 0, #0) T1"}
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/InstanciateurBaseUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/contrats/I_ServiceUtilisateur.h"
#include "controller/servicesuti/references/ServicePaysBU.h"
#include "controller/servicesuti/references/ServiceRelationFamilleBU.h"
#include "controller/servicesuti/references/ServicesFamilleSousFamilleBU.h"
#include "controller/servicesuti/references/ServicesRegionVilleBU.h"
#include "data/netbase/NetBase.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "controller/servicesuti/utilisateurs/ServiceUtilisateur.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"
#include "tests/controller/servicesuti/groupes/ServicesGroupesDeTest.h"

namespace ql::test {

class TServiceUtilisateurLieuxDeTest
    : public TServiceVoisinGroupesDeTest<IServiceUtilisateur, TServiceUtilisateurEnregistreur> {
 public:
  // AEtat is used for the whole life of the service, so it must outlive it, and its Base must be
  // set before a place operation is called, since Changer reads the user table through it.
  TServiceUtilisateurLieuxDeTest(TListeProxiesServicesInvocables* AListe, TEtatServicesVoisinsGroupes* AEtat)
      : TServiceVoisinGroupesDeTest(AListe, AEtat, "Utilisateurs") {}

  // The result of the recording base is dropped and null is returned, the value array operations
  // give when they have no failure to report. A failure therefore reaches the caller as an
  // exception only.
  [[nodiscard]] IPtr<IResultat> ModifierTableauPays(std::span<const uint32_t> AUtilisateurs, uint32_t ANumero,
                                                    TypeOptionOperationTableau AOption) override {
    // The users are written before the call is recorded, because the recording may raise. In the
    // other order a requested failure would leave the users untouched, and a caller that forgot to
    // undo would still pass.
    Changer(AUtilisateurs, [&](TypeUtilisateur& AUtilisateur) { AUtilisateur.NumeroPays = ANumero; });
    static_cast<void>(TServiceUtilisateurEnregistreur::ModifierTableauPays(AUtilisateurs, ANumero, AOption));
    return nullptr;
  }
  // Same order as for countries: the region is written first, then the call is recorded and may
  // raise.
  [[nodiscard]] IPtr<IResultat> ModifierTableauRegion(std::span<const uint32_t> AUtilisateurs, uint32_t ANumero,
                                                      TypeOptionOperationTableau AOption) override {
    Changer(AUtilisateurs, [&](TypeUtilisateur& AUtilisateur) { AUtilisateur.NumeroRegion = ANumero; });
    static_cast<void>(TServiceUtilisateurEnregistreur::ModifierTableauRegion(AUtilisateurs, ANumero, AOption));
    return nullptr;
  }
  // Same order again, on the city field; the country and region of the users stay as they were.
  [[nodiscard]] IPtr<IResultat> ModifierTableauVille(std::span<const uint32_t> AUtilisateurs, uint32_t ANumero,
                                                     TypeOptionOperationTableau AOption) override {
    Changer(AUtilisateurs, [&](TypeUtilisateur& AUtilisateur) { AUtilisateur.NumeroVille = ANumero; });
    static_cast<void>(TServiceUtilisateurEnregistreur::ModifierTableauVille(AUtilisateurs, ANumero, AOption));
    return nullptr;
  }

 private:
  // Reads each record, lets AChangement alter the local copy and writes the whole record back, so
  // the other fields keep their values. The writes belong to whatever transaction the caller has
  // open, and undoing it undoes them. An empty list does nothing.
  void Changer(std::span<const uint32_t> AUtilisateurs, const std::function<void(TypeUtilisateur&)>& AChangement) {
    TXiUtilisateur& utilisateurs = *Etat.Base->GetTable<TXiUtilisateur>();
    for (const uint32_t numero : AUtilisateurs) {
      TypeUtilisateur utilisateur = utilisateurs.GetArticle(numero);
      AChangement(utilisateur);
      utilisateurs.ModifierArticle(numero, utilisateur);
    }
  }
};

class TBancReferencesDeTest {
 public:
  // AServiceUtilisateurReel: the real user service takes the stand-in's place.
  explicit TBancReferencesDeTest(bool AServiceUtilisateurReel = false)
      : Instanciateur(Creer<TInstanciateurBaseUTIAccesseurDeTest>(Accesseur, 0)) {
    TBaseXi* base = nullptr;
    // Fills both base and NetBase. The cast that follows relies on this instantiator making a user
    // base.
    Instanciateur->InstancierBase(0, base, NetBase);
    NetBase->SetOptions(kOptionNetBaseAnnonceBesoinsSynchro);
    Base = static_cast<TBaseXiUTI*>(base);
    Voisins.Base = Base;
    Invocateur()->AjouterAbonne(Abonne);
    Services = NetBase->GetInterlocuteur()->GetServices();
    Pays = CreerService<TServicePaysBU>(Services, Base, NetBase.Get());
    Regions = CreerService<TServiceRegionBU>(Services, Base, NetBase.Get());
    Villes = CreerService<TServiceVilleBU>(Services, Base, NetBase.Get());
    Familles = CreerService<TServiceFamilleBU>(Services, Base, NetBase.Get());
    SousFamilles = CreerService<TServiceSousFamilleBU>(Services, Base, NetBase.Get());
    Relations = CreerService<TServiceRelationFamilleBU>(Services, Base, NetBase.Get());
    // Exactly one user service joins the list, and it does so after the place services have been
    // built, so these cannot rely on finding it in their constructors.
    if (AServiceUtilisateurReel)
      static_cast<void>(CreerService<TServiceUtilisateur>(Services, Base, NetBase.Get()));
    else
      static_cast<void>(CreerService<TServiceUtilisateurLieuxDeTest>(Services, &Voisins));
  }
  ~TBancReferencesDeTest() {
    Invocateur()->RetirerAbonne(Abonne);
    Services->Vider();
    Accesseur->Session = nullptr;
  }
  TBancReferencesDeTest(const TBancReferencesDeTest&) = delete;
  TBancReferencesDeTest& operator=(const TBancReferencesDeTest&) = delete;

  // The notifier interface selects the invoker, so adding and removing a subscriber reach the same
  // one. Tests use it to put a second subscriber beside Abonne, and must remove that one
  // themselves.
  IPtr<IInvocateurMultipleInterface> Invocateur() const {
    return Base->GetGestionnaireInvocateursMultiples()->GetInvocateur<INotifieurCSBesoinSynchroUTIBaseProduit>();
  }
  // The reference points into the base, so it must not be kept beyond the bench. T has to be one
  // of the tables of the user base.
  template <class T>
  T& Table() const {
    return *Base->GetTable<T>();
  }

  // A session holding the right to edit users when AAdministrationUtilisateurs,
  // and the application's other rights.
  void OuvrirSession(bool AAdministrationUtilisateurs) {
    // Each call builds a new session and puts it in the accessor only once its rights are
    // complete, replacing the one before.
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
    if (AAdministrationUtilisateurs)
      session->AjouterExtension(IDroitAdministrationUtilisateurs::IID, Creer<TDroitAdministrationUtilisateurs>());
    // Granted whatever the argument is, so a session opened with false differs from the other by
    // the user administration right alone.
    session->AjouterExtension(IDroitGestionServeur::IID, Creer<TDroitGestionServeurApplication>());
    session->AjouterExtension(IDroitGestionSecuriteUTI::IID, Creer<TDroitGestionSecuriteUTIApplication>());
    Accesseur->Session = session;
  }

  // Records written straight into the tables.
  uint32_t CreerPays(String ANom) {
    // The nationality is derived from the name because the table refuses duplicates of either:
    // "Gardé" gets "Gardé-nationalité", so several countries with different names fit in one
    // bench. The code is left empty.
    return Table<TXiPaysBU>().CreerArticle(TypePaysBU{0, u"", ANom, ANom + u"-nationalité"});
  }
  uint32_t CreerRegion(String ANom) { return Table<TXiRegionBU>().CreerArticle(TypeRegionBU{0, std::move(ANom)}); }
  uint32_t CreerVille(String ANom) { return Table<TXiVilleBU>().CreerArticle(TypeVilleBU{0, std::move(ANom)}); }
  // A place number of 0 means that the user has no such place, which is also the value a deletion
  // leaves behind.
  uint32_t CreerUtilisateur(String ANom, uint32_t APays = 0, uint32_t ARegion = 0, uint32_t AVille = 0) {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ANom), {FU_UtilisateurBase});
    utilisateur.NumeroPays = APays;
    utilisateur.NumeroRegion = ARegion;
    utilisateur.NumeroVille = AVille;
    return Table<TXiUtilisateur>().CreerArticle(utilisateur);
  }
  uint32_t CreerGroupe(String ANom) {
    TypeGroupeUtilisateurs groupe;
    // Prepares the record before the name is set, so that the preparation cannot overwrite the
    // name.
    Table<TXiGroupeUtilisateurs>().PreparerNouvelArticle(&groupe);
    groupe.Nom = std::move(ANom);
    return Table<TXiGroupeUtilisateurs>().CreerArticle(groupe);
  }
  // The GUID is made here because this path skips the service that would otherwise supply it. By
  // default the family accepts both kinds, so users and groups can be placed in it without further
  // setup.
  uint32_t CreerFamille(String ANom, TypeGenresFamillesBU AGenres = {GFBU_Utilisateur, GFBU_GroupeUtilisateurs}) {
    TypeFamilleBU famille;
    famille.GUID = CreerGUID();
    famille.Nom = std::move(ANom);
    famille.GenresFamilles = AGenres;
    return Table<TXiFamilleBU>().CreerArticle(famille);
  }
  // Takes its own GUID for the same reason; AFamille should be a family that exists, as the table
  // refuses a sub-family of an unknown one.
  uint32_t CreerSousFamille(uint32_t AFamille, String ANom) {
    TypeSousFamilleBU sousFamille;
    sousFamille.GUID = CreerGUID();
    sousFamille.Nom = std::move(ANom);
    sousFamille.NumeroFamille = AFamille;
    return Table<TXiSousFamilleBU>().CreerArticle(sousFamille);
  }
  // The family is read from the sub-family instead of being asked for, so the two numbers in the
  // relation cannot disagree.
  uint32_t Placer(TypeGenreFamilleBU AGenre, uint32_t AElement, uint32_t ASousFamille) {
    return Table<TXiRelationFamilleBU>().CreerArticle(TypeRelationFamilleBU{
        0, AGenre, AElement, Table<TXiSousFamilleBU>().GetNumeroFamille(ASousFamille), ASousFamille});
  }

  // Copy of what Abonne has received since the bench was built. Records written by the helpers add
  // nothing to it, so a test finds only the announcements its service calls caused.
  std::vector<std::string> Annonces() const { return Abonne->Appels; }

  IPtr<TAccesseurSessionDeTest> Accesseur = Creer<TAccesseurSessionDeTest>();
  IPtr<TInstanciateurBaseUTIAccesseurDeTest> Instanciateur;
  IPtr<TNetBase> NetBase;
  TBaseXiUTI* Base = nullptr;
  IPtr<TAbonneBesoinsGroupesDeTest> Abonne = Creer<TAbonneBesoinsGroupesDeTest>();
  TEtatServicesVoisinsGroupes Voisins;
  // Borrowed from the interlocutor of NetBase, so valid only while NetBase lives.
  TListeProxiesServicesInvocables* Services = nullptr;
  IPtr<TServicePaysBU> Pays;
  IPtr<TServiceRegionBU> Regions;
  IPtr<TServiceVilleBU> Villes;
  IPtr<TServiceFamilleBU> Familles;
  IPtr<TServiceSousFamilleBU> SousFamilles;
  IPtr<TServiceRelationFamilleBU> Relations;
};

}  // namespace ql::test
