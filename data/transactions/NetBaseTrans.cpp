/*
 * Carries a table change from its command to the disk and to the broadcaster. The base serializes
 * each command into the current transaction; a nested commit passes the list to its parent, and
 * the outermost one writes and flushes it, commits in memory, then broadcasts. The Xi base, the
 * transactions and the file writer reach the base through one shared forwarder, which the base's
 * destructor cuts, so whatever outlives the base finds a null pointer. The end of a transaction
 * then releases the interlocutor, plays the commands held back and, after an outermost commit that
 * journalled, checks whether the journal is due for compaction.
 */
#include "data/transactions/NetBaseTrans.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "data/fichiers/EcritureNetBase.h"
#include "data/fichiers/FichierNetBase.h"
#include "data/netbase/LectureEcritureCommandesModifications.h"
#include "data/format/I_OperationsFichierNetBase.h"
#include "framework/base/Exception.h"
#include "framework/traces/TraceSimple.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/objets/TranstypageMemorise.h"

namespace ql {

// Forwards the transaction side to the base while it lives. Once cut, the
// base is gone: a transaction still open has no current transaction to
// give back and journals nothing, and the other operations of
// INetBaseTrans do nothing.
class TRenvoiNetBaseTrans
    : public TImplemente<TObjetInterfacable, IBaseTrans, INetBaseTrans, IJournalisationSuspendue> {
  QL_CLASSE(TRenvoiNetBaseTrans, TObjetInterfacable)

 public:
  explicit TRenvoiNetBaseTrans(TNetBaseTrans* ABase) : TImplemente(true), FBase(ABase) {}

  TNetBaseTrans* Base() const { return FBase; }
  void Couper() { FBase = nullptr; }

  // Raises once the base is gone: unlike the operations that become no-ops, this one has no
  // neutral answer to give. GetGestionnaireEvenements, which returns a reference, follows the same
  // rule.
  IPtr<ITransactionBase> DemarrerTransaction(bool ASimulation) override {
    return BaseVivante().DemarrerTransaction(ASimulation);
  }
  bool NotificationRetenue() override { return FBase != nullptr && FBase->NotificationRetenue(); }
  IPtr<ITransactionBase> GetTransactionCourante() override {
    return FBase != nullptr ? FBase->GetTransactionCourante() : nullptr;
  }
  void SetTransactionCourante(IPtr<ITransactionBase> ATransaction) override {
    if (FBase != nullptr) FBase->SetTransactionCourante(std::move(ATransaction));
  }
  TGestionnaireInvocateursMultiples& GetGestionnaireEvenements() override {
    return BaseVivante().GetGestionnaireEvenements();
  }
  // A cut forwarder answers true, so that a caller asking before it journals produces nothing.
  bool JournalisationSuspendue() override { return FBase == nullptr || FBase->JournalisationSuspendue(); }
  void ForcerInterlocuteurBase() override {
    if (FBase != nullptr) FBase->ForcerInterlocuteurBase();
  }
  void LibererInterlocuteurBase() override {
    if (FBase != nullptr) FBase->LibererInterlocuteurBase();
  }
  void JournaliserCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes, bool AForcer) override {
    if (FBase != nullptr) FBase->JournaliserCommandes(ACommandes, AForcer);
  }
  void EnregistrerBase() override {
    if (FBase != nullptr) FBase->EnregistrerBase();
  }
  void ExecuterCommandesDifferees() override {
    if (FBase != nullptr) FBase->ExecuterCommandesDifferees();
  }

 private:
  TNetBaseTrans& BaseVivante() const {
    if (FBase == nullptr) LeverErreurTranstypage();
    return *FBase;
  }

  // Not owned. Null after Couper, so each use tests it first or goes through BaseVivante.
  TNetBaseTrans* FBase;
};

namespace {

// Appends a base's commands to its own file while the base lives.
class TEcrivainCommandesFichierNetBase : public TImplemente<TObjetInterfacable, IEcrivainDirectCommandesModifications> {
  QL_CLASSE(TEcrivainCommandesFichierNetBase, TObjetInterfacable)

 public:
  explicit TEcrivainCommandesFichierNetBase(IPtr<IBaseTrans> ABase) : TImplemente(true), FBase(std::move(ABase)) {}

