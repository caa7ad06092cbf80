/*
 * Writes journal lines for changes to a base's users, their double authentication, their known
 * connection sources and its password settings. For a table modification, the "before"
 * notification compares the stored record with the incoming one and keeps the differences pending,
 * and the "after" notification turns them into changes. With a current transaction, a change waits
 * in a TInfosCommitChangements attached to it, climbs to the parent at each commit, and reaches
 * the journal when a transaction without a parent commits. Without one, it is written at once, as
 * are the settings notifications that come through the relay. Journalling errors derived from
 * std::exception are caught here, so they do not make the change itself fail.
 */
#include "controller/securisationcompte/JournalisationChangementsMdP.h"

#include <utility>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "data/bases/BaseXiAvecSession.h"
#include "framework/base/Exception.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/sessions/I_QuiUtilisateurUTI.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/sessions/Qui.h"

namespace ql {

namespace {

// The display name form of a modified user.
constexpr uint8_t kFormeNomUtilisateurModifie = 5;

// The notifications' own names, for the exception line.
constexpr char16_t kEvtOptionsMotDePasse[] = u"SurChangementOptionsGenerationMotDePasse";
constexpr char16_t kEvtTailleMinMotDePasse[] = u"SurChangementTailleMinMotDePasse";
constexpr char16_t kEvtPolitiqueMotDePassePerime[] = u"SurChangementPolitiqueChangementMotDePassePerime";
constexpr char16_t kEvtModesDoubleAuthentification[] = u"SurChangementImposerDoubleAuthentification";
constexpr char16_t kEvtAutorisationReinitialisationPIN[] = u"SurChangementAutorisationReInitialisationCodePIN";
constexpr char16_t kEvtDureeVieMotDePasse[] = u"SurChangementDureeVieMotDePasse";
constexpr char16_t kEvtDemandeReinitialisationPIN[] = u"SurDemandeReInitialisationCodePIN";

// The lookup goes by name and the cast checks the type, so the result is nil both when the
// transaction has no such information and when the entry found under that name is of another
// class.
TInfosCommitChangements* InfosDe(ITransactionBase& ATransaction) {
  return dynamic_cast<TInfosCommitChangements*>(ATransaction.ChercherInfoSupplementaire(kNomInfosCommitChangements));
}

// The record a notification carries for its I-th number; nil when it
// carries none.
const void* ContenuOperation(const TypeOperationXi& AOperation, size_t AIndice) {
  // The bound matters because Contenus may be shorter than Numeros: with three numbers and two
  // contents, index 2 gives nil, and the comparison methods treat nil as nothing to compare.
  return AIndice < AOperation.Contenus.size() ? AOperation.Contenus[AIndice] : nullptr;
}

}  // namespace

// ---- TInfosCommitChangements

TInfosCommitChangements::TInfosCommitChangements(IPtr<IBaseTrans> ABaseTrans, String ANom,
                                                 IPtr<IJournalChangementsMdP> AJournal, const TGUID& AIdSession,
                                                 TypeInfosUtilisateur AInfosUtilisateurModifiant)
    : TInfosTransactionSupplementaire(std::move(ANom)),
      FBaseTrans(std::move(ABaseTrans)),
      FJournal(std::move(AJournal)),
      FIdSession(AIdSession),
      FInfosUtilisateurModifiant(std::move(AInfosUtilisateurModifiant)) {}

// Hands a new, empty information object over to ATransaction and returns a plain pointer to it for
// adding changes. The caller does not own the result and must not free it. AIdSession and
// AInfosUtilisateurModifiant are fixed here: Commit writes the changes held by this object under
// that session and that user.
TInfosCommitChangements* TInfosCommitChangements::Attacher(ITransactionBase& ATransaction, IPtr<IBaseTrans> ABaseTrans,
                                                           IPtr<IJournalChangementsMdP> AJournal,
                                                           const TGUID& AIdSession,
                                                           const TypeInfosUtilisateur& AInfosUtilisateurModifiant) {
  auto infos = std::make_unique<TInfosCommitChangements>(std::move(ABaseTrans), String(kNomInfosCommitChangements),
                                                         std::move(AJournal), AIdSession, AInfosUtilisateurModifiant);
  // Taken before the move below, after which infos no longer points to the object.
  TInfosCommitChangements* const resultat = infos.get();
  TableauInfosTransactionSupplementaires tableau;
  tableau.push_back(std::move(infos));
  static_cast<void>(ATransaction.AjouterInfosSupplementaires(std::move(tableau)));
  return resultat;
}

// Passes the held changes to the parent transaction or, when there is none, writes them. With an
// outer and an inner transaction, a change made in the inner one is appended to the outer one's
// list at the inner commit, and written when the outer one commits. Nothing derived from
// std::exception leaves this method.
void TInfosCommitChangements::Commit() {
  // The list is emptied before anything else, so that a later call on the same object does not
  // pass on or write the same changes twice.
  std::vector<TypeChangement> changements = std::move(FChangements);
  FChangements.clear();
  try {
    // While it commits, the transaction is still the base's current one.
    const IPtr<ITransactionBase> courante = FBaseTrans ? FBaseTrans->GetTransactionCourante() : nullptr;
    // No current transaction counts as no parent: the changes are then written directly below.
    const IPtr<ITransactionBase> parente = courante ? courante->GetTransactionParente() : nullptr;
    if (parente) {
      TInfosCommitChangements* infosParente = InfosDe(*parente);
      if (infosParente == nullptr) {
        // Every enclosing transaction was given one when the change was
        // made; should the parent have none, it gets one, so that its own
        // end still decides.
        infosParente = Attacher(*parente, FBaseTrans, FJournal, FIdSession, FInfosUtilisateurModifiant);
      }
      // Appended in the order they were made, so that the journal keeps the order of the changes
      // within this transaction. From here on they are written under the session and user of the
      // parent's information object.
      for (TypeChangement& changement : changements) infosParente->Ajouter(std::move(changement));
      return;
    }
  } catch (const std::exception&) {
    // Written below rather than lost.
  }
  // Without a journal the changes are dropped silently, since there is nowhere to write them.
  if (!FJournal) return;
  for (const TypeChangement& changement : changements) {
    // The try is inside the loop so that a failed line costs that line alone; around the loop, one
    // failure would lose the changes after it.
    try {
      Journaliser(*FJournal, FIdSession, FInfosUtilisateurModifiant, changement);
    } catch (const std::exception&) {
      // The commit is never failed by its journal; the next change is written.
    }
  }
}

// Turns one change into journal calls according to its TypeModif. It is used both by Commit and by
// the immediate path without a transaction. It catches nothing itself: its callers have to deal
// with a journal that raises.
void TInfosCommitChangements::Journaliser(IJournalChangementsMdP& AJournal, const TGUID& AIdSession,
                                          const TypeInfosUtilisateur& AModifiant, const TypeChangement& AChangement) {
  const TypeInfosUtilisateur& cible = AChangement.InfosUtilisateurModifie;
  switch (AChangement.TypeModif) {
    case MB_CreationUtilisateur:
      AJournal.JournaliserCreationUtilisateur(AIdSession, AModifiant, cible, AChangement.CreationUtilisateur.Secret);
      break;
    // One modification may give several lines, because the tests are independent. A modification
    // that changes the password and also disables the user holds NC_MotDePasse and
    // NC_Desactivation, and so gives two lines, the password first.
    case MB_ChangementUtilisateur: {
      const TypeJSCModificationUtilisateur& m = AChangement.ModificationUtilisateur;
      if (m.Changements.Contient(NC_Login))
        AJournal.JournaliserChangementLogin(AIdSession, AModifiant, cible, m.SecretAvant, m.SecretApres);
      if (m.Changements.Contient(NC_MotDePasse))
        AJournal.JournaliserChangementMotDePasse(AIdSession, AModifiant, cible, m.SecretAvant, m.SecretApres);
      // The journal method takes the active state while the record keeps the disabled one, hence
      // the negation: a user who has just been disabled has DesactiveApres true and is journalled
      // with false.
      if (m.Changements.Contient(NC_Desactivation))
        AJournal.JournaliserActivationUtilisateur(AIdSession, AModifiant, cible, !m.DesactiveApres);
      if (m.Changements.Contient(NC_SuperAdministrateur))
        AJournal.JournaliserRoleSuperAdministrateur(AIdSession, AModifiant, cible, !m.SuperAdministrateurApres);
      break;
    }
    // The modified user comes from the source's own record and not from cible: the handlers of
    // this kind of change leave the outer InfosUtilisateurModifie at its default.
    case MB_GestionSourceConnexion: {
      const TypeJSCSourceConnexion& s = AChangement.SourceConnexion;
      if (s.TypeModification == TM_Modification)
        AJournal.JournaliserModificationSourceConnexion(AIdSession, AModifiant, s.InfosUtilisateurModifie,
                                                        s.SourceConnexion, s.SourceConnexionAvant);
      else
        AJournal.JournaliserAjoutSuppressionSourceConnexion(AIdSession, AModifiant, s.InfosUtilisateurModifie,
                                                            s.TypeModification == TM_Creation, s.SourceConnexion);
      break;
    }
    // As for sources, the modified user is read from the inner record. Creation separates the
    // first choice, which has no earlier value to report, from a modification, which is journalled
    // with both values.
    case MB_DoubleAuthentification: {
      const TypeJSCDoubleAuthentification& d = AChangement.DoubleAuthentification;
      if (d.Creation)
        AJournal.JournaliserChoixDoubleAuthentification(AIdSession, AModifiant, d.InfosUtilisateurModifie,
                                                        d.DoubleAuthentification);
      else
        AJournal.JournaliserModificationDoubleAuthentification(AIdSession, AModifiant, d.InfosUtilisateurModifie,
                                                               d.DoubleAuthAvant, d.DoubleAuthentification);
      break;
    }
  }
}

// ---- TJournalisationChangementsMdP

// The subscriber the base's invoker holds: it reaches the journalling while
// the journalling lives, so that its owner frees it without a reference
// left.
class TJournalisationChangementsMdP::TRelaisAbonne
    : public TImplemente<TObjetInterfacable, IAbonneChangementSecurite> {
 public:
  explicit TRelaisAbonne(TJournalisationChangementsMdP* ACible) : TImplemente(true), FCible(ACible) {}
  // After this call the forwarding methods do nothing. The invoker may therefore still hold the
  // relay, and even notify it, once the journalling is gone.
  void Couper() { FCible = nullptr; }

  void SurChangementOptionsGenerationMotDePasse(TypeOptionsGenerationMotDePasse AOptions) override {
    if (FCible) FCible->SurChangementOptionsGenerationMotDePasse(AOptions);
  }
  void SurChangementTailleMinMotDePasse(int32_t ATailleMin) override {
    if (FCible) FCible->SurChangementTailleMinMotDePasse(ATailleMin);
  }
  void SurChangementPolitiqueChangementMotDePassePerime(TypePolitiqueChangementMotDePassePerime APolitique) override {
    if (FCible) FCible->SurChangementPolitiqueChangementMotDePassePerime(APolitique);
  }
  void SurChangementImposerDoubleAuthentification(TypeModesGestionDoubleAuthentification AModes) override {
    if (FCible) FCible->SurChangementImposerDoubleAuthentification(AModes);
  }
  void SurChangementAutorisationReInitialisationCodePIN(bool AAutoriser) override {
    if (FCible) FCible->SurChangementAutorisationReInitialisationCodePIN(AAutoriser);
  }
  void SurChangementDureeVieMotDePasse(int32_t ANombreJours) override {
    if (FCible) FCible->SurChangementDureeVieMotDePasse(ANombreJours);
  }
  void SurDemandeReInitialisationCodePIN() override {
    if (FCible) FCible->SurDemandeReInitialisationCodePIN();
  }

 private:
  // A plain pointer that keeps nothing alive. It is nil once cut, so each forwarding method tests
  // it before use.
  TJournalisationChangementsMdP* FCible;
};

TJournalisationChangementsMdP::TJournalisationChangementsMdP(TBaseXiAvecSession& ABase,
                                                             IPtr<IJournalChangementsMdP> AJournal,
                                                             TXiClientServeur_* ATableUtilisateursSecrets,
                                                             TXiClientServeur_* ATableUtilisateursDoubleAuth,
                                                             TXiClientServeur_* ATableSources)
    : TImplemente(false),
      FBase(ABase),
      FJournal(std::move(AJournal)),
      FTableUtilisateursSecrets(ATableUtilisateursSecrets),
      FTableUtilisateursDoubleAuth(ATableUtilisateursDoubleAuth),
      FTableSources(ATableSources) {
  // Each table is optional, and a nil one is not subscribed to. The same table may be given for
  // both secrets and double authentication, as the derived class below does with the users table:
  // its two subscriptions differ by their callback, and one user modification then goes through
  // both handlers.
  QL_VERIFIER_SEQUENCE(FSequence);
  TPublisherBaseXi& publisher = FBase.GetPublisher();
  if (FTableUtilisateursSecrets)
    static_cast<void>(publisher.AbonnerSousTransaction(
        TypeCallbackNotificationXi::De<&TJournalisationChangementsMdP::SurOperationUtilisateur>(this),
        FTableUtilisateursSecrets));
  if (FTableUtilisateursDoubleAuth)
    static_cast<void>(publisher.AbonnerSousTransaction(
        TypeCallbackNotificationXi::De<&TJournalisationChangementsMdP::SurOperationDoubleAuthentification>(this),
        FTableUtilisateursDoubleAuth));
  if (FTableSources)
    static_cast<void>(publisher.AbonnerSousTransaction(
        TypeCallbackNotificationXi::De<&TJournalisationChangementsMdP::SurOperationSource>(this), FTableSources));
  // Without an invoker manager there is no relay: table changes are still journalled, but settings
  // changes do not reach this object. FRelais left nil tells the destructor that there is nothing
  // to remove.
  if (TGestionnaireInvocateursMultiplesCS* gestionnaire = FBase.GetGestionnaireInvocateursMultiples()) {
    FRelais = ql::Creer<TRelaisAbonne>(this);
    gestionnaire->GetInvocateur<IAbonneChangementSecurite>()->AjouterAbonne(IPtr<IInterface>(FRelais));
  }
}

// Undoes the constructor's subscriptions, so FBase, its publisher and the tables must still exist
// at this point. Any subscription added to the constructor needs its counterpart here, with the
// same callback and table, or the publisher keeps a callback to a destroyed object.
TJournalisationChangementsMdP::~TJournalisationChangementsMdP() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FRelais) {
    // Cut first, so that a notification arriving from now on finds no target, whether or not the
    // removal below takes place.
    FRelais->Couper();
    if (TGestionnaireInvocateursMultiplesCS* gestionnaire = FBase.GetGestionnaireInvocateursMultiples())
      gestionnaire->GetInvocateur<IAbonneChangementSecurite>()->RetirerAbonne(IPtr<IInterface>(FRelais));
  }
  TPublisherBaseXi& publisher = FBase.GetPublisher();
  if (FTableSources)
    publisher.Desabonner(TypeCallbackNotificationXi::De<&TJournalisationChangementsMdP::SurOperationSource>(this),
                         FTableSources);
  if (FTableUtilisateursDoubleAuth)
    publisher.Desabonner(
        TypeCallbackNotificationXi::De<&TJournalisationChangementsMdP::SurOperationDoubleAuthentification>(this),
        FTableUtilisateursDoubleAuth);
  if (FTableUtilisateursSecrets)
    publisher.Desabonner(
        TypeCallbackNotificationXi::De<&TJournalisationChangementsMdP::SurOperationUtilisateur>(this),
        FTableUtilisateursSecrets);
}

