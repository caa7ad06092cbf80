// The database object of a base of Xi tables, as far as the instantiators
// need it: the base it persists (owned), its kind, its interlocutor, the
// serialization context its customisation gave, its published flag and the
// remote interlocutor of a copy; and the moments at which it calls the
// customisation hooks (IPersonnalisationNetBase):
//   construction      1, 2, 4, 10, 14
//   file opening      3
//   corrective step   5
//   preparation       11
//   after a read      7
//   re-initialisation 13, 8, 6
//   closing           9, 8
// Hooks 6 to 8 are skipped when the NetBase forbids publication. The file
// and its table bodies belong to the storage engine, not to this object.
//
// It also keeps 32 numbered states (bit n = state n) that it propagates to
// its registered tables, owns its data items by name, and announces the
// steps of its life (TypeEvenementNetBase) to subscribers of its event
// dispatcher, where an exception of one subscriber does not stop the others.
//
//   IPtr<TNetBase> netBase = CreerNetBase<TNetBase>(0, std::move(base), false, personnalisation, information);
//   netBase->SetInterlocuteur(interlocuteur);
//   netBase->LireBase();
#pragma once

#include <cstdint>
#include <functional>
#include <typeinfo>
#include <memory>
#include <utility>
#include <vector>

#include "data/BaseXi.h"
#include "data/GestionNotificationsCommandesModifications.h"
#include "data/CustomNetDonnee.h"
#include "data/DictionnaireConvertisseurs.h"
#include "framework/application/Type_Version.h"
#include "framework/base/ChaineRessource.h"
#include "data/I_InfosNetBase.h"
#include "data/I_PersonnalisationNetBase.h"
#include "framework/base/PtrMethode.h"
#include "framework/invocation/I_Interlocuteur.h"
#include "framework/invocation/InvocateurMultiple.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/ContexteSerialisation.h"

namespace ql {

struct IInformationApplication;
struct IGestionSessionsUtilisateurs;
class TNetBase;

QL_RESOURCESTRING(NetBase_RS_RetrogradationSAVImpossible, u"Impossible de rétrograder une base SAV en base Client")

// The steps a database object announces, in their numbering.
QL_ENUMERATION(TypeEvenementNetBase, evt_NomBaseChange, evt_ChargementBaseChange, evt_AvantLectureDonnees,
               evt_FinLectureParametresBase, evt_FinLectureDonnees, evt_FinLectureBase,
               evt_FinLectureParametresUtilisateurs, evt_DebutEnregistrerSous, evt_FinEnregistrerSous,
               evt_DebutEnregistrerParametresUtilisateur, evt_DebutEnregistrer, evt_FinEnregistrer,
               evt_AvantEcritureBase, evt_AvantFermetureBase, evt_ApresFermetureBase, evt_DestructionBase,
               evt_GestionProxiesSurOuvertureBase, evt_ReussiteEcritureBase, evt_EchecEcritureBase,
               evt_ChangementIdentifiantBase, evt_InitialisationParametresUtilisateurs)

// An event of a database object, with the database first.
struct TEvenementNetBase : TPtrMethode<TEvenementNetBase, TNetBase*, TypeEvenementNetBase> {};

// Open options: a detached base (no customisation kept, no interlocutor),
// and keeping the identifier when the data version is upgraded.
inline constexpr uint8_t kOptionOuvertureDetachee = 1u << 0;
inline constexpr uint8_t kOptionOuvertureConserverIdentifiant = 1u << 1;

// The numbered states the database object itself tests (the others are
// only stored and propagated).
inline constexpr int32_t kEtatNetBaseEnvoiPartiel = 5;
inline constexpr int32_t kEtatNetBaseLectureFlux = 7;
inline constexpr int32_t kEtatNetBaseFluxBaseComplete = 8;
inline constexpr int32_t kEtatNetBaseEcritureCopie = 10;
inline constexpr int32_t kEtatNetBaseChargee = 13;
inline constexpr int32_t kEtatNetBaseRejeuSupprime = 16;
inline constexpr int32_t kEtatNetBaseLectureCorrection = 17;
inline constexpr int32_t kEtatNetBaseRechargementCorrection = 18;
inline constexpr int32_t kEtatNetBaseJournalisationAutorisee = 24;

class TNetBase : public TImplemente<TObjetInterfacable, IInfosNetBase, ICommandesNetBase> {
  QL_CLASSE(TNetBase, TObjetInterfacable)