  // Looks the base up at each call: once it is gone the commands are dropped without an error.
  void EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) override {
    if (TNetBaseTrans* base = TNetBaseTrans::BaseSuivie(FBase)) base->AjouterCommandesAuFichier(ACommandes);
  }

 private:
  // The forwarder, not the base: the base holds this writer, and a counted reference back to the
  // base would keep both alive forever.
  IPtr<IBaseTrans> FBase;
};

}  // namespace

// ---- TNetBaseTrans ----

TNetBaseTrans::TNetBaseTrans(int32_t AGenre, std::unique_ptr<TBaseXi> ABase, bool AInterditPublication,
                             IPtr<IPersonnalisationNetBase> APersonnalisation,
                             IPtr<IInformationApplication> AInformation)
    : TImplemente(AGenre, std::move(ABase), AInterditPublication, std::move(APersonnalisation),
                  std::move(AInformation)),
      FRenvoi(Creer<TRenvoiNetBaseTrans>(this)) {
  // A detached copy leaves the Xi base's transaction side as it finds it. Otherwise the Xi base
  // receives the forwarder, so that it never owns the object that owns it.
  if (GetBase() != nullptr && (GetOptionsOuverture() & kOptionOuvertureDetachee) == 0)
    TSetupBaseXi::SetBaseTrans(*GetBase(), FRenvoi);
}

// The order matters. The writer and broadcaster go first, then the forwarder is cut, and only then
// is the current transaction released: if that destroys it, its destructor finds no base and does
// not call back into an object being torn down.
TNetBaseTrans::~TNetBaseTrans() {
  DefinirDestinatairesCommandes(nullptr, nullptr);
  FRenvoi->Couper();
  // Cleared only when it is still this base's forwarder: a transaction side installed since by
  // someone else stays in place.
  if (GetBase() != nullptr && GetBase()->GetBaseTrans().Get() == static_cast<IBaseTrans*>(FRenvoi.Get()))
    TSetupBaseXi::SetBaseTrans(*GetBase(), nullptr);
  FTransactionCourante = nullptr;
}

IPtr<ITransactionBase> TNetBaseTrans::DemarrerTransaction(bool ASimulation) {
  // Checked before anything is created, so a refusal leaves no transaction behind. A simulation
  // passes even on a remote base, since it journals nothing.
  if (!ASimulation && GetBase() != nullptr && GetBase()->EstBaseDistante())
    throw Exception(ChargerChaineRessource(NetBaseTrans_RS_TransactionBaseDistante));
  return CreerTransaction(ASimulation);
}

IPtr<ITransactionBase> TNetBaseTrans::CreerTransaction(bool ASimulation) {
  return Creer<TNetTransaction>(FRenvoi, *GetBase(), ASimulation);
}

bool TNetBaseTrans::NotificationRetenue() {
  return EtatInclus(kEtatNetBaseChargementContenu) || AUneTransactionEnCours();
}

bool TNetBaseTrans::JournalisationSuspendue() {
  // The current transaction is the innermost one, so its answer is enough; there is no walk up the
  // parents.
  return TNetBase::JournalisationSuspendue() || (FTransactionCourante && FTransactionCourante->EstSimulation());
}

bool TNetBaseTrans::DoitJournaliser() {
  // A base without Xi base counts as local here. The write and load states are excluded so that
  // writing or reading the content does not itself produce commands.
  return !JournalisationSuspendue() && (GetBase() == nullptr || !GetBase()->EstBaseDistante()) &&
         !EtatInclus(kEtatNetBaseEcritureEnCours) && !EtatInclus(kEtatNetBaseChargementContenu) && EstChargee();
}

// Stricter than DoitJournaliser: a command writer must also be installed and writing be active. A
// broadcaster alone does not make the tables produce commands.
bool TNetBaseTrans::JournalisationActive() {
  return EcrivainDirectInstalle() && DoitJournaliser() && EcritureCommandesActive();
}

