/*
 * Ties a Xi base in memory to its file object, its data items, its work session and the
 * interlocutor that serves it. Construire takes these helpers from the personalisation, and
 * SetVersionDonnees then decides which items exist for a data version. FDonnees owns the items,
 * while FTables points at those that are tables and passes states on to them. Opening, reading and
 * closing run as ordered sequences of hooks and events that subscribers rely on. A clone borrows
 * the Xi base of its source and must leave that base's services alone. The serialization context
 * can outlive the base, so it is cut from it at destruction.
 */
#include "data/netbase/NetBase.h"

#include <typeinfo>

#include "data/sessions/ContexteSerialisationSessionUtilisateur.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "data/format/I_ListeNetFormatterClass.h"
#include "data/format/I_NetFormatter.h"
#include "data/netdonnees/I_NetTranslateurNomNetDonnee.h"
#include "data/format/I_OperationsFichierNetBase.h"
#include "data/netdonnees/NetException.h"
#include "data/netbase/LectureEcritureCommandesModifications.h"
#include "data/netbase/NetXi.h"
#include "data/bases/PublisherBaseXi.h"
#include "data/verification/VerificateurBase.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/systeme/QLFile.h"
#include "framework/systeme/QLPath.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

// The raw FBase is taken from the owning pointer, so both name the same object. Without ABase they
// stay null and so does the cipher; Cloner and CopierDepuis fill FBase and FChiffreur afterwards.
// The helpers are not made here but in Construire.
TNetBase::TNetBase(int32_t AGenre, std::unique_ptr<TBaseXi> ABase, bool AInterditPublication,
                   IPtr<IPersonnalisationNetBase> APersonnalisation, IPtr<IInformationApplication> AInformation)
    : TImplemente(true),
      FGestionnaireEvenements(std::make_unique<TGestionnaireInvocateursMultiples>(geiPoursuivre)),
      FEvenements(FGestionnaireEvenements->GetInvocateur<TEvenementNetBase>()),
      FGenre(AGenre),
      FBasePossedee(std::move(ABase)),
      FBase(FBasePossedee.get()),
      FChiffreur(FBase ? FBase->GetChiffreurBase() : nullptr),
      FInterditPublication(AInterditPublication),
      FPersonnalisation(std::move(APersonnalisation)),
      FInformation(std::move(AInformation)) {}

TNetBase::~TNetBase() {
  // What still holds the context no longer finds this base.
  if (auto* contexte = dynamic_cast<TContexteSerialisationNetBase*>(FContexteSerialisation.Get())) contexte->Detacher();
  // A step that fails must not keep the destruction from being announced,
  // nor the base from forgetting its services provider.
  try {
    // The verifier watches the base: it goes before it.
    FVerificateur = nullptr;
    // The session goes before the items, and both go while FBase is still set.
    FSessionDeTravail = nullptr;
    ViderNetDonnees();
  } catch (...) {
  }
  // Announced while the Xi base and the interlocutors are still in place, so a subscriber can
  // still reach them.
  DeclencherEvenement(evt_DestructionBase);
  // The base forgets its services provider before the interlocutor goes.
  // A clone never selected one on the Xi base it borrows.
  if (FBasePossedee) TSetupBaseXi::SetFournisseurServices(*FBasePossedee, nullptr, nullptr);
  // The base goes before the interlocutor: the objects it owns unsubscribe
  // from the interlocutor's invokers.
  FBase = nullptr;
  FBasePossedee.reset();
  FInterlocuteur = nullptr;
  FInterlocuteurSession = nullptr;
}