// Describes who is making the change, from the base's current session. Without a session, or when
// the session has no identity, it returns blank information and sets AIdSession to a zero GUID, so
// the line can still be written, with no author.
TypeInfosUtilisateur TJournalisationChangementsMdP::GetInfosUtilisateurModifiant(TGUID& AIdSession) {
  TypeInfosUtilisateur infos;
  AIdSession = TGUID{};
  const IPtr<ISessionUtilisateur> session = FBase.GetSessionCourante();
  if (!session) return infos;
  TQui* const qui = session->GetQui();
  if (qui == nullptr) return infos;
  infos.Genre = qui->GetGenreIndividu();
  infos.Ident = qui->GetIdentUtilisateur();
  // Set once the identity is known to exist: a session without one leaves the identifier at zero,
  // in keeping with the blank user.
  AIdSession = session->GetIdSession();
  infos.Nom = qui->GetIdentite(kFormeIdentiteAffichage);
  infos.StrGenre = GetStrGenre(infos.Genre);
  IPtr<IQuiUtilisateurUTI> utilisateurUTI;
  // Users of the controller's user base also carry their Ident in that base; for other identities
  // these two fields keep their defaults.
  if (Supports<IQuiUtilisateurUTI>(qui, utilisateurUTI)) {
    infos.UtilisateurProduitLieUTI = true;
    infos.IdentBaseUTI = utilisateurUTI->GetIdent();
  }
  return infos;
}