// AForcer counts only when the command is journalled at once. A gathered command does not keep the
// flag: the outermost commit writes its list under the ordinary rule.
void TNetBaseTrans::JournaliserCommande(TCommandeModification& ACommande, bool AForcer) {
  TLectureEcritureCommandesModifications* lecteur = GetLectureEcritureCommandes();
  if (lecteur == nullptr) return;
  TypeCommandeSerialisee commande = lecteur->SerialiserCommande(ACommande);
  // The base's own transaction takes the command itself, any other kind
  // (one wrapping it) a copy.
  if (auto* propre = TranstyperMemorise<TNetTransaction>(FTransactionCourante.Get())) {
    propre->AjouterCommande(std::move(commande));
    return;
  }
  // Moved in: a list initialiser would copy the command's bytes.
  std::vector<TypeCommandeSerialisee> commandes;
  commandes.push_back(std::move(commande));
  IPtr<ITransactionNetBase> transaction;
  // A current transaction that cannot gather commands does not hold them back: they are then
  // journalled at once, as outside any transaction.
  if (FTransactionCourante && Supports<ITransactionNetBase>(FTransactionCourante, transaction))
    transaction->AjouterCommandes(commandes);
  else
    JournaliserCommandes(commandes, AForcer);
}

void TNetBaseTrans::JournaliserCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes, bool AForcer) {
  if (ACommandes.empty()) return;
  // Written before broadcast: when the writer raises, nobody is told of commands the journal did
  // not take.
  EcrireCommandes(ACommandes, AForcer);
  DiffuserCommandes(ACommandes);
}

void TNetBaseTrans::EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes, bool AForcer) {
  if (!EcritureCommandesActive() && !AForcer) return;
  if (const IPtr<IEcrivainDirectCommandesModifications>& ecrivain = GetControle().GetEcrivain())
    ecrivain->EcrireCommandes(ACommandes);
}

void TNetBaseTrans::DiffuserCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) {
  // The notifier is tested before the call below, which tests again, so that the bytes are not
  // copied when nobody would receive them.
  if (!EcritureCommandesActive() || !GetControle().GetNotifiant()) return;
  // The broadcaster releases the bytes it sent: it works on a copy.
  DiffuserCommandes(std::vector<TypeCommandeSerialisee>(ACommandes));
}

void TNetBaseTrans::DiffuserCommandes(std::vector<TypeCommandeSerialisee>&& ACommandes) {
  if (!EcritureCommandesActive()) return;
  if (const IPtr<INotifiantCommandesModifications>& notifiant = GetControle().GetNotifiant()) {
    // The source is the peer whose request made the commands.
    const IPtr<IInterlocuteur>& interlocuteur = GetInterlocuteur();
    // Outside any request there is no interlocutor, and the source is the empty identifier.
    notifiant->NotifierCommandes(ACommandes, interlocuteur ? interlocuteur->GetIdAppelant() : TGUID{});
  }
}

void TNetBaseTrans::EcrireCommandesDurables(const std::vector<TypeCommandeSerialisee>& ACommandes) {
  EcrireCommandes(ACommandes, false);
  IPtr<IOperationsFichierNetBase> fichier;
  // The flush is skipped when the file object reports no appended commands, for instance when
  // writing is inactive or the writer sends them elsewhere.
  if (Supports<IOperationsFichierNetBase>(GetFichier(), fichier) && fichier->GetCommandesAjoutees()) fichier->Flush();
}

// Called from the end of a transaction, once it is no longer current; with a parent still open it
// returns at once, since a full write would then include changes that may yet be rolled back.
void TNetBaseTrans::CompacterJournalSiDu() {
  if (!FCompactage || AUneTransactionEnCours()) return;
  auto* fichier = dynamic_cast<TFichierNetBase*>(GetFichier().Get());
  if (fichier == nullptr) return;
  const int64_t corps = fichier->GetTailleCorps();
  const int64_t journal = fichier->GetLongueurJournal();
  // A negative length gives no basis for the comparison, so nothing is compacted.
  if (corps < 0 || journal < 0) return;
  // The largest bound wins. With the defaults, a body of 10,000,000 bytes gives 10,000,000 and a
  // body of 500,000 gives the floor, 1,048,576. Dividing first keeps the product from overflowing
  // and rounds down: 250 bytes at 50 percent count as 100, not 125.
  const int64_t seuil = std::max({FCompactage->Plancher, corps / 100 * FCompactage->PourcentageCorps, FJournalAvantEssai});
  if (journal <= seuil) return;
  try {
    EcrireNetBase(*this, *fichier, nullptr, 0, FCompactage->ModeEcriture, 0, nullptr);
    FJournalAvantEssai = 0;
  } catch (const std::exception& e) {
    // Spaces out the attempts: after a failure at 3,000,000 bytes with the default floor, the next
    // one waits until the journal exceeds 4,048,576. Without this, each later commit would retry
    // the full write.
    FJournalAvantEssai = journal + FCompactage->Plancher;
    TracerDebug(NetBaseTrans_RS_CompactageImpossible, MessageException(e));
  }
}