 public:
  // AInterditPublication: the mode in which hooks 6 to 8 are never called.
  // The construction hooks run in CreerNetBase, once the object is whole.
  TNetBase(int32_t AGenre, std::unique_ptr<TBaseXi> ABase, bool AInterditPublication,
           IPtr<IPersonnalisationNetBase> APersonnalisation, IPtr<IInformationApplication> AInformation);
  ~TNetBase() override;

  // ---- What the instantiators read and set
  // The kind given at construction; 0 is the main kind.
  int32_t GetGenre() const { return FGenre; }
  TBaseXi* GetBase() const { return FBase.get(); }
  const IPtr<IInterlocuteur>& GetInterlocuteur() const { return FInterlocuteur; }
  // Also reselects the base's services provider.
  void SetInterlocuteur(IPtr<IInterlocuteur> AInterlocuteur);
  // The base's services provider is the session interlocutor, when one is
  // selected and nothing asks for the base interlocutor, otherwise the base
  // interlocutor; always with the base interlocutor's manager of
  // client-server notification invokers. A detached base selects nothing.
  void SelectionnerInterlocuteurSession(IPtr<IInterlocuteur> AInterlocuteur);
  const IPtr<IInterlocuteur>& GetInterlocuteurSession() const { return FInterlocuteurSession; }
  // Counted requests to use the base interlocutor over the session's.
  void DemanderInterlocuteurBase();
  void RendreInterlocuteurBase();
  int32_t GetDemandesInterlocuteurBase() const { return FDemandesInterlocuteurBase; }
  // The context hook 1 gave.
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() const { return FContexteSerialisation; }
  // Written only by the instantiator's publication.
  bool GetPubliee() const { return FPubliee; }
  void SetPubliee(bool APubliee) { FPubliee = APubliee; }
  // Nil when none; set and cleared by hooks 7 and 8.
  const IPtr<IInterlocuteur>& GetInterlocuteurDistant() const { return FInterlocuteurDistant; }
  void SetInterlocuteurDistant(IPtr<IInterlocuteur> AInterlocuteur) { FInterlocuteurDistant = std::move(AInterlocuteur); }
  bool GetInterditPublication() const { return FInterditPublication; }
  const IPtr<IPersonnalisationNetBase>& GetPersonnalisation() const { return FPersonnalisation; }
  const IPtr<IInformationApplication>& GetInformation() const { return FInformation; }
  const IPtr<ISessionDeTravail>& GetSessionDeTravail() const { return FSessionDeTravail; }
  const std::vector<TypeModeOuvertureFichier>& GetModesOuverture() const { return FModesOuverture; }

  // ---- The engine's steps
  // Hook 3: the modes the file is created or opened in.
  void OuvrirFichier();
  // Hook 5.
  void AppliquerPatchsCorrectifs();
  // Hook 11.
  void PreparerBase();
  // The base's initial articles (every table, creation allowed), each
  // table's ApresLecture, the base opened (state 13, evt_ChargementBaseChange)
  // and told, then hook 7.
  void LireBase();
  // Hook 13, the base emptied, hooks 8 and 6.
  void Reinitialiser();
  // evt_AvantFermetureBase, hooks 9 and 8, the base closed (state 13
  // cleared, evt_ChargementBaseChange), then evt_ApresFermetureBase.
  void Fermer();