// Finds where the changes of an operation must wait. AIdSession and AModifiant are filled even
// when the result is nil, because the caller then writes at once and needs them. Nil means no
// transactional base or no current transaction. Call it once per operation and reuse the result
// for all its numbers.
TInfosCommitChangements* TJournalisationChangementsMdP::PreparerJournalisation(TGUID& AIdSession,
                                                                              TypeInfosUtilisateur& AModifiant) {
  AModifiant = GetInfosUtilisateurModifiant(AIdSession);
  const IPtr<IBaseTrans>& baseTrans = FBase.GetBaseTrans();
  if (!baseTrans) return nullptr;
  const IPtr<ITransactionBase> courante = baseTrans->GetTransactionCourante();
  if (!courante) return nullptr;
  // Every enclosing transaction without information gets one, up to the
  // first that has one: a commit then always finds its parent's.
  TInfosCommitChangements* infosCourante = nullptr;
  // Goes from the innermost transaction outwards. With T3 inside T2 inside T1, and T1 alone
  // already equipped, T3 and T2 each get an information object, T1's is found and ends the walk,
  // and T3's is returned.
  for (IPtr<ITransactionBase> transaction = courante; transaction;
       transaction = transaction->GetTransactionParente()) {
    TInfosCommitChangements* infos = InfosDe(*transaction);
    const bool existante = infos != nullptr;
    if (!existante) {
      infos = TInfosCommitChangements::Attacher(*transaction, baseTrans, FJournal, AIdSession, AModifiant);
    }
    // True on the first turn alone, so the result belongs to the current transaction and not to an
    // enclosing one.
    if (infosCourante == nullptr) infosCourante = infos;
    // The walk can stop here: when this transaction was equipped from this method, its enclosing
    // transactions were equipped in the same walk or already had theirs.
    if (existante) break;
  }
  return infosCourante;
}