// Climbs to the transaction without parent, because the end of an inner one still leaves others
// open. Does nothing when no transaction is open or when the outermost one cannot hold the
// request.
void TNetBaseTrans::MarquerExecutionDifferee() {
  IPtr<ITransactionBase> externe = FTransactionCourante;
  while (externe) {
    IPtr<ITransactionBase> parente = externe->GetTransactionParente();
    if (!parente) break;
    externe = std::move(parente);
  }
  IPtr<ITransactionNetBase> transaction;
  if (externe && Supports<ITransactionNetBase>(externe, transaction)) transaction->DiffererExecutionCommandes();
}

void TNetBaseTrans::ExecuterCommandesDifferees() {
  if (TLectureEcritureCommandesModifications* lecteur = GetLectureEcritureCommandes())
    lecteur->ExecuterCommandesNonTraiteesCarTransaction(GetBase() != nullptr ? GetBase()->GetGestionnaireInvocateursMultiples()
                                                                             : nullptr);
}

void TNetBaseTrans::Flush() {
  while (FTransactionCourante) {
    // A counted copy: the rollback replaces the current transaction, which could otherwise be
    // destroyed while its own method runs. It also serves for the comparison below.
    const IPtr<ITransactionBase> transaction = FTransactionCourante;
    transaction->Rollback();
    // A rollback that left it current cannot end it: stop there.
    if (FTransactionCourante == transaction) break;
  }
  TNetBase::Flush();
}

void TNetBaseTrans::EnregistrerBase() {
  if (auto* fichier = dynamic_cast<TFichierNetBase*>(GetFichier().Get()))
    EcrireNetBase(*this, *fichier, nullptr, 0, 0, 0, nullptr);
}

IPtr<IEcrivainDirectCommandesModifications> TNetBaseTrans::CreerEcrivainCommandesFichier() const {
  return Creer<TEcrivainCommandesFichierNetBase>(GetReferenceSuivie());
}

void TNetBaseTrans::AjouterCommandesAuFichier(const std::vector<TypeCommandeSerialisee>& ACommandes) {
  if (auto* fichier = dynamic_cast<TFichierNetBase*>(GetFichier().Get())) fichier->EcrireCommandes(ACommandes);
}

IPtr<IBaseTrans> TNetBaseTrans::GetReferenceSuivie() const { return FRenvoi; }

TNetBaseTrans* TNetBaseTrans::BaseSuivie(const IPtr<IBaseTrans>& AReference) {
  // Null also for a null reference or for another implementation of IBaseTrans, so callers need
  // only test the result.
  auto* renvoi = dynamic_cast<TRenvoiNetBaseTrans*>(AReference.Get());
  return renvoi != nullptr ? renvoi->Base() : nullptr;
}

void TNetBaseTrans::ModifierParametreBase(StringView ANomParametreBase, int32_t AValeur,
                                          const std::vector<IPtr<ICustomParametre>>& AParametres, bool AForcer) {
  if (!EcrivainDirectInstalle()) return;
  if (DoitJournaliser()) {
    // Leaves without marking the session: the marking below is for a base that is not to produce
    // commands now, such as one inside a simulation.
    if (!AForcer && !EcritureCommandesActive()) return;
    const IPtr<TCommandeModificationParametreBase> commande = Creer<TCommandeModificationParametreBase>(
        ChercherNetDonnee(kNomNetDonneeParametresBase), String(ANomParametreBase), AValeur, AParametres);
    JournaliserCommande(*commande, AForcer);
  } else if (!EtatInclus(kEtatNetBaseChargementContenu)) {
    if (const IPtr<ISessionDeTravail>& session = GetSessionDeTravail()) session->MarquerModifie();
  }
}

// ---- TNetTransaction ----