  // ---- Numbered states
  // Asks every table, in order, then sets state AEtat; nothing when it is
  // already set. A number outside 0..31 reaches the tables and is not kept.
  // State 5 also switches the file object's partial sending on.
  void InclureEtat(int32_t AEtat);
  // Clears state AEtat, then asks every table, in order, answering the last
  // table's answer (false without table); false and nothing when it is not
  // set. State 5 also switches the file object's partial sending off.
  bool ExclureEtat(int32_t AEtat);
  bool EtatInclus(int32_t AEtat) const { return AEtat >= 0 && AEtat < 32 && (FEtatsNumerotes >> AEtat & 1u) != 0; }
  uint32_t GetEtatsNumerotes() const { return FEtatsNumerotes; }
  // A journal stream (not a whole base) is being read.
  bool LectureFluxJournal() const;
  // Commands are being replayed: in the read phase of a correction, or while
  // a journal stream is read and replay is neither suppressed nor reloading.
  bool RejeuCommandesEnCours() const;

  // ---- Events
  // The subscribers of the database's events; the dispatcher lives as long
  // as the database and announces its destruction last.
  IPtr<IInvocateurMultiple<TEvenementNetBase>> GetEvenements() const { return FEvenements; }
  TGestionnaireInvocateursMultiples& GetGestionnaireEvenements() const { return *FGestionnaireEvenements; }
  void DeclencherEvenement(TypeEvenementNetBase AEvenement);

  // ---- Data items
  // Registers AItem under its name, owned from now on; an item of the same
  // name is replaced. A TNetXi is also appended to the tables.
  void AjouterNetDonnee(TObjetPossede<TCustomNetDonnee> AItem);
  // The item of that name, or none.
  TCustomNetDonnee* ChercherNetDonnee(StringView ANom) const;
  // Forgets (and frees) every table and data item.
  void ViderNetDonnees();
  int32_t GetNombreNetDonnees() const { return static_cast<int32_t>(FDonnees.size()); }
  int32_t GetNombreTables() const { return static_cast<int32_t>(FTables.size()); }

  // ---- Identifier, header flags and open options
  // The base identifier (a GUID as text); empty while the base is written
  // as a copy (state 10).
  String GetIdentifiant() const;
  void SetIdentifiant(String AIdentifiant) { FIdentifiant = std::move(AIdentifiant); }
  // A new GUID becomes the identifier; AAnnoncer raises evt_ChangementIdentifiantBase.
  void NouvelIdentifiant(bool AAnnoncer);
  uint32_t GetDrapeauxEntete() const { return FDrapeauxEntete; }
  void SetDrapeauxEntete(uint32_t ADrapeaux) { FDrapeauxEntete = ADrapeaux; }
  bool GetDrapeauEntete(int32_t ABit) const { return (FDrapeauxEntete >> ABit & 1u) != 0; }
  void SetDrapeauEntete(int32_t ABit, bool AValeur);
  // Before a written file is marked as a support base: one of header flag
  // bits 0 and 1 must be set (Exception NetBase_RS_RetrogradationSAVImpossible).
  void VerifierDrapeauxEntete() const;
  uint8_t GetOptionsOuverture() const { return FOptionsOuverture; }
  void SetOptionsOuverture(uint8_t AOptions) { FOptionsOuverture = AOptions; }

  // ---- Versions
  // The version of the data in memory.
  const TypeVersion& GetVersionDonnees() const { return FVersionDonnees; }
  // The version the file had when it was read, before any conversion.
  const TypeVersion& GetVersionFichierLu() const { return FVersionFichierLu; }
  const TypeVersion& GetVersionDerniereEcriture() const { return FVersionDerniereEcriture; }
  // Sets the data version (ALecture: as read from a file, also the version
  // read and of the last full write). A read version that differs gives
  // the coming load a converter dictionary. A change of the first two parts
  // re-instantiates the data items (none for 0.0, which clears the read and
  // last-write versions), and an upgrade of the principal version gives a
  // new, announced identifier unless the open options keep it.
  virtual void SetVersionDonnees(const TypeVersion& AVersion, bool ALecture);
  // The converters of the load in progress; none outside a converting load.
  TDictionnaireConvertisseurs* GetConvertisseurs() const { return FConvertisseursCourants; }
  void LibererConvertisseurs() {
    FConvertisseurs.reset();
    FConvertisseursCourants = nullptr;
  }

