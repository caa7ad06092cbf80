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
//   opening           13, 8, 6 (not 8 and 6 in state 9)
//   closing           9, 8
// Hooks 6 to 8 are skipped when the NetBase forbids publication. The file
// and its table bodies belong to the storage engine, not to this object.
//
// It also keeps 32 numbered states (bit n = state n) that it propagates to
// its registered tables, owns its data items by name, and announces the
// steps of its life (TypeEvenementNetBase) to subscribers of its event
// dispatcher, where an exception of one subscriber does not stop the others.
// Its table bodies and file see it through IInfosNetBase, the owners of its
// command writer through IControleBase, and the commands read in its
// serialization context find its data items through IListeNetDonnees.
//
//   IPtr<TNetBase> netBase = CreerNetBase<TNetBase>(0, std::move(base), false, personnalisation, information);
//   netBase->SetInterlocuteur(interlocuteur);
//   netBase->LireBase();
//
// Its destruction raises evt_DestructionBase: a subscriber (in a test too)
// is declared before the base, so that it is still there to be told. A
// publisher's base events are held back for a scope with
// TEvenementsBaseInhibes (framework/systeme/Publisher.h).
#pragma once

#include <cstdint>
#include <functional>
#include <typeinfo>
#include <memory>
#include <utility>
#include <vector>

#include "data/bases/BaseXi.h"
#include "data/netbase/GestionNotificationsCommandesModifications.h"
#include "data/netdonnees/CustomNetDonnee.h"
#include "data/netbase/DictionnaireConvertisseurs.h"
#include "data/netdonnees/FiltreCiblesCommandesModification.h"
#include "framework/application/Type_Version.h"
#include "framework/base/ChaineRessource.h"
#include "data/netbase/ControleBase.h"
#include "data/netdonnees/I_InfosNetBase.h"
#include "data/netbase/I_PersonnalisationNetBase.h"
#include "data/sessions/GestionnaireFluxPersonnalisationsUtilisateur.h"
#include "framework/base/PtrMethode.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/ContexteSerialisation.h"