// States 0 to 31 are kept as bits of FEtatsNumerotes; state 3, for instance, sets bit value 8. Any
// other number is passed to the tables on each call but never stored. A stored state that is
// already included returns at once, so the tables are not told twice.
void TNetBase::InclureEtat(int32_t AEtat) {
  const bool stocke = AEtat >= 0 && AEtat < 32;
  if (stocke && EtatInclus(AEtat)) return;
  for (TCustomNetDonnee* table : FTables) table->InclureEtat(AEtat);
  if (!stocke) return;
  // The bit is set after the tables were told: if one of them throws, the state does not count as
  // included and a later call tries again.
  FEtatsNumerotes |= 1u << AEtat;
  if (AEtat == kEtatNetBaseEnvoiPartiel) {
    if (IPtr<INetEnvoiPartiel> envoi; Supports<INetEnvoiPartiel>(FFichier, envoi)) envoi->ActiverEnvoiPartiel();
  }
}

// Reverse of InclureEtat, but the bit goes first: the base no longer has the state when the file
// object and the tables hear of it. A state that was not included gives false and touches nothing.
bool TNetBase::ExclureEtat(int32_t AEtat) {
  if (!EtatInclus(AEtat)) return false;
  FEtatsNumerotes &= ~(1u << AEtat);
  if (AEtat == kEtatNetBaseEnvoiPartiel) {
    if (IPtr<INetEnvoiPartiel> envoi; Supports<INetEnvoiPartiel>(FFichier, envoi)) envoi->DesactiverEnvoiPartiel();
  }
  bool reponse = false;
  for (TCustomNetDonnee* table : FTables) reponse = table->ExclureEtat(AEtat);
  return reponse;
}

// A stream is being read, but it does not hold a complete base. SetVersionDonnees then keeps the
// current converters instead of starting a new dictionary.
bool TNetBase::LectureFluxJournal() const {
  return EtatInclus(kEtatNetBaseLectureFlux) && !EtatInclus(kEtatNetBaseFluxBaseComplete);
}

// Reading a correction is enough alone. The two states that cancel a replay count only for a
// journal stream, not for a correction.
bool TNetBase::RejeuCommandesEnCours() {
  return EtatInclus(kEtatNetBaseLectureCorrection) ||
         (LectureFluxJournal() && !EtatInclus(kEtatNetBaseRejeuSupprime) &&
          !EtatInclus(kEtatNetBaseRechargementCorrection));
}

void TNetBase::DeclencherEvenement(TypeEvenementNetBase AEvenement) { FEvenements->Invocateur()(this, AEvenement); }

// An item with the name of an existing one takes its place and keeps its rank in FDonnees;
// otherwise it is added at the end. In FTables a replaced table always moves to the end.
void TNetBase::AjouterNetDonnee(TObjetPossede<TCustomNetDonnee> AItem) {
  TCustomNetDonnee* item = AItem.get();
  for (auto& donnee : FDonnees) {
    if (donnee->GetNom() != item->GetNom()) continue;
    // FTables holds plain pointers: the old one must leave it before the assignment below frees
    // the item.
    std::erase(FTables, donnee.get());
    donnee = std::move(AItem);
    break;
  }
  // After a replacement AItem has been moved from and is empty, so this adds just the items with a
  // new name.
  if (AItem) FDonnees.push_back(std::move(AItem));
  // TNetXi items alone enter FTables, which is what makes the static_cast in
  // ConserverEnregistrementsEcrits valid.
  if (dynamic_cast<TNetXi*>(item) != nullptr) FTables.push_back(item);
}

// Returns null when no item has the name. The pointer stays owned by FDonnees and is dead after
// ViderNetDonnees or a replacement.
TCustomNetDonnee* TNetBase::ChercherNetDonnee(StringView ANom) const {
  const auto chercher = [this](StringView ANomCherche) -> TCustomNetDonnee* {
    for (const auto& donnee : FDonnees)
      if (donnee->GetNom() == ANomCherche) return donnee.get();
    return nullptr;
  };
  if (FTraducteurNoms == nullptr) return chercher(ANom);
  // The translation depends on the version of the file read, not on FVersionDonnees, so names are
  // looked up as that file's version calls for.
  const String traduit = FTraducteurNoms->TraduireNomNetDonnee(String(ANom), FVersionFichierLu);
  return chercher(traduit);
}