// A nil AInfos means there is no commit to wait for, so the change is written at once. An error
// from that write goes up to the SurOperation handler, which records it. With an AInfos,
// AIdSession and AModifiant are not used: the line will carry those of the information object that
// finally writes it.
void TJournalisationChangementsMdP::Journaliser(TInfosCommitChangements* AInfos, const TGUID& AIdSession,
                                                const TypeInfosUtilisateur& AModifiant,
                                                TInfosCommitChangements::TypeChangement AChangement) {
  if (AInfos != nullptr) {
    AInfos->Ajouter(std::move(AChangement));
  } else if (FJournal) {
    TInfosCommitChangements::Journaliser(*FJournal, AIdSession, AModifiant, AChangement);
  }
}

// Records a failure of the journalling itself, under the name of the event being handled. Session
// and user are left blank on purpose: reading them may be the very step that failed, and reading
// them again here could raise once more.
void TJournalisationChangementsMdP::JournaliserException(StringView AEvenement, const std::exception& AException) {
  if (!FJournal) return;
  try {
    FJournal->JournaliserExceptionEvenement(TGUID{}, TypeInfosUtilisateur{}, AEvenement, AException);
  } catch (const std::exception&) {
    // The journal's own failure must not reach the change either.
  }
}

// Common body of the settings notifications: it finds the author, then lets ANotification write
// the line at once, without waiting for a commit. The callable is run before this method returns
// and is not kept, which is why the callers can capture their parameters by reference.
template <class TNotification>
void TJournalisationChangementsMdP::JournaliserNotification(StringView AEvenement, TNotification&& ANotification) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FJournal) return;
  try {
    TGUID session;
    const TypeInfosUtilisateur modifiant = GetInfosUtilisateurModifiant(session);
    ANotification(*FJournal, session, modifiant);
  } catch (const std::exception& e) {
    JournaliserException(AEvenement, e);
  }
}

void TJournalisationChangementsMdP::SurChangementOptionsGenerationMotDePasse(TypeOptionsGenerationMotDePasse AOptions) {
  JournaliserNotification(kEvtOptionsMotDePasse,
                          [&](IJournalChangementsMdP& AJournal, const TGUID& ASession, const TypeInfosUtilisateur& AQui) {
                            AJournal.JournaliserOptionsMotsDePasse(ASession, AQui, AOptions);
                          });
}

void TJournalisationChangementsMdP::SurChangementTailleMinMotDePasse(int32_t ATailleMin) {
  JournaliserNotification(kEvtTailleMinMotDePasse,
                          [&](IJournalChangementsMdP& AJournal, const TGUID& ASession, const TypeInfosUtilisateur& AQui) {
                            AJournal.JournaliserTailleMinMotsDePasse(ASession, AQui, ATailleMin);
                          });
}

void TJournalisationChangementsMdP::SurChangementPolitiqueChangementMotDePassePerime(
    TypePolitiqueChangementMotDePassePerime APolitique) {
  JournaliserNotification(kEvtPolitiqueMotDePassePerime,
                          [&](IJournalChangementsMdP& AJournal, const TGUID& ASession, const TypeInfosUtilisateur& AQui) {
                            AJournal.JournaliserPolitiqueMotsDePassePerimes(ASession, AQui, APolitique);
                          });
}