  // ---- Creating data items
  // What the factory of a data item is given.
  struct TCreationNetDonnee {
    TNetBase* NetBase;
    TBaseXi* BaseXi;
    // None when the base has no table of that class.
    TXiClientServeur_* Table;
    ISessionDeTravail* Session;
    const std::vector<uint32_t>& Version;
  };
  using TFabriqueNetDonnee = std::function<TObjetPossede<TCustomNetDonnee>(const TCreationNetDonnee&)>;
  // With a factory and a data version at least AVersion, the item the
  // factory makes for the table of class AClasseTable, registered (a table
  // body follows the converters of the load); otherwise none, and that
  // table, when the base has it, gives its Idents through a placeholder
  // persistence so that it works without being stored.
  virtual TCustomNetDonnee* CreerNetDonnee(const TFabriqueNetDonnee& AFabrique, const std::type_info& AClasseTable,
                                           const std::vector<uint32_t>& AVersion);

  // ---- Operations a concrete base overrides
  // The base is loaded and usable.
  virtual bool EstChargee() { return EtatInclus(kEtatNetBaseChargee); }
  // Journalling is off for a base whose kind is not 0 unless state 24 allows it.
  virtual bool JournalisationSuspendue() {
    return FGenre != 0 && !EtatInclus(kEtatNetBaseJournalisationAutorisee);
  }
  virtual bool AUneTransactionEnCours() { return false; }
  // False when a flush is already reserved; otherwise reserves it.
  virtual bool ReserverFlush();
  // Releases the flush reservation.
  virtual void LibererFlush() { FFlushReserve = false; }
  // No base of the system handles per-user parameters.
  virtual bool GereParametresUtilisateurs() { return false; }
  // A file older in its first two version parts may not hold journalled commands.
  virtual bool AccepteCommandesSurConversion() { return false; }
  // Creates the data items of the data version: CreerNetDonnees here.
  virtual void InstancierNetDonnees() { CreerNetDonnees(); }
  // A concrete base creates and registers its data items here.
  virtual void CreerNetDonnees() {}
  // The files of the base beyond its own file: none here.
  virtual std::vector<String> ListerFichiers() { return {}; }
  // Announces the start of the user parameters' write.
  virtual void EcrireParametresUtilisateurs() { DeclencherEvenement(evt_DebutEnregistrerParametresUtilisateur); }

  // ---- IInfosNetBase
  TSetOf<TypeEtatInfosNetBase> GetEtats() override { return FEtats; }
  void SetEtats(const TSetOf<TypeEtatInfosNetBase>& AEtats) override { FEtats = AEtats; }
  TSetOf<TypeOptionCreationNetBase> GetOptionsCreation() override { return {}; }

  // ---- ICommandesNetBase
  // Made at construction when the customisation gives a formatter class
  // list; none otherwise.
  TLectureEcritureCommandesModifications* GetLectureEcritureCommandes() override {
    return FLectureEcritureCommandes.get();
  }
  TBaseXi* GetBaseXi() override { return FBase.get(); }
  // The identifier of its interlocutor; false without one.
  bool TryGetIdProxies(TGUID& AIdProxies) override;

 private:
  template <class T, class... TArguments>
  friend IPtr<T> CreerNetBase(TArguments&&... AArguments);

  // Hooks 1, 2, 4, 10 and 14.
  void Construire();
  void ReselectionnerInterlocuteur();