void TNetBase::PreparerTablesVides() {
  for (TCustomNetDonnee* table : FTables) table->PreparerContenuVide();
}

void TNetBase::ConserverEnregistrementsEcrits(bool AConserver) {
  for (TCustomNetDonnee* table : FTables) static_cast<TNetXi*>(table)->ConserverEnregistrementsEcrits(AConserver);
}

void TNetBase::ViderNetDonnees() {
  // The plain pointers go first, so nothing walks FTables while the items are being freed.
  FTables.clear();
  // Each item may look its base up while it goes: forget them before freeing.
  std::vector<TObjetPossede<TCustomNetDonnee>> donnees = std::move(FDonnees);
  // A moved-from vector has no guaranteed content; clearing it makes sure that ChercherNetDonnee
  // finds nothing while the items go.
  FDonnees.clear();
  donnees.clear();
}

// Empty while a copy is being written; a clone made in that state therefore receives an empty
// identifier too.
String TNetBase::GetIdentifiant() const {
  return EtatInclus(kEtatNetBaseEcritureCopie) ? String() : FIdentifiant;
}

void TNetBase::NouvelIdentifiant(bool AAnnoncer) {
  FIdentifiant = TQLFactoryGUID::CreateGUID();
  if (AAnnoncer) DeclencherEvenement(evt_ChangementIdentifiantBase);
}

// ABit must lie between 0 and 31, the width of the shifted value.
void TNetBase::SetDrapeauEntete(int32_t ABit, bool AValeur) {
  if (AValeur)
    FDrapeauxEntete |= 1u << ABit;
  else
    FDrapeauxEntete &= ~(1u << ABit);
}

// One of bits 0 and 1 is enough; the exception is raised when both are clear.
void TNetBase::VerifierDrapeauxEntete() const {
  if (!GetDrapeauEntete(0) && !GetDrapeauEntete(1))
    throw Exception(ChargerChaineRessource(NetBase_RS_RetrogradationSAVImpossible));
}

namespace {

// The first two parts of two versions are equal (missing parts count as 0).
bool DeuxPremieresPartiesEgalesNetBase(const TypeVersion& A, const TypeVersion& B) {
  return A.GetNumeroOuZero(0) == B.GetNumeroOuZero(0) && A.GetNumeroOuZero(1) == B.GetNumeroOuZero(1);
}

}  // namespace

void TNetBase::SetVersionDonnees(const TypeVersion& AVersion, bool ALecture) {
  if (ALecture && !LectureFluxJournal() && !AVersion.EstVide() && AVersion != FVersionDonnees) {
    // The items hold the address of FConvertisseursCourants, not of the dictionary, so existing
    // ones see the new dictionary without being told.
    FConvertisseurs = std::make_unique<TDictionnaireConvertisseurs>();
    FConvertisseursCourants = FConvertisseurs.get();
  }
  // Computed before FVersionDonnees is overwritten below, as is the test for a new identifier.
  const bool changementDonnees = !DeuxPremieresPartiesEgalesNetBase(FVersionDonnees, AVersion);
  // A new identifier is drawn only when the main version rises from a known one. A first version,
  // a lower one, or the option to keep the identifier leaves it as it is.
  if (changementDonnees && !FVersionDonnees.EstVide() &&
      TypeVersion::Comparer(FVersionDonnees.VersionPrincipale(), AVersion.VersionPrincipale()) < 0 &&
      (FOptionsOuverture & kOptionOuvertureConserverIdentifiant) == 0)
    NouvelIdentifiant(true);
  // Stored before the items are made again, because CreerNetDonnee compares the version each item
  // needs with this one.
  FVersionDonnees = AVersion;
  if (ALecture) {
    FVersionFichierLu = AVersion;
    FVersionDerniereEcriture = AVersion;
  }
  if (!changementDonnees) return;
  ViderNetDonnees();
  if (AVersion.GetNumeroOuZero(0) != 0 || AVersion.GetNumeroOuZero(1) != 0) {
    InstancierNetDonnees();
  } else {
    // Version 0.0 means no data: the items stay freed and the versions read and written are
    // forgotten.
    FVersionFichierLu = TypeVersion();
    FVersionDerniereEcriture = TypeVersion();
  }
}