void TJournalisationChangementsMdP::SurChangementImposerDoubleAuthentification(
    TypeModesGestionDoubleAuthentification AModes) {
  JournaliserNotification(kEvtModesDoubleAuthentification,
                          [&](IJournalChangementsMdP& AJournal, const TGUID& ASession, const TypeInfosUtilisateur& AQui) {
                            AJournal.JournaliserModesDoubleAuthentification(ASession, AQui, AModes);
                          });
}

void TJournalisationChangementsMdP::SurChangementAutorisationReInitialisationCodePIN(bool AAutoriser) {
  JournaliserNotification(kEvtAutorisationReinitialisationPIN,
                          [&](IJournalChangementsMdP& AJournal, const TGUID& ASession, const TypeInfosUtilisateur& AQui) {
                            AJournal.JournaliserAutorisationReinitialisationPIN(ASession, AQui, AAutoriser);
                          });
}

void TJournalisationChangementsMdP::SurChangementDureeVieMotDePasse(int32_t ANombreJours) {
  JournaliserNotification(kEvtDureeVieMotDePasse,
                          [&](IJournalChangementsMdP& AJournal, const TGUID& ASession, const TypeInfosUtilisateur& AQui) {
                            AJournal.JournaliserDureeVieMotsDePasse(ASession, AQui, ANombreJours);
                          });
}

void TJournalisationChangementsMdP::SurDemandeReInitialisationCodePIN() {
  JournaliserNotification(kEvtDemandeReinitialisationPIN,
                          [&](IJournalChangementsMdP& AJournal, const TGUID& ASession, const TypeInfosUtilisateur& AQui) {
                            AJournal.JournaliserDemandeReinitialisationPIN(ASession, AQui);
                          });
}

// Second half of a modification: matches the differences kept by the "before" notification with
// the numbers of the "after" one. APlacer moves the difference into the right member of the change
// and sets its TypeModif. With numbers 12, 15 and 18 and a difference kept for 15 alone, one
// change results.
template <class TModification, class TPlacer>
void TJournalisationChangementsMdP::JournaliserEnAttente(std::vector<TModification>& AEnAttente,
                                                         const TypeOperationXi& AOperation, TPlacer&& APlacer) {
  // Taken out of the member at once, so the pending list is empty even if a step below raises; a
  // difference whose number is not in this operation is dropped with the local list.
  std::vector<TModification> modifications = std::exchange(AEnAttente, {});
  // Leaves before PreparerJournalisation, so that a modification touching nothing of interest
  // attaches no information to the transactions.
  if (modifications.empty()) return;
  TGUID session;
  TypeInfosUtilisateur modifiant;
  TInfosCommitChangements* infos = PreparerJournalisation(session, modifiant);
  for (const uint32_t numero : AOperation.Numeros)
    for (TModification& modification : modifications) {
      if (modification.NumeroArticle != numero) continue;
      TInfosCommitChangements::TypeChangement changement;
      APlacer(changement, numero, std::move(modification));
      Journaliser(infos, session, modifiant, std::move(changement));
      // One change per number; the modification has just been moved from and must not be read
      // again.
      break;
    }
}

// Keeps errors derived from std::exception away from the operation that triggered the
// notification; they become a journal line instead.
void TJournalisationChangementsMdP::SurOperationUtilisateur(const TypeOperationXi& AOperation) {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    TraiterOperationUtilisateur(AOperation);
  } catch (const std::exception& e) {
    // Whatever a failed step left pending is discarded, so that a later "after" notification
    // cannot match it with another modification of the same number.
    FModificationsUtilisateurs.clear();
    JournaliserException(NomTypeOperation(AOperation.Operation), e);
  }
}

// Same barrier as for users, with its own pending list: in the derived class below both handlers
// follow the users table, and a failure in one must not discard what the other has kept.
void TJournalisationChangementsMdP::SurOperationDoubleAuthentification(const TypeOperationXi& AOperation) {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    TraiterOperationDoubleAuthentification(AOperation);
  } catch (const std::exception& e) {
    FModificationsDoubleAuth.clear();
    JournaliserException(NomTypeOperation(AOperation.Operation), e);
  }
}

void TJournalisationChangementsMdP::SurOperationSource(const TypeOperationXi& AOperation) {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    TraiterOperationSource(AOperation);
  } catch (const std::exception& e) {
    FModificationsSources.clear();
    JournaliserException(NomTypeOperation(AOperation.Operation), e);
  }
}