  // First member: freed last, after the destruction was announced.
  std::unique_ptr<TGestionnaireInvocateursMultiples> FGestionnaireEvenements;
  IPtr<IInvocateurMultiple<TEvenementNetBase>> FEvenements;
  int32_t FGenre;
  std::unique_ptr<TBaseXi> FBase;
  bool FInterditPublication;
  IPtr<IPersonnalisationNetBase> FPersonnalisation;
  IPtr<IInformationApplication> FInformation;
  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IInterlocuteur> FInterlocuteurSession;
  int32_t FDemandesInterlocuteurBase = 0;
  IPtr<IContexteSerialisation> FContexteSerialisation;
  bool FPubliee = false;
  IPtr<IInterlocuteur> FInterlocuteurDistant;
  IPtr<IInterface> FFichier;
  IPtr<ISessionDeTravail> FSessionDeTravail;
  IPtr<IListeNetFormatterClass> FListeNetFormatterClass;
  IPtr<IInterface> FObjetFichier;
  IPtr<IInterface> FObjetInstalle;
  std::vector<TypeModeOuvertureFichier> FModesOuverture;
  TSetOf<TypeEtatInfosNetBase> FEtats;
  std::unique_ptr<TLectureEcritureCommandesModifications> FLectureEcritureCommandes;
  uint32_t FEtatsNumerotes = 0;
  uint8_t FOptionsOuverture = 0;
  uint32_t FDrapeauxEntete = 0;
  String FIdentifiant;
  TypeVersion FVersionDonnees;
  TypeVersion FVersionFichierLu;
  TypeVersion FVersionDerniereEcriture;
  std::unique_ptr<TDictionnaireConvertisseurs> FConvertisseurs;
  // What the table bodies follow: FConvertisseurs while it exists.
  TDictionnaireConvertisseurs* FConvertisseursCourants = nullptr;
  bool FFlushReserve = false;
  // After the base: the items refer to its tables. The tables are the items
  // that are TNetXi, in registration order.
  std::vector<TObjetPossede<TCustomNetDonnee>> FDonnees;
  std::vector<TCustomNetDonnee*> FTables;
};

// Creates a NetBase of class T and runs its construction hooks.
template <class T, class... TArguments>
IPtr<T> CreerNetBase(TArguments&&... AArguments) {
  static_assert(std::is_base_of_v<TNetBase, T>, "a database object derives from TNetBase");
  IPtr<T> netBase = Creer<T>(std::forward<TArguments>(AArguments)...);
  static_cast<TNetBase&>(*netBase).Construire();
  return netBase;
}

// The serialization context of a NetBase and of its commands: the session
// manager under "GestionSessionsUtilisateurs" when one is given (for the
// session annex data), and the NetBase.
class TContexteSerialisationNetBase : public TContexteSerialisation {
  QL_CLASSE(TContexteSerialisationNetBase, TContexteSerialisation)

 public:
  // ANetBase is not held (it holds its context).
  TContexteSerialisationNetBase(const IPtr<IGestionSessionsUtilisateurs>& AGestionSessions, TNetBase* ANetBase);

  TNetBase* GetNetBase() const { return FNetBase; }

 private:
  TNetBase* FNetBase;
};

// The engine's work session over a base.
class TNetSessionDeTravail : public TImplemente<TObjetInterfacable, ISessionDeTravail> {
  QL_CLASSE(TNetSessionDeTravail, TObjetInterfacable)

 public:
  // None of the pointers is held: the NetBase owns the base and the session.
  TNetSessionDeTravail(TBaseXi* ABase, TGestionnaireInvocateursMultiples* AGestionnaireInvocateurs,
                       IInterface* ANotification, int32_t AValeur)
      : TImplemente(true),
        FBase(ABase),
        FGestionnaireInvocateurs(AGestionnaireInvocateurs),
        FNotification(ANotification),
        FValeur(AValeur) {}

  TBaseXi* GetBase() const { return FBase; }
  TGestionnaireInvocateursMultiples* GetGestionnaireInvocateurs() const { return FGestionnaireInvocateurs; }
  IInterface* GetNotification() const { return FNotification; }
  int32_t GetValeur() const { return FValeur; }

  // ---- ISessionDeTravail
  void MarquerEnregistre() override;
  void MarquerModifie() override;
  bool EstModifie() override { return FModifie; }

 protected:
  // True unless the base's transactional database suspends its journalling
  // now; true without one.
  virtual bool ModificationPossible();

 private:
  void AnnoncerChangement();

  bool FModifie = false;
  TBaseXi* FBase;
  TGestionnaireInvocateursMultiples* FGestionnaireInvocateurs;
  IInterface* FNotification;
  int32_t FValeur;
};

}  // namespace ql