// Makes the item if the data version has reached AVersion. With AVersion {4, 2}, data in 4.1 gives
// no item and returns null, while 4.2 or 5.0 creates it. FBase must be set, and AFabrique must
// give an item, since AjouterNetDonnee reads its name at once.
TCustomNetDonnee* TNetBase::CreerNetDonnee(const TFabriqueNetDonnee& AFabrique, const std::type_info& AClasseTable,
                                           const std::vector<uint32_t>& AVersion) {
  TXiClientServeur_* const table = FBase->GetTable(AClasseTable);
  if (AFabrique && TypeVersion::Comparer(FVersionDonnees, TypeVersion::Create(AVersion)) >= 0) {
    TObjetPossede<TCustomNetDonnee> item =
        AFabrique(TCreationNetDonnee{this, FBase, table, FSessionDeTravail.Get(), AVersion, FChiffreur.Get()});
    // Ownership moves to FDonnees below, so the pointer to return is taken first.
    TCustomNetDonnee* const resultat = item.get();
    if (auto* corps = dynamic_cast<TNetXi*>(resultat)) corps->SetConvertisseurs(&FConvertisseursCourants);
    AjouterNetDonnee(std::move(item));
    return resultat;
  }
  // A table without an item still needs a persistence, so it receives this one.
  if (table != nullptr) table->SetPersistance(Creer<TPersistanceBidonPourIdentsAuto>(table));
  return nullptr;
}

// Returns 0 to go on and -1 to refuse, with AErreur filled. Header codes other than the valid one
// are not judged here.
int32_t TNetBase::VerifierEntete(int32_t ACode, const TypeVersion& AVersionFichier, String& AErreur) {
  if (ACode != kEnteteNetBaseValide) return 0;
  const TypeVersion courante = GetVersionCourante();
  const auto deuxPremieres = [](const TypeVersion& AVersion) {
    return std::pair(AVersion.GetNumeroOuZero(0), AVersion.GetNumeroOuZero(1));
  };
  // Pairs compare the first part, then the second: an application in 7.3.0 accepts a 7.3.9 file
  // and refuses 7.4.0.
  if (deuxPremieres(AVersionFichier) <= deuxPremieres(courante)) return 0;
  AErreur = ChargerChaineRessource(NetBase_RS_VersionSuperieure);
  return -1;
}

TypeVersion TNetBase::GetVersionCourante() { return FInformation ? FInformation->GetVersion() : TypeVersion(); }

// The first caller gets true and must see to the flush; those after it get false while the
// reservation stands.
bool TNetBase::ReserverFlush() {
  if (FFlushReserve) return false;
  FFlushReserve = true;
  return true;
}

void TNetBase::Flush() {
  // Released before anything else, so it is also done when there is nothing to write or when
  // writing throws.
  LibererFlush();
  IPtr<IOperationsFichierNetBase> fichier;
  if (!Supports<IOperationsFichierNetBase>(FFichier, fichier) || !fichier->GetCommandesAjoutees()) return;
  try {
    fichier->Flush();
  } catch (const EExceptionEcritureFichierPhysique&) {
    // After a physical write failure the base is closed before the server is asked to stop. Other
    // exceptions pass through without closing it.
    Fermer();
    throw EExceptionArretServeurNecessaire(Creer<TErreur>(ChargerChaineRessource(NetBase_RS_ErreurEcritureFlush)));
  }
}