void TJournalisationChangementsMdP::TraiterOperationUtilisateur(const TypeOperationXi& AOperation) {
  using TChangement = TInfosCommitChangements::TypeChangement;
  switch (AOperation.Operation) {
    // The new secret is read from the table, which is possible because the record already exists
    // in this notification. A number that cannot be read is skipped and the others are still
    // journalled.
    case cNotifApresCreation: {
      TGUID session;
      TypeInfosUtilisateur modifiant;
      TInfosCommitChangements* infos = PreparerJournalisation(session, modifiant);
      for (const uint32_t numero : AOperation.Numeros) {
        TChangement changement;
        changement.TypeModif = TInfosCommitChangements::MB_CreationUtilisateur;
        changement.CreationUtilisateur.NumeroArticle = numero;
        if (!LireSecret(numero, changement.CreationUtilisateur.Secret)) continue;
        changement.InfosUtilisateurModifie = GetInfosUtilisateurModifie(GTJ_Utilisateur, numero);
        Journaliser(infos, session, modifiant, std::move(changement));
      }
      break;
    }
    // The comparison has to be made now: the table still holds the old record while the
    // notification carries the new one. The list is cleared first because an earlier modification
    // may never have reached its "after" notification.
    case cNotifAvantModification:
      FModificationsUtilisateurs.clear();
      for (size_t i = 0; i < AOperation.Numeros.size(); ++i) {
        TypeJSCModificationUtilisateur modification;
        if (ComparerUtilisateur(AOperation.Numeros[i], ContenuOperation(AOperation, i), modification))
          FModificationsUtilisateurs.push_back(std::move(modification));
      }
      break;
    case cNotifApresModification:
      // The user's identity is read here, after the modification, so a line about a renamed user
      // carries the name the table gives at this moment.
      JournaliserEnAttente(FModificationsUtilisateurs, AOperation,
                           [&](TChangement& AChangement, uint32_t ANumero, TypeJSCModificationUtilisateur&& AModif) {
                             AChangement.TypeModif = TInfosCommitChangements::MB_ChangementUtilisateur;
                             AChangement.InfosUtilisateurModifie = GetInfosUtilisateurModifie(GTJ_Utilisateur, ANumero);
                             AChangement.ModificationUtilisateur = std::move(AModif);
                           });
      break;
    default:
      break;
  }
}

void TJournalisationChangementsMdP::TraiterOperationDoubleAuthentification(const TypeOperationXi& AOperation) {
  using TChangement = TInfosCommitChangements::TypeChangement;
  switch (AOperation.Operation) {
    case cNotifApresCreation: {
      TGUID session;
      TypeInfosUtilisateur modifiant;
      TInfosCommitChangements* infos = nullptr;
      // Preparation is put off until a number really has a double authentication to report, so
      // creating users without one attaches nothing to the transactions.
      bool prepare = false;
      for (const uint32_t numero : AOperation.Numeros) {
        TChangement changement;
        changement.TypeModif = TInfosCommitChangements::MB_DoubleAuthentification;
        TypeJSCDoubleAuthentification& d = changement.DoubleAuthentification;
        if (!LireDoubleAuthentification(numero, d.DoubleAuthentification)) continue;
        // std::exchange returns the previous value, so the call is made for the first number read
        // and not again. With numbers 4, 7 and 9 where 4 is skipped, it runs at 7 and its result
        // serves 9 too.
        if (!std::exchange(prepare, true)) infos = PreparerJournalisation(session, modifiant);
        d.Creation = true;
        d.NumeroArticle = numero;
        d.InfosUtilisateurModifie = GetInfosUtilisateurModifie(GTJ_DoubleAuthentification, numero);
        Journaliser(infos, session, modifiant, std::move(changement));
      }
      break;
    }
    case cNotifAvantModification:
      FModificationsDoubleAuth.clear();
      for (size_t i = 0; i < AOperation.Numeros.size(); ++i) {
        const uint32_t numero = AOperation.Numeros[i];
        TypeJSCDoubleAuthentification d;
        if (!ComparerDoubleAuthentification(numero, ContenuOperation(AOperation, i), d.DoubleAuthAvant,
                                            d.DoubleAuthentification))
          continue;
        d.NumeroArticle = numero;
        // The identity is stored with the difference at this stage, so the "after" step has only
        // to move the record.
        d.InfosUtilisateurModifie = GetInfosUtilisateurModifie(GTJ_DoubleAuthentification, numero);
        FModificationsDoubleAuth.push_back(std::move(d));
      }
      break;
    case cNotifApresModification:
      JournaliserEnAttente(FModificationsDoubleAuth, AOperation,
                           [](TChangement& AChangement, uint32_t, TypeJSCDoubleAuthentification&& AModif) {
                             AChangement.TypeModif = TInfosCommitChangements::MB_DoubleAuthentification;
                             AChangement.DoubleAuthentification = std::move(AModif);
                           });
      break;
    default:
      break;
  }
}

void TJournalisationChangementsMdP::TraiterOperationSource(const TypeOperationXi& AOperation) {
  using TChangement = TInfosCommitChangements::TypeChangement;
  switch (AOperation.Operation) {
    // Creation and deletion share one path because both need a single reading of the record. They
    // differ in timing: a creation is read afterwards, once the record exists, and a deletion
    // beforehand.
    case cNotifApresCreation:
    case cNotifAvantSuppression: {
      TGUID session;
      TypeInfosUtilisateur modifiant;
      TInfosCommitChangements* infos = PreparerJournalisation(session, modifiant);
      for (const uint32_t numero : AOperation.Numeros) {
        TChangement changement;
        changement.TypeModif = TInfosCommitChangements::MB_GestionSourceConnexion;
        TypeJSCSourceConnexion& s = changement.SourceConnexion;
        // Before a deletion the record is still there.
        if (!LireSourceConnexion(numero, s.SourceConnexion)) continue;
        s.TypeModification = AOperation.Operation == cNotifApresCreation ? TM_Creation : TM_Suppression;
        s.NumeroArticle = numero;
        // For a deletion this too depends on the record still being there, since the source's
        // owner is found through it.
        s.InfosUtilisateurModifie = GetInfosUtilisateurModifie(GTJ_SourceConnexion, numero);
        Journaliser(infos, session, modifiant, std::move(changement));
      }
      break;
    }
    // As for users, old and new can be compared only at this stage. A modification that
    // ComparerSourceConnexion does not find relevant leaves nothing pending, and so no line.
    case cNotifAvantModification:
      FModificationsSources.clear();
      for (size_t i = 0; i < AOperation.Numeros.size(); ++i) {
        const uint32_t numero = AOperation.Numeros[i];
        TypeJSCSourceConnexion s;
        if (!ComparerSourceConnexion(numero, ContenuOperation(AOperation, i), s.SourceConnexionAvant,
                                     s.SourceConnexion))
          continue;
        s.TypeModification = TM_Modification;
        s.NumeroArticle = numero;
        s.InfosUtilisateurModifie = GetInfosUtilisateurModifie(GTJ_SourceConnexion, numero);
        FModificationsSources.push_back(std::move(s));
      }
      break;
    case cNotifApresModification:
      JournaliserEnAttente(FModificationsSources, AOperation,
                           [](TChangement& AChangement, uint32_t, TypeJSCSourceConnexion&& AModif) {
                             AChangement.TypeModif = TInfosCommitChangements::MB_GestionSourceConnexion;
                             AChangement.SourceConnexion = std::move(AModif);
                           });
      break;
    default:
      break;
  }
}