namespace ql {

struct IInformationApplication;
struct IGestionSessionsUtilisateurs;
struct INetTranslateurNomNetDonnee;
struct IProgression;
class TNetBase;
class TVerificateurBase;

QL_RESOURCESTRING(NetBase_RS_ErreurEcritureFlush, u"Erreur écriture fichier : Flush")
QL_RESOURCESTRING(NetBase_RS_VersionSuperieure,
                  u"La base que vous souhaitez ouvrir a été enregistrée avec une version supérieure")
QL_RESOURCESTRING(NetBase_RS_RetrogradationSAVImpossible, u"Impossible de rétrograder une base SAV en base Client")
QL_RESOURCESTRING(NetBase_RS_EchecVerifierValiditeFichiersOuverts, u"Echec VerifierValiditeFichiersOuverts")
QL_RESOURCESTRING(NetBase_RS_ClonageImpossible_S, u"Erreur interne : la classe %s ne crée pas ses clones.")

// The steps a database object announces, in their numbering.
QL_ENUMERATION(TypeEvenementNetBase, evt_NomBaseChange, evt_ChargementBaseChange, evt_AvantLectureDonnees,
               evt_FinLectureParametresBase, evt_FinLectureDonnees, evt_FinLectureBase,
               evt_FinLectureParametresUtilisateurs, evt_DebutEnregistrerSous, evt_FinEnregistrerSous,
               evt_DebutEnregistrerParametresUtilisateur, evt_DebutEnregistrer, evt_FinEnregistrer,
               evt_AvantEcritureBase, evt_AvantFermetureBase, evt_ApresFermetureBase, evt_DestructionBase,
               evt_GestionProxiesSurOuvertureBase, evt_ReussiteEcritureBase, evt_EchecEcritureBase,
               evt_ChangementIdentifiantBase, evt_InitialisationParametresUtilisateurs)

// Bit of a database object's option set (GetOptions): after the outermost
// commit of a change to the parts of a user base that the product's data
// servers copy, the data servers are told to resynchronise.
inline constexpr uint32_t kOptionNetBaseAnnonceBesoinsSynchro = 0x2000;

// An event of a database object, with the database first.
struct TEvenementNetBase : TPtrMethode<TEvenementNetBase, TNetBase*, TypeEvenementNetBase> {};

class TNetBase
    : public TImplemente<TObjetInterfacable, IInfosNetBase, IControleBase, ICommandesNetBase, IListeNetDonnees> {
  QL_CLASSE(TNetBase, TObjetInterfacable)
  // The services of a remote call hold the flush reserved for its length.
  friend class TTransactionBackendServicesNetBase;

 public:
  // AInterditPublication: the mode in which hooks 6 to 8 are never called.
  // The construction hooks run in CreerNetBase, once the object is whole.
  TNetBase(int32_t AGenre, std::unique_ptr<TBaseXi> ABase, bool AInterditPublication,
           IPtr<IPersonnalisationNetBase> APersonnalisation, IPtr<IInformationApplication> AInformation);
  ~TNetBase() override;

  // ---- What the instantiators read and set
  TBaseXi* GetBase() const { return FBase; }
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
  const IPtr<ISessionDeTravail>& GetSessionDeTravail() const { return FSessionDeTravail; }
  // The cipher of the base, taken from its Xi base at construction; none
  // when the Xi base's cipher provider is not one.
  const IPtr<IChiffreurBase>& GetChiffreurBase() const { return FChiffreur; }
  const std::vector<TypeModeOuvertureFichier>& GetModesOuverture() const { return FModesOuverture; }
  // The file object the customisation made for this base; none without one.
  const IPtr<IInterface>& GetFichier() const { return FFichier; }
  // Told of the outcome of each attempt to lock the file when the base is
  // opened or created (an IGestionResultatVerrouillageFichier); none leaves
  // a refused lock to the open's own failure.
  void SetGestionResultatVerrouillage(IPtr<IInterface> AGestion) { FGestionResultatVerrouillage = std::move(AGestion); }
  const IPtr<IInterface>& GetGestionResultatVerrouillage() const { return FGestionResultatVerrouillage; }

  // ---- Command targets: the peers that retrieved the base, the only ones
  // its modification commands reach (sorted, once each, never the empty GUID).
  void AjouterCibleCommandes(const TGUID& AId) { FCiblesCommandes.Ajouter(AId); }
  void RetirerCibleCommandes(const TGUID& AId) { FCiblesCommandes.Retirer(AId); }
  bool EstCibleCommandes(const TGUID& AId) const { return FCiblesCommandes.Contient(AId); }
  const std::vector<TGUID>& GetCiblesCommandes() const { return FCiblesCommandes.Liste(); }
  // The interlocutor subscriber that applies them (it forgets a target whose
  // image disappears); the base outlives its interlocutor's subscribers.
  IPtr<TFiltreCiblesCommandesModification> CreerFiltreCiblesCommandes() {
    return ql::Creer<TFiltreCiblesCommandesModification>(FCiblesCommandes);
  }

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
  // Hook 7 (not when publication is forbidden): once a journal stream was
  // read, and at the end of LireBase.
  void ApresLectureNetBase();
  // Before a base is opened or read: the Xi base emptied, hook 13, the Xi
  // base's ApresVidage with its publisher's events inhibited; then, unless
  // state 9 keeps the interlocutors, hooks 8 and 6 and
  // evt_GestionProxiesSurOuvertureBase. A clone leaves the Xi base it
  // shares alone.
  void PreparerOuverture();
  // evt_AvantFermetureBase, hooks 9 and 8, the base closed (state 13
  // cleared, evt_ChargementBaseChange), then evt_ApresFermetureBase.
  void Fermer();
  // Fermer, then the Xi base emptied (every table, every transactional
  // object): what a failed open or creation leaves holds nothing.
  void FermerBase();

  // ---- Numbered states
  // Asks every table, in order, then sets state AEtat; nothing when it is
  // already set. A number outside 0..31 reaches the tables and is not kept.
  // State 5 also switches the file object's partial sending on.
  void InclureEtat(int32_t AEtat) override;
  // Clears state AEtat, then asks every table, in order, answering the last
  // table's answer (false without table); false and nothing when it is not
  // set. State 5 also switches the file object's partial sending off.
  bool ExclureEtat(int32_t AEtat) override;
  bool EtatInclus(int32_t AEtat) const { return EtatNetBaseDans(FEtatsNumerotes, AEtat); }
  uint32_t GetEtatsNumerotes() override { return FEtatsNumerotes; }
  // A journal stream (not a whole base) is being read.
  bool LectureFluxJournal() const;
  // Commands are being replayed: in the read phase of a correction, or while
  // a journal stream is read and replay is neither suppressed nor reloading.
  bool RejeuCommandesEnCours() override;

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
  // The item of that name, or none; while a name translator is set, the
  // item of the name it translates ANom into, with the version read.
  TCustomNetDonnee* ChercherNetDonnee(StringView ANom) const;
  // The name translator of the formatter reading the base's file, for the
  // time of the read (not held; none clears it).
  void SetTraducteurNomNetDonnee(INetTranslateurNomNetDonnee* ATraducteur) { FTraducteurNoms = ATraducteur; }
  INetTranslateurNomNetDonnee* GetTraducteurNomNetDonnee() const { return FTraducteurNoms; }
  // Lets every table (the items that are TNetXi), in registration order,
  // prepare an empty content for a new base.
  void PreparerTablesVides();
  // Every table, from now on (AConserver) or no longer, keeps the bytes of
  // its articles between full writes (TNetXi::ConserverEnregistrementsEcrits).
  void ConserverEnregistrementsEcrits(bool AConserver);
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
  bool GetDrapeauEntete0() override { return GetDrapeauEntete(0); }
  bool GetDrapeauEntete1() override { return GetDrapeauEntete(1); }
  void SetDrapeauEntete0(bool AValeur) override { SetDrapeauEntete(0, AValeur); }
  void SetDrapeauEntete1(bool AValeur) override { SetDrapeauEntete(1, AValeur); }
  // The second of the further header bytes, kept as the header gave it.
  uint8_t GetOctetEntete2() override { return FOctetEntete2; }
  void SetOctetEntete2(uint8_t AOctet) { FOctetEntete2 = AOctet; }
  // The header format byte: the product code of the formatter class that
  // read the file, or of the writer class for a new base.
  uint8_t GetOctetFormatEntete() const { return FOctetFormatEntete; }
  void SetOctetFormatEntete(uint8_t AOctet) { FOctetFormatEntete = AOctet; }
  // Before a written file is marked as a support base: one of header flag
  // bits 0 and 1 must be set (Exception NetBase_RS_RetrogradationSAVImpossible).
  void VerifierDrapeauxEntete() const;
  uint8_t GetOptionsOuverture() override { return FOptionsOuverture; }
  void SetOptionsOuverture(uint8_t AOptions) { FOptionsOuverture = AOptions; }
  // The database object's 32-bit option set, empty at creation; its owner
  // sets it (kOptionNetBase...).
  uint32_t GetOptions() const { return FOptions; }
  void SetOptions(uint32_t AOptions) { FOptions = AOptions; }
  bool OptionActive(uint32_t AOption) const { return (FOptions & AOption) == AOption; }

  // ---- Versions
  // The version of the data in memory.
  const TypeVersion& GetVersionDonnees() override { return FVersionDonnees; }
  // The version the file had when it was read, before any conversion.
  const TypeVersion& GetVersionFichierLu() override { return FVersionFichierLu; }
  // The program's current version from the application context (empty
  // without one); each concrete base answers its own current data version.
  TypeVersion GetVersionCourante() override;
  const TypeVersion& GetVersionDerniereEcriture() const { return FVersionDerniereEcriture; }
  // A full write of the own file records the data version here.
  void SetVersionDerniereEcriture(const TypeVersion& AVersion) { FVersionDerniereEcriture = AVersion; }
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
    // The cipher of the base; may be none.
    IChiffreurBase* Chiffreur;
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
  // Records whether a command writer is given (the control side keeps the
  // writer and the broadcaster; none detaches them).
  virtual void DefinirDestinatairesCommandes(const IPtr<IEcrivainDirectCommandesModifications>& AEcrivain,
                                             const IPtr<INotifiantCommandesModifications>& ANotifiant) {
    FControle.SetEcrivainDirect(AEcrivain, ANotifiant);
  }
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
  // Releases the reservation and flushes the commands the file object
  // appended. When the disk refuses, the base is closed and
  // EExceptionArretServeurNecessaire "Erreur écriture fichier : Flush" tells
  // the caller that the service must stop.
  virtual void Flush();
  // Deletes the base file through the file object; once it is gone, also
  // the files (not the folders) of the base's user folder: beside the base
  // file, the folder named after it without extension, sub-folder
  // kDossierUtilisateursNetBase. True when the base file is gone.
  [[nodiscard]] bool SupprimerFichiers();
  // Lets the file object check its open files for AMode (see
  // IOperationsFichierNetBase): its answer, false without file object. When
  // its check raises, raises EExceptionEcritureFichier with
  // "Echec VerifierValiditeFichiersOuverts".
  bool VerifierValiditeFichiersOuverts(IFormatter* AFormateur, TypeModeOuvertureFichier AMode);
  // A detached base of the same class on the same Xi base: the same kind,
  // customisation and application context, this base's identifier (empty
  // in state 10), header flags and data version, CopierDepuis this base,
  // and state 10 when this base has it. The clone borrows the Xi base and
  // holds this base, so that the Xi base outlives it; it never changes the
  // Xi base's services provider, transactional base or content. A class
  // that does not answer CreerInstanceClone with its own class raises
  // Exception NetBase_RS_ClonageImpossible_S.
  IPtr<TNetBase> Cloner();
  // The base this one was cloned from; none for a base that is no clone.
  const IPtr<TNetBase>& GetSourceClone() const { return FSourceClone; }
  // Expands ANom to a full path. With AExpansionSeule the path is only
  // stored; otherwise the file object takes it (and its extension), and the
  // stored name becomes the file object's; when the file object refuses,
  // it gets its previous name back and the answer is false. Announces
  // evt_NomBaseChange when the stored name changed.
  bool Renommer(const String& ANom, bool AExpansionSeule);
  const String& GetNomFichier() const { return FNomFichier; }
  // No base of the system handles per-user parameters.
  virtual bool GereParametresUtilisateurs() { return false; }
  // A file older in its first two version parts may not hold journalled commands.
  virtual bool AccepteCommandesSurConversion() { return false; }
  // Judges the code of a header check (kEnteteNetBase…) of a file of
  // version AVersionFichier: -1 with AErreur refuses the file; 0 lets the
  // code's own message (ControlerEnteteNetBase) decide; 1 accepts it. Here
  // -1 for a readable header whose first two version parts are above the
  // current version's, else 0; a base that opens files answers 1 instead of 0.
  virtual int32_t VerifierEntete(int32_t ACode, const TypeVersion& AVersionFichier, String& AErreur);
  // Creates the data items of the data version: CreerNetDonnees here.
  virtual void InstancierNetDonnees() { CreerNetDonnees(); }
  // A concrete base creates and registers its data items here.
  virtual void CreerNetDonnees() {}
  // The files of the base beyond its own file: none here.
  virtual std::vector<String> ListerFichiers() { return {}; }
  // Takes the cipher of ASource (a base this one copies, as a clone does) and
  // the extension of its file object when it differs.
  virtual void CopierDepuis(TNetBase& ASource);
  // The check run at AMoment (kMomentControleApresLecture after a load,
  // kMomentControleAvantEcriture before a write); nothing here.
  static constexpr int32_t kMomentControleApresLecture = 5;
  static constexpr int32_t kMomentControleAvantEcriture = 12;
  [[nodiscard]] virtual IPtr<IResultat> Controler(int32_t) { return nullptr; }
  // Announces the start of the user parameters' write.
  virtual void EcrireParametresUtilisateurs() { DeclencherEvenement(evt_DebutEnregistrerParametresUtilisateur); }

  // ---- Steps of loading and writing a concrete base may add to; nothing
  // (no result) here.
  // Before the content is read, and once it is read (before the base is
  // marked loaded).
  [[nodiscard]] virtual IPtr<IResultat> ControlerAvantLecture() { return nullptr; }
  [[nodiscard]] virtual IPtr<IResultat> ControlerApresLecture(IProgression*) { return nullptr; }
  // After every load, of a file or of a stream.
  virtual void ApresLecture() {}
  // After the check of a new base.
  virtual void ApresControle() {}
  // Before each full write; AVersFormateur when a formatter receives it
  // rather than the own file.
  virtual void AvantEcriture(bool /*AVersFormateur*/) {}
  // Around the open of a file: before its content is read (the answer is
  // not used), after a successful open with the version read, and after a
  // failed one.
  virtual bool AvantOuverture() { return true; }
  virtual int32_t ApresOuverture(const TypeVersion&, bool, IProgression*) { return 1; }
  virtual void ApresEchecOuverture() {}
  [[nodiscard]] virtual IPtr<IResultat> InitialiserParametresUtilisateurs() { return nullptr; }
  // The verifier of the loaded base (none until a load installs the one the
  // customisation makes); installing one frees the previous one.
  void InstallerVerificateur(IPtr<TVerificateurBase> AVerificateur);
  const IPtr<TVerificateurBase>& GetVerificateur() const { return FVerificateur; }

  // ---- IInfosNetBase (with the versions, states and header flags above)
  IPtr<IInformationApplication> GetInformation() override { return FInformation; }
  int32_t GetGenre() override { return FGenre; }

  // ---- IControleBase
  bool EcrivainDirectInstalle() override { return FControle.EcrivainDirectInstalle(); }
  // The base's command destinations: DefinirDestinatairesCommandes.
  void SetEcrivainDirect(const IPtr<IEcrivainDirectCommandesModifications>& AEcrivain,
                         const IPtr<INotifiantCommandesModifications>& ANotifiant) override {
    DefinirDestinatairesCommandes(AEcrivain, ANotifiant);
  }
  bool EcritureCommandesActive() override { return FControle.EcritureCommandesActive(); }
  void SetEcritureCommandesActive(bool AValeur) override { FControle.SetEcritureCommandesActive(AValeur); }
  // The control side itself, for the journalling of a transactional base
  // and the listener of the switch.
  TControleBase& GetControle() { return FControle; }

  // ---- IListeNetDonnees
  TCustomNetDonnee* TrouverNetDonnee(StringView ANom) override { return ChercherNetDonnee(ANom); }

  // ---- ICommandesNetBase
  // Made at construction when the customisation gives a formatter class
  // list; none otherwise.
  TLectureEcritureCommandesModifications* GetLectureEcritureCommandes() override {
    return FLectureEcritureCommandes.get();
  }
  TBaseXi* GetBaseXi() override { return FBase; }
  // The identifier of its interlocutor; false without one.
  bool TryGetIdProxies(TGUID& AIdProxies) override;

 protected:
  // A new base of this class, without Xi base, with this base's kind,
  // publication mode, customisation and application context; Cloner makes
  // it a clone. A concrete base answers CreerInstanceCloneDe<its class>().
  virtual IPtr<TNetBase> CreerInstanceClone() { return CreerInstanceCloneDe<TNetBase>(); }
  template <class T>
  IPtr<TNetBase> CreerInstanceCloneDe() const {
    return ql::Creer<T>(FGenre, std::unique_ptr<TBaseXi>(), FInterditPublication, FPersonnalisation, FInformation);
  }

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
  // The Xi base: owned, or borrowed from the clone source.
  std::unique_ptr<TBaseXi> FBasePossedee;
  TBaseXi* FBase;
  // Held: the Xi base this clone borrows lives as long as its source.
  IPtr<TNetBase> FSourceClone;
  IPtr<IChiffreurBase> FChiffreur;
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
  IPtr<IInterface> FGestionResultatVerrouillage;
  IPtr<ISessionDeTravail> FSessionDeTravail;
  IPtr<IListeNetFormatterClass> FListeNetFormatterClass;
  IPtr<IInterface> FObjetFichier;
  TCiblesCommandes FCiblesCommandes;
  IPtr<IInterface> FObjetInstalle;
  std::vector<TypeModeOuvertureFichier> FModesOuverture;
  std::unique_ptr<TLectureEcritureCommandesModifications> FLectureEcritureCommandes;
  uint32_t FEtatsNumerotes = 0;
  uint8_t FOptionsOuverture = 0;
  uint32_t FOptions = 0;
  uint32_t FDrapeauxEntete = 0;
  uint8_t FOctetEntete2 = 0;
  uint8_t FOctetFormatEntete = 0;
  TControleBase FControle;
  String FIdentifiant;
  TypeVersion FVersionDonnees;
  TypeVersion FVersionFichierLu;
  TypeVersion FVersionDerniereEcriture;
  std::unique_ptr<TDictionnaireConvertisseurs> FConvertisseurs;
  // What the table bodies follow: FConvertisseurs while it exists.
  TDictionnaireConvertisseurs* FConvertisseursCourants = nullptr;
  bool FFlushReserve = false;
  String FNomFichier;
  IPtr<TVerificateurBase> FVerificateur;
  INetTranslateurNomNetDonnee* FTraducteurNoms = nullptr;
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

// The name of a NetBase's Xi base in its serialization context (the NetBase
// itself is under kNomContexteNetBase).
inline constexpr char16_t kNomContexteBaseXi[] = u"BaseXi";

class TRenvoiNetDonneesNetBase;

// The serialization context of a NetBase and of its commands, so that what
// is read for the NetBase finds it by name: the session manager under
// "GestionSessionsUtilisateurs" when one is given (for the session annex
// data), the NetBase under kNomContexteNetBase (as object, and as interface
// finding its data items by name, IListeNetDonnees) and its Xi base under
// kNomContexteBaseXi (as object).
class TContexteSerialisationNetBase : public TContexteSerialisation {
  QL_CLASSE(TContexteSerialisationNetBase, TContexteSerialisation)

 public:
  // ANetBase is not held (it holds its context); it detaches the context
  // when it goes.
  TContexteSerialisationNetBase(const IPtr<IGestionSessionsUtilisateurs>& AGestionSessions, TNetBase* ANetBase);
  ~TContexteSerialisationNetBase() override;

  TNetBase* GetNetBase() const { return FNetBase; }
  // A name read from a file or a command names first a data item of the
  // NetBase, then what the context holds.
  bool TryGetObjet(const String& ANom, TObject*& AObjet) override;
  // Forgets the NetBase and its Xi base: a reader still holding the context
  // finds neither.
  void Detacher();

 private:
  TNetBase* FNetBase;
  // Given out under kNomContexteNetBase instead of the NetBase: the NetBase
  // holds the context, the context must not hold the NetBase.
  IPtr<TRenvoiNetDonneesNetBase> FRenvoi;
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