bool TNetBase::SupprimerFichiers() {
  IPtr<IOperationsFichierNetBase> operations;
  IPtr<IFichierNetBase> fichier;
  if (!Supports<IOperationsFichierNetBase>(FFichier, operations) || !Supports<IFichierNetBase>(FFichier, fichier))
    return false;
  // Read before the deletion, since the users' folder is derived from it.
  const String nom = fichier->GetNomFichier();
  if (!operations->SupprimerFichier()) return false;
  if (nom.empty()) return true;
  const std::string dossier = StringVersUtf8(DossierUtilisateursBase(nom));
  if (!platform::IdentiteFichier(dossier).has_value()) return true;
  // Only the files directly in the folder are deleted; subfolders and the folder itself remain.
  for (const platform::TEntreeDossier& entree : AppelerPlateforme([&] { return platform::ListerDossier(dossier); }))
    if (!entree.EstDossier) AppelerPlateforme([&] { platform::SupprimerFichier(dossier + "/" + entree.Nom); });
  return true;
}

// With AExpansionSeule, or without a usable file object, only the stored name changes. Otherwise
// the file object is renamed first, and a refusal gives it back its previous name, leaves
// FNomFichier alone and returns false.
bool TNetBase::Renommer(const String& ANom, bool AExpansionSeule) {
  const String ancien = FNomFichier;
  const String complet = ANom.empty() ? String() : TFile::ExpandName(ANom);
  bool reussi = true;
  IPtr<IOperationsFichierNetBase> operations;
  IPtr<IFichierNetBase> fichier;
  if (AExpansionSeule || !Supports<IOperationsFichierNetBase>(FFichier, operations) ||
      !Supports<IFichierNetBase>(FFichier, fichier)) {
    FNomFichier = complet;
  } else {
    const String precedent = fichier->GetNomFichier();
    IPtr<IResultat> resultat = operations->SetNomFichier(complet, true);
    if (resultat && resultat->EstErreur()) {
      (void)operations->SetNomFichier(precedent, true);
      reussi = false;
    } else {
      // Read back from the file object, so both hold the same name.
      FNomFichier = fichier->GetNomFichier();
    }
  }
  if (FNomFichier != ancien) DeclencherEvenement(evt_NomBaseChange);
  return reussi;
}

bool TNetBase::TryGetIdProxies(TGUID& AIdProxies) {
  if (!FInterlocuteur) return false;
  AIdProxies = FInterlocuteur->GetIdentifiant();
  return true;
}

void TNetBase::SetInterlocuteur(IPtr<IInterlocuteur> AInterlocuteur) {
  // The previous interlocutor lives until the base has left its invokers.
  const IPtr<IInterlocuteur> precedent = std::exchange(FInterlocuteur, std::move(AInterlocuteur));
  ReselectionnerInterlocuteur();
}

// Passing none goes back to the base's own interlocutor.
void TNetBase::SelectionnerInterlocuteurSession(IPtr<IInterlocuteur> AInterlocuteur) {
  FInterlocuteurSession = std::move(AInterlocuteur);
  ReselectionnerInterlocuteur();
}

// Requests are counted, so they can be nested: after two requests and one return the base's
// interlocutor is still chosen, and the session's comes back at zero. Each call needs its
// RendreInterlocuteurBase.
void TNetBase::DemanderInterlocuteurBase() {
  ++FDemandesInterlocuteurBase;
  ReselectionnerInterlocuteur();
}

void TNetBase::RendreInterlocuteurBase() {
  --FDemandesInterlocuteurBase;
  ReselectionnerInterlocuteur();
}