// ---- TJournalisationChangementsMdPUTI

TJournalisationChangementsMdPUTI::TJournalisationChangementsMdPUTI(TBaseXiUTI& ABase,
                                                                   IPtr<IJournalChangementsMdP> AJournal)
    : TJournalisationChangementsMdP(ABase, std::move(AJournal), ABase.GetTable<TXiUtilisateur>(),
                                    ABase.GetTable<TXiUtilisateur>(), ABase.GetTable<TXiSourceConnexionConnue>()),
      FUtilisateurs(*ABase.GetTable<TXiUtilisateur>()),
      FSources(ABase.GetTable<TXiSourceConnexionConnue>()) {}

// Creates the journalling and gives it to the base. The pointer returned is for use, not for
// freeing. Registration comes before release, so that if registering raises, the local holder
// still has the object.
TJournalisationChangementsMdPUTI* TJournalisationChangementsMdPUTI::Creer(TBaseXiUTI& ABase,
                                                                          IPtr<IJournalChangementsMdP> AJournal) {
  TObjetPossede<TJournalisationChangementsMdPUTI> journalisation =
      CreerPossede<TJournalisationChangementsMdPUTI>(ABase, std::move(AJournal));
  ABase.EnregistrerObjet<TJournalisationChangementsMdPUTI>(journalisation.get(), true);
  return journalisation.release();  // the base's objects own it now
}

// Returns the journalling registered in ABase, or nil when it has none. The caller gets no
// ownership.
TJournalisationChangementsMdPUTI* TJournalisationChangementsMdPUTI::De(const TBaseXiUTI& ABase) {
  TJournalisationChangementsMdPUTI* journalisation = nullptr;
  return ABase.GetObjetsParClasse().TryGet(journalisation) ? journalisation : nullptr;
}

// Fills AResultat with both states of the user and the set of what changed, and returns whether
// that set holds anything. AApres must point to a TypeUtilisateur, as the cast is unchecked; nil
// returns false. A user absent from the table is compared with default "before" values.
bool TJournalisationChangementsMdPUTI::ComparerUtilisateur(uint32_t ANumero, const void* AApres,
                                                           TypeJSCModificationUtilisateur& AResultat) {
  AResultat = {};
  if (AApres == nullptr) return false;
  const TypeUtilisateur& apres = *static_cast<const TypeUtilisateur*>(AApres);
  AResultat.NumeroArticle = ANumero;
  if (const TypeUtilisateur* avant = FUtilisateurs.Contenu(ANumero)) {
    AResultat.SecretAvant = avant->SecretAuthentification;
    AResultat.DesactiveAvant = TXiUtilisateur::EstConnexionInterdite(*avant);
    AResultat.SuperAdministrateurAvant = TXiUtilisateur::EstSuperAdministrateur(*avant);
  }
  AResultat.SecretApres = apres.SecretAuthentification;
  AResultat.DesactiveApres = TXiUtilisateur::EstConnexionInterdite(apres);
  AResultat.SuperAdministrateurApres = TXiUtilisateur::EstSuperAdministrateur(apres);
  // Four independent comparisons, each adding its own flag; a change to other fields of the user
  // alone leaves the set empty and gives no line.
  if (!AResultat.SecretAvant.Login.MemeValeurQue(AResultat.SecretApres.Login)) AResultat.Changements.Inclure(NC_Login);
  if (!AResultat.SecretAvant.ALeMemeMotDePasse(AResultat.SecretApres)) AResultat.Changements.Inclure(NC_MotDePasse);
  if (AResultat.DesactiveAvant != AResultat.DesactiveApres) AResultat.Changements.Inclure(NC_Desactivation);
  if (AResultat.SuperAdministrateurAvant != AResultat.SuperAdministrateurApres)
    AResultat.Changements.Inclure(NC_SuperAdministrateur);
  return !AResultat.Changements.EstVide();
}