TNetTransaction::TNetTransaction(IPtr<TRenvoiNetBaseTrans> ARenvoi, TBaseXi& ABaseXi, bool ASimulation)
    : TImplemente(IPtr<IBaseTrans>(ARenvoi), ABaseXi, ASimulation), FRenvoi(std::move(ARenvoi)) {
  // The flag records that one counted request was made, so that exactly one is given back. A base
  // already gone gets no request and no flag.
  if (GetCasSimulation() != cRollbackHorsSimu && FRenvoi->Base() != nullptr) {
    FRenvoi->Base()->ForcerInterlocuteurBase();
    FInterlocuteurForce = true;
  }
}

// Covers a transaction destroyed without reaching Terminer. After a normal end both flags are
// already down and the two calls do nothing.
TNetTransaction::~TNetTransaction() {
  LibererInterlocuteur();
  try {
    JouerCommandesDifferees();
  } catch (...) {
    // Nothing can raise out of a destructor: the commands stay held back
    // for the next transaction's end.
  }
}

void TNetTransaction::AjouterCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) {
  FCommandes.insert(FCommandes.end(), ACommandes.begin(), ACommandes.end());
}

void TNetTransaction::ExecuterCommit() {
  std::vector<TypeCommandeSerialisee> commandes = std::move(FCommandes);
  FCommandes.clear();
  IPtr<ITransactionNetBase> parente;
  // Nested only if the parent can take commands. Under a parent of another kind this transaction
  // writes and broadcasts its list itself, as an outermost one does.
  const bool imbriquee =
      GetTransactionParente() && Supports<ITransactionNetBase>(GetTransactionParente(), parente);
  TNetBaseTrans* base = FRenvoi->Base();
  if (!imbriquee && base != nullptr && !commandes.empty()) {
    try {
      // Before the in-memory commit, which drops the savepoints: afterwards a failed write could
      // no longer be undone.
      base->EcrireCommandesDurables(commandes);
    } catch (...) {
      // Changes the disk may not hold are not kept: the caller hears of the
      // failure, and the base holds what its file holds.
      try {
        // An error of the rollback itself is swallowed, so that the caller receives the write
        // failure, rethrown below.
        ExecuterRollback();
      } catch (...) {
      }
      throw;
    }
  }
  TTransactionBaseMemoire::ExecuterCommit();
  if (commandes.empty()) return;
  if (imbriquee) {
    // Appending keeps the order of the changes: a parent holding A, whose child gathered B and C,
    // holds A, B, C and then whatever it gathers next.
    parente->AjouterCommandes(commandes);
  } else if (base != nullptr) {
    base->DiffuserCommandes(std::move(commandes));
    // Only noted here: this transaction is still current, and CompacterJournalSiDu does nothing
    // while one is open. Terminer acts on it.
    FCompactageAVerifier = true;
  }
}

void TNetTransaction::ExecuterRollback() {
  FCommandes.clear();
  TTransactionBaseMemoire::ExecuterRollback();
}

void TNetTransaction::LibererInterlocuteur() {
  if (!FInterlocuteurForce) return;
  // Lowered before the call, so that Terminer followed by the destructor gives the request back
  // once.
  FInterlocuteurForce = false;
  if (FRenvoi->Base() != nullptr) FRenvoi->Base()->LibererInterlocuteurBase();
}

void TNetTransaction::JouerCommandesDifferees() {
  if (!FExecutionDifferee) return;
  // Lowered before playing: if a command raises, the destructor does not play them a second time.
  FExecutionDifferee = false;
  if (FRenvoi->Base() != nullptr) FRenvoi->Base()->ExecuterCommandesDifferees();
}

// Each step runs even if an earlier one failed, and the first exception is the one raised at the
// end. Stopping early would leave the interlocutor forced and the held-back commands unplayed.
void TNetTransaction::Terminer() {
  std::exception_ptr echec;
  try {
    TTransactionBaseMemoire::Terminer();
  } catch (...) {
    echec = std::current_exception();
  }
  LibererInterlocuteur();
  try {
    JouerCommandesDifferees();
  } catch (...) {
    if (!echec) echec = std::current_exception();
  }
  if (echec) std::rethrow_exception(echec);
  // Reached only when nothing raised. The exchange clears the request, so one commit leads to one
  // check at most.
  if (std::exchange(FCompactageAVerifier, false) && FRenvoi->Base() != nullptr) FRenvoi->Base()->CompacterJournalSiDu();
}

}  // namespace ql