void TNetBase::ReselectionnerInterlocuteur() {
  // A clone stops here, so the Xi base it borrows keeps the services chosen by its owner.
  if (!FBase || (FOptionsOuverture & kOptionOuvertureDetachee) != 0) return;
  const IPtr<IInterlocuteur>& choisi =
      FInterlocuteurSession && FDemandesInterlocuteurBase == 0 ? FInterlocuteurSession : FInterlocuteur;
  // The notifications come from the base's interlocutor even when the session's is the one chosen.
  TSetupBaseXi::SetFournisseurServices(*FBase, choisi,
                                       FInterlocuteur ? FInterlocuteur->GetNotificationsCS() : nullptr);
  // The copy's commands arrive through the invokers of its interlocutor.
  if (auto* gestion = FBase->GetObjetsParClasse().Get<TGestionNotificationsCommandesModifications>())
    gestion->SuivreGestionnaireInvocateurs();
}

// Called once the object is complete, because the hooks receive it. In a clone FBase and the
// detached option must be set before, as the context registers the Xi base when it is built.
void TNetBase::Construire() {
  FContexteSerialisation = FPersonnalisation->CreerContexteSerialisation(this);
  FFichier = FPersonnalisation->CreerFichierNetBase(this);
  FSessionDeTravail =
      FPersonnalisation->CreerSessionDeTravail(FGestionnaireEvenements.get(), this, static_cast<IControleBase*>(this), 0);
  FListeNetFormatterClass = FPersonnalisation->GetListeNetFormatterClass();
  FObjetFichier = FPersonnalisation->GetObjetFichier();
  // Hook 14's object, when it observes contents, watches the file object's.
  IPtr<IOperationsFichierNetBase> operations;
  IPtr<IObservateurContenuNetBase> observateur;
  if (Supports<IOperationsFichierNetBase>(FFichier, operations) &&
      Supports<IObservateurContenuNetBase>(FObjetFichier, observateur))
    operations->SetObservateurContenu(std::move(observateur));
  // The context made above is handed to the command reader and writer. Without a formatter class
  // list there is none, and FLectureEcritureCommandes stays null.
  if (FListeNetFormatterClass)
    FLectureEcritureCommandes = std::make_unique<TLectureEcritureCommandesModifications>(FContexteSerialisation);
}

// Cloner calls this before SetVersionDonnees, so the items created there receive the source's
// cipher.
void TNetBase::CopierDepuis(TNetBase& ASource) {
  FOctetFormatEntete = ASource.FOctetFormatEntete;
  FChiffreur = ASource.FChiffreur;
  IPtr<IOperationsFichierNetBase> source, fichier;
  if (!Supports<IOperationsFichierNetBase>(ASource.FFichier, source) ||
      !Supports<IOperationsFichierNetBase>(FFichier, fichier))
    return;
  if (String extension = source->GetExtension(); extension != fichier->GetExtension()) fichier->SetExtension(extension);
}

IPtr<TNetBase> TNetBase::Cloner() {
  IPtr<TNetBase> clone = CreerInstanceClone();
  TNetBase* const instance = clone.Get();
  // A derived class whose CreerInstanceClone gives an object of another class is refused here
  // rather than cloned in part.
  if (instance == nullptr || typeid(*instance) != typeid(*this)) throw Exception(Format(NetBase_RS_ClonageImpossible_S, ClassName()));
  // Detached before its construction hooks run: its items are no table's
  // persistence, its parameter sets stay with this base.
  clone->FOptionsOuverture = kOptionOuvertureDetachee;
  clone->FBase = FBase;
  // Keeps the source alive as long as the clone, and with it the Xi base the clone borrows.
  clone->FSourceClone = IPtr<TNetBase>(this);
  clone->Construire();
  clone->FIdentifiant = GetIdentifiant();
  clone->FDrapeauxEntete = FDrapeauxEntete;
  clone->CopierDepuis(*this);
  // Not a read: no converters are started and no file version is recorded. This step creates the
  // clone's items.
  clone->SetVersionDonnees(FVersionDonnees, false);
  // Comes last because InclureEtat tells the tables, which exist only once the version has been
  // set.
  if (EtatInclus(kEtatNetBaseEcritureCopie)) clone->InclureEtat(kEtatNetBaseEcritureCopie);
  return clone;
}