// Returns true when the entered label or the system identifier has changed. A modification of the
// kind or of the system label alone returns false and leaves both results blank. AApres must point
// to a TypeSourceConnexionConnue; nil, no sources table or an unknown number also return false.
bool TJournalisationChangementsMdPUTI::ComparerSourceConnexion(uint32_t ANumero, const void* AApres,
                                                               TypeAffSourceConnexionConnue& AAvant,
                                                               TypeAffSourceConnexionConnue& AApresLu) {
  AAvant = {};
  AApresLu = {};
  if (AApres == nullptr || FSources == nullptr) return false;
  const TypeSourceConnexionConnue* avant = FSources->Contenu(ANumero);
  if (avant == nullptr) return false;
  const TypeSourceConnexionConnue& apres = *static_cast<const TypeSourceConnexionConnue*>(AApres);
  const TBaseXiAvecSession& base = GetBase();
  // Compared as plain text, because the same label enciphered twice may give different bytes,
  // which would look like a change. Both texts are kept for filling the results below.
  const String libelleSaisiAvant = base.DechiffrerChaine(avant->LibelleSaisi);
  const String libelleSaisiApres = base.DechiffrerChaine(apres.LibelleSaisi);
  if (libelleSaisiAvant == libelleSaisiApres &&
      base.DechiffrerChaine(avant->IdentifiantSysteme) == base.DechiffrerChaine(apres.IdentifiantSysteme))
    return false;
  AAvant.Genre = avant->Genre;
  AAvant.LibelleSysteme = TypeMotDePasseOffusque(base.DechiffrerChaine(avant->LibelleSysteme));
  AAvant.LibelleSaisi = TypeMotDePasseOffusque(libelleSaisiAvant);
  AApresLu.Genre = apres.Genre;
  AApresLu.LibelleSysteme = TypeMotDePasseOffusque(base.DechiffrerChaine(apres.LibelleSysteme));
  AApresLu.LibelleSaisi = TypeMotDePasseOffusque(libelleSaisiApres);
  return true;
}

// Returns true when the mode or the PIN fingerprint differs. AApres must point to a
// TypeUtilisateur. Once both records are found, AAvant and AApresLu are filled even if the answer
// is false, so callers must go by the return value.
bool TJournalisationChangementsMdPUTI::ComparerDoubleAuthentification(uint32_t ANumero, const void* AApres,
                                                                      TypeGestionDoubleAuthentification& AAvant,
                                                                      TypeGestionDoubleAuthentification& AApresLu) {
  AAvant = {};
  AApresLu = {};
  if (AApres == nullptr) return false;
  const TypeUtilisateur* avant = FUtilisateurs.Contenu(ANumero);
  if (avant == nullptr) return false;
  AAvant = avant->GestionDoubleAuthentification;
  AApresLu = static_cast<const TypeUtilisateur*>(AApres)->GestionDoubleAuthentification;
  // A different mode is enough to answer, and spares deciphering the fingerprints.
  if (AAvant.Mode != AApresLu.Mode) return true;
  // The same bytes are the same fingerprint; else compared deciphered (two
  // encipherings of one value differ).
  if (AAvant.EmpreinteCodePIN == AApresLu.EmpreinteCodePIN) return false;
  const TBaseXiAvecSession& base = GetBase();
  return base.DechiffrerChaineSensible(AAvant.EmpreinteCodePIN) !=
         base.DechiffrerChaineSensible(AApresLu.EmpreinteCodePIN);
}

// Describes the user concerned by a change. For GTJ_SourceConnexion ANumero is the source's number
// and must first be turned into its owner's; for the other kinds it is already the user's. For
// example, source 40 whose NumeroUtilisateur is 7 gives the identity of user 7. The information
// stays blank when no user is found.
TypeInfosUtilisateur TJournalisationChangementsMdPUTI::GetInfosUtilisateurModifie(TypeGenreTableJournalisee AGenre,
                                                                                 uint32_t ANumero) {
  TypeInfosUtilisateur infos;
  uint32_t numeroUtilisateur = ANumero;
  if (AGenre == GTJ_SourceConnexion) {
    const TypeSourceConnexionConnue* source = FSources != nullptr ? FSources->Contenu(ANumero) : nullptr;
    // Zero stands for no owner. Falling back to ANumero here would look up a source's number among
    // the users and could name the wrong person.
    numeroUtilisateur = source != nullptr ? source->NumeroUtilisateur : 0;
  }
  if (numeroUtilisateur == 0) return infos;
  const TypeUtilisateur* utilisateur = FUtilisateurs.Contenu(numeroUtilisateur);
  if (utilisateur == nullptr) return infos;
  infos.Ident = utilisateur->Ident;
  infos.Nom = FUtilisateurs.GetNomAffiche(numeroUtilisateur, kFormeNomUtilisateurModifie);
  infos.StrGenre = kStrGenreUtilisateurBaseUTI;
  infos.StrGenreMdp = kStrGenreMotDePasseBaseUTI;
  return infos;
}

// Copies the secret as stored in the table. When it returns false ASecret is left untouched, so
// the caller must not use it; the creation handler skips such a number.
bool TJournalisationChangementsMdPUTI::LireSecret(uint32_t ANumero, TypeSecretAuthentification& ASecret) {
  const TypeUtilisateur* utilisateur = FUtilisateurs.Contenu(ANumero);
  if (utilisateur == nullptr) return false;
  ASecret = utilisateur->SecretAuthentification;
  return true;
}

bool TJournalisationChangementsMdPUTI::LireSourceConnexion(uint32_t ANumero, TypeAffSourceConnexionConnue& ASource) {
  ASource = {};
  const TypeSourceConnexionConnue* source = FSources != nullptr ? FSources->Contenu(ANumero) : nullptr;
  if (source == nullptr) return false;
  const TBaseXiAvecSession& base = GetBase();
  ASource.Genre = source->Genre;
  ASource.LibelleSysteme = TypeMotDePasseOffusque(base.DechiffrerChaine(source->LibelleSysteme));
  ASource.LibelleSaisi = TypeMotDePasseOffusque(base.DechiffrerChaine(source->LibelleSaisi));
  return true;
}

}  // namespace ql