bool TNetBase::VerifierValiditeFichiersOuverts(IFormatter* AFormateur, TypeModeOuvertureFichier AMode) {
  IPtr<IOperationsFichierNetBase> fichier;
  if (!Supports<IOperationsFichierNetBase>(FFichier, fichier)) return false;
  try {
    return fichier->VerifierValiditeFichiersOuverts(AFormateur, AMode);
  } catch (const std::exception&) {
    // Whatever standard exception was caught, callers see a single type with a fixed message.
    throw EExceptionEcritureFichier(
        Creer<TErreur>(ChargerChaineRessource(NetBase_RS_EchecVerifierValiditeFichiersOuverts)));
  }
}

void TNetBase::InstallerVerificateur(IPtr<TVerificateurBase> AVerificateur) {
  FVerificateur = std::move(AVerificateur);
}

void TNetBase::OuvrirFichier() { FModesOuverture = FPersonnalisation->GetModesOuverture(); }

void TNetBase::AppliquerPatchsCorrectifs() { FPersonnalisation->GetFournisseurPatchsCorrectifs(); }

void TNetBase::PreparerBase() { FObjetInstalle = FPersonnalisation->GetObjetAInstaller(this); }

// The loading state surrounds the table reading and is removed on failure too, so a failed read
// does not leave the base marked as loading, open or loaded.
void TNetBase::LireBase() {
  InclureEtat(kEtatNetBaseChargementContenu);
  try {
    FBase->CreerArticlesInitiaux(nullptr, false);
    FBase->ApresLectureTables();
  } catch (...) {
    ExclureEtat(kEtatNetBaseChargementContenu);
    throw;
  }
  ExclureEtat(kEtatNetBaseChargementContenu);
  FBase->SetOuverte(true);
  InclureEtat(kEtatNetBaseChargee);
  // Subscribers find the base open and marked as loaded, but the two steps that follow a read have
  // not run yet.
  DeclencherEvenement(evt_ChargementBaseChange);
  FBase->ApresLectureBase();
  ApresLectureNetBase();
}

void TNetBase::ApresLectureNetBase() {
  if (!FInterditPublication) FPersonnalisation->ApresLectureNetBase(this);
}

// A borrowed Xi base is neither emptied nor told of it; the personalisation is called in both
// cases.
void TNetBase::PreparerOuverture() {
  if (FBasePossedee) FBase->Vider();
  FPersonnalisation->AvantReinitialisationNetBase(this);
  if (FBasePossedee) {
    // Holds back the base's events until the end of this block, so what ApresVidage does is not
    // published.
    TEvenementsBaseInhibes inhibes(FBase->GetPublisher());
    FBase->ApresVidage();
  }
  // When the interlocutors are kept, the closing and activation hooks are skipped, and so is the
  // proxies event.
  if (EtatInclus(kEtatNetBaseInterlocuteursConserves)) return;
  if (!FInterditPublication) {
    FPersonnalisation->FermetureNetBase(this);
    FPersonnalisation->ActiverNetBase(this);
  }
  DeclencherEvenement(evt_GestionProxiesSurOuvertureBase);
}

// The first event and the hooks run while the base is still marked as loaded; the last two events
// come once it no longer is. The content stays in memory: FermerBase is what empties it.
void TNetBase::Fermer() {
  DeclencherEvenement(evt_AvantFermetureBase);
  FPersonnalisation->AvantFermetureNetBase(this);
  if (!FInterditPublication) FPersonnalisation->FermetureNetBase(this);
  ExclureEtat(kEtatNetBaseChargee);
  if (FBasePossedee) FBase->SetOuverte(false);
  DeclencherEvenement(evt_ChargementBaseChange);
  DeclencherEvenement(evt_ApresFermetureBase);
}

void TNetBase::FermerBase() {
  // Closing comes first, so the subscribers told before the closing still find the content.
  Fermer();
  FBase->Vider();
}

void TNetSessionDeTravail::MarquerEnregistre() {
  if (!FModifie) return;
  FModifie = false;
  AnnoncerChangement();
}

// Subscribers hear of a change of state, not of each modification: ten modifications in a row give
// one announcement until MarquerEnregistre resets the mark.
void TNetSessionDeTravail::MarquerModifie() {
  if (FModifie || !ModificationPossible()) return;
  FModifie = true;
  AnnoncerChangement();
}

// Modifications count unless the base's transaction object says that journalling is suspended.
// Without a base, or without that interface, they count.
bool TNetSessionDeTravail::ModificationPossible() {
  if (FBase == nullptr) return true;
  IPtr<IJournalisationSuspendue> journalisation;
  return !Supports<IJournalisationSuspendue>(FBase->GetBaseTrans(), journalisation) ||
         !journalisation->JournalisationSuspendue();
}

void TNetSessionDeTravail::AnnoncerChangement() {
  if (FGestionnaireInvocateurs != nullptr)
    FGestionnaireInvocateurs->GetInvocateur<TSessionDeTravailChangeEvent>()->Invocateur()(this);
}

// Finds the data items of a NetBase by name until it is cut.
class TRenvoiNetDonneesNetBase : public TImplemente<TObjetInterfacable, IListeNetDonnees> {
  QL_CLASSE(TRenvoiNetDonneesNetBase, TObjetInterfacable)

 public:
  explicit TRenvoiNetDonneesNetBase(TNetBase* ANetBase) : TImplemente(true), FNetBase(ANetBase) {}
  TCustomNetDonnee* TrouverNetDonnee(StringView ANom) override {
    return FNetBase != nullptr ? FNetBase->ChercherNetDonnee(ANom) : nullptr;
  }
  // Whoever still holds this object then gets null from TrouverNetDonnee instead of reaching a
  // destroyed base.
  void Couper() { FNetBase = nullptr; }

 private:
  // Not owned; Detacher cuts it when the base is destroyed.
  TNetBase* FNetBase;
};

// Both arguments may be none. Without a base, the context carries at most the session manager.
TContexteSerialisationNetBase::TContexteSerialisationNetBase(const IPtr<IGestionSessionsUtilisateurs>& AGestionSessions,
                                                             TNetBase* ANetBase)
    : TContexteSerialisation(nullptr), FNetBase(ANetBase) {
  if (AGestionSessions) SetInterface(kNomGestionSessionsUtilisateursContexte, AGestionSessions);
  if (ANetBase == nullptr) return;
  FRenvoi = Creer<TRenvoiNetDonneesNetBase>(ANetBase);
  SetInterface(kNomContexteNetBase, FRenvoi);
  SetObjet(kNomContexteNetBase, ANetBase);
  if (ANetBase->GetBase() != nullptr) SetObjet(kNomContexteBaseXi, ANetBase->GetBase());
}

TContexteSerialisationNetBase::~TContexteSerialisationNetBase() = default;

// The base's items come before the objects registered in the context, so an item hides an object
// of the same name. Once detached, only the registered objects are found.
bool TContexteSerialisationNetBase::TryGetObjet(const String& ANom, TObject*& AObjet) {
  if (FNetBase != nullptr) {
    if (TCustomNetDonnee* donnee = FNetBase->ChercherNetDonnee(ANom)) {
      AObjet = donnee;
      return true;
    }
  }
  return TContexteSerialisation::TryGetObjet(ANom, AObjet);
}

// Called by the base's destructor; a second call does nothing. The session manager stays
// registered, as it does not depend on the base.
void TContexteSerialisationNetBase::Detacher() {
  if (FNetBase == nullptr) return;
  FNetBase = nullptr;
  FRenvoi->Couper();
  SetInterface(kNomContexteNetBase, nullptr);
  SetObjet(kNomContexteNetBase, nullptr);
  SetObjet(kNomContexteBaseXi, nullptr);
}

}  // namespace ql
