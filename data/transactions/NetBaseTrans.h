// The database object of a transactional base. Each change of its tables
// that must be journalled becomes a serialized command, gathered in the
// innermost open transaction, handed to the parent when a nested
// transaction commits, and written to the base's journal and broadcast when
// the outermost one commits; a rollback drops what was gathered. A command
// received while a transaction is open is held back and played when the
// outermost transaction ends.
//
// The outermost commit keeps its changes only once their journal is on the
// disk: the commands are written, the file object flushed (fdatasync), then
// the tables' savepoints dropped and the commands broadcast. A write or a
// flush that fails rolls the changes back and the commit raises, so that a
// caller is never told of a change the disk may not hold. With a compaction
// set (SetCompactageJournal), a commit that leaves the own file's journal too
// long is followed by a full write of the base, which leaves the file without
// journal.
//
//   IPtr<TNetBaseTrans> base = CreerNetBase<TNetBaseTrans>(0, std::move(baseXi), false, perso, information);
//   base->SetEcrivainDirect(base->CreerEcrivainCommandesFichier(), notifiant);
//   base->SetEcritureCommandesActive(true);
//   IPtr<ITransactionBase> transaction = base->DemarrerTransaction(false);
//   ... changes of the tables ...
//   transaction->Commit();
//
// What the base holds, or what may outlive it (command writers, invokers), is
// given its followed reference GetReferenceSuivie(), never the base itself.
// The journalling rule is TJournalisationCommandes (data/NetXiTrans.h);
// commands become bytes and are played by
// TLectureEcritureCommandesModifications; a program's copy follows them
// through TGestionNotificationsCommandesModifications; a served base's writer
// and broadcaster are installed by InstallerJournalisationCommandes
// (data/NotifiantCommandesModificationsNotificationsCS.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/bases/I_BaseTrans.h"
#include "data/bases/TransactionBaseMemoire.h"
#include "data/netbase/NetBase.h"
#include "data/netbase/NetXiTrans.h"
#include "data/netdonnees/CommandeModification.h"
#include "data/netdonnees/I_NetBaseTrans.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(NetBaseTrans_RS_TransactionBaseDistante,
                  u"Il est impossible de démarrer une transaction sur une base distante.")

QL_RESOURCESTRING(NetBaseTrans_RS_CompactageImpossible, u"Compactage du journal impossible : %s")

// When the journal of a base's own file is compacted: once an outermost
// commit leaves it longer than both Plancher bytes and PourcentageCorps
// percent of the base written whole, the base is written whole again in
// ModeEcriture (EcrireNetBase, data/fichiers/EcritureNetBase.h). The new
// content replaces the file through a temporary file beside it (fsync,
// rename, fsync of the folder): a crash at any point leaves the old file or
// the new one, each whole, and each holding every committed change.
struct TypeCompactageJournalNetBase {
  uint8_t ModeEcriture = 0;
  int64_t PourcentageCorps = 100;
  int64_t Plancher = 1024 * 1024;
};

// The name under which a base registers the data item of its parameter sets.
inline constexpr char16_t kNomNetDonneeParametresBase[] = u"PARAMBASE";

// A transaction of a transactional base: the commands it gathered.
struct ITransactionNetBase : virtual ITransactionBase {
  static constexpr TGUID IID = QL_GUID("{8E41C6B2-0D97-4F3A-B5E8-2C71A9D40F63}");

  // Appends copies of ACommandes, in their order.
  virtual void AjouterCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) = 0;
  // The commands held back are to be played when this transaction ends.
  virtual void DiffererExecutionCommandes() = 0;
};

// Turns a modification of a named parameter set into a command of the base.
struct IGestionNetModifParametreBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2B7F9E14-C85A-4D06-A3E1-5F0D82B6C947}");

  virtual void ModifierParametreBase(StringView ANomParametreBase, int32_t AValeur,
                                     const std::vector<IPtr<ICustomParametre>>& AParametres, bool AForcer) = 0;
};

class TRenvoiNetBaseTrans;

class TNetBaseTrans : public TImplemente<TNetBase, IBaseTrans, INetBaseTrans, IJournalisationSuspendue,
                                         INetBaseJournalisation, IGestionNetModifParametreBase> {
  QL_CLASSE(TNetBaseTrans, TNetBase)

 public:
  // The Xi base's transactions are opened through this base (unless the
  // base is a detached copy).
  TNetBaseTrans(int32_t AGenre, std::unique_ptr<TBaseXi> ABase, bool AInterditPublication,
                IPtr<IPersonnalisationNetBase> APersonnalisation, IPtr<IInformationApplication> AInformation);
  // Detaches the command writer and broadcaster and the Xi base; an open
  // transaction no longer reaches the base.
  ~TNetBaseTrans() override;

  // ---- IBaseTrans
  // A simulation never journals. An ordinary transaction on a remote Xi
  // base is refused (NetBaseTrans_RS_TransactionBaseDistante).
  IPtr<ITransactionBase> DemarrerTransaction(bool ASimulation) override;
  // While the content is loaded or a transaction is open.
  bool NotificationRetenue() override;
  IPtr<ITransactionBase> GetTransactionCourante() override { return FTransactionCourante; }
  void SetTransactionCourante(IPtr<ITransactionBase> ATransaction) override {
    FTransactionCourante = std::move(ATransaction);
  }
  TGestionnaireInvocateursMultiples& GetGestionnaireEvenements() override {
    return TNetBase::GetGestionnaireEvenements();
  }

  // ---- INetBaseTrans, with the base's own rules
  // Also while the current transaction is (inside) a simulation.
  bool JournalisationSuspendue() override;
  bool AUneTransactionEnCours() override { return FTransactionCourante != nullptr; }
  // Commands are produced now: journalling not suspended, a local Xi base,
  // neither loading its content nor being written, and loaded.
  bool DoitJournaliser();
  // Serializes ACommande and adds it to the current transaction, or
  // journals it at once outside any. Nothing without command reader.
  void JournaliserCommande(TCommandeModification& ACommande, bool AForcer);
  // Nothing for an empty array. Written when writing is active or AForcer;
  // broadcast only when writing is active, with the caller being served on
  // the base's interlocutor as their source.
  void JournaliserCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes, bool AForcer) override;
  // The outermost open transaction plays the held-back commands at its end.
  void MarquerExecutionDifferee() override;
  // Plays the commands held back while a transaction was open.
  void ExecuterCommandesDifferees() override;
  // The base interlocutor is used (counted requests) over the session's.
  void ForcerInterlocuteurBase() override { DemanderInterlocuteurBase(); }
  void LibererInterlocuteurBase() override {
    if (GetDemandesInterlocuteurBase() > 0) RendreInterlocuteurBase();
  }
  // The whole base written to its own file through its file object (write
  // mode 0, no option); nothing without a file object.
  void EnregistrerBase() override;

  // ---- The journal in the base's own file
  // A command writer that appends the commands to be written to the file
  // at the end of this base's own file; it follows the base without
  // keeping it alive, so the base may hold it (SetEcrivainDirect).
  IPtr<IEcrivainDirectCommandesModifications> CreerEcrivainCommandesFichier() const;
  // Appends the blocks of ACommandes whose actions include writing to the
  // file, in one write, through the file object; nothing without one.
  // EExceptionEcritureFichier when the file refuses.
  void AjouterCommandesAuFichier(const std::vector<TypeCommandeSerialisee>& ACommandes);
  // The two halves of JournaliserCommandes: written (when writing is active
  // or AForcer), then broadcast (when writing is active).
  void EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes, bool AForcer);
  void DiffuserCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes);
  // The same with commands the caller no longer needs: the broadcaster
  // takes their bytes.
  void DiffuserCommandes(std::vector<TypeCommandeSerialisee>&& ACommandes);
  // What the outermost commit writes: ACommandes written, then what the file
  // object appended flushed to the disk. Raises what the writer or the flush
  // raise (EExceptionEcritureFichierPhysique "Erreur Flush").
  void EcrireCommandesDurables(const std::vector<TypeCommandeSerialisee>& ACommandes);

  // ---- Compaction of the own file's journal (none: never)
  void SetCompactageJournal(std::optional<TypeCompactageJournalNetBase> ACompactage) {
    FCompactage = ACompactage;
    FJournalAvantEssai = 0;
  }
  const std::optional<TypeCompactageJournalNetBase>& GetCompactageJournal() const { return FCompactage; }
  // Outside any transaction, writes the base whole when the journal has
  // grown past the compaction's bounds. Never raises: a failed write leaves
  // the file as it was (its journal holds every change) and is tried again
  // once the journal has grown by the floor once more.
  void CompacterJournalSiDu();
  // Rolls every open transaction back, innermost first (what they gathered
  // is lost), then flushes as the base does.
  void Flush() override;

  // A reference that follows this base without keeping it alive, for what
  // may outlive it (invokers held by services) or what the base holds (a
  // command writer); it answers INetBaseTrans too.
  IPtr<IBaseTrans> GetReferenceSuivie() const;
  // The base AReference (from GetReferenceSuivie) follows; nil once that
  // base is gone.
  static TNetBaseTrans* BaseSuivie(const IPtr<IBaseTrans>& AReference);

  // ---- INetBaseJournalisation (what its table bodies ask)
  bool JournalisationActive() override;
  void JournaliserCommande(TCommandeModification& ACommande) override { JournaliserCommande(ACommande, false); }
  bool TransactionOuverte() override { return AUneTransactionEnCours(); }

  // ---- IGestionNetModifParametreBase
  // Nothing without command writer. When commands are produced now and
  // writing is active (or AForcer), an "MP" command on the item
  // kNomNetDonneeParametresBase; otherwise the work session is marked
  // modified unless the content is being loaded.
  void ModifierParametreBase(StringView ANomParametreBase, int32_t AValeur,
                             const std::vector<IPtr<ICustomParametre>>& AParametres, bool AForcer) override;

 protected:
  // A new TNetTransaction on this base.
  virtual IPtr<ITransactionBase> CreerTransaction(bool ASimulation);
  IPtr<TNetBase> CreerInstanceClone() override { return CreerInstanceCloneDe<TNetBaseTrans>(); }

 private:
  // What the Xi base and the transactions hold instead of the base: a base
  // is never kept alive by what it owns. Cut when the base goes.
  IPtr<TRenvoiNetBaseTrans> FRenvoi;
  IPtr<ITransactionBase> FTransactionCourante;
  std::optional<TypeCompactageJournalNetBase> FCompactage;
  // After a failed compaction, the journal's length the next try waits for.
  int64_t FJournalAvantEssai = 0;
};

// A transaction of a TNetBaseTrans: the in-memory transaction of its Xi base
// plus the commands gathered while it is open.
class TNetTransaction : public TImplemente<TTransactionBaseMemoire, ITransactionNetBase> {
  QL_CLASSE(TNetTransaction, TTransactionBaseMemoire)

 public:
  // A simulation (or a transaction inside one) forces the base interlocutor
  // until it ends.
  TNetTransaction(IPtr<TRenvoiNetBaseTrans> ARenvoi, TBaseXi& ABaseXi, bool ASimulation);
  // Plays the held-back commands when that is still due; releases the base
  // interlocutor when still forced.
  ~TNetTransaction() override;

  void AjouterCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) override;
  // Appends ACommande itself.
  void AjouterCommande(TypeCommandeSerialisee&& ACommande) { FCommandes.push_back(std::move(ACommande)); }
  void DiffererExecutionCommandes() override { FExecutionDifferee = true; }
  const std::vector<TypeCommandeSerialisee>& GetCommandes() const { return FCommandes; }

 protected:
  // The outermost transaction's commands are written and flushed first (a
  // failure rolls the changes back and raises); then the in-memory commit;
  // then the commands go to the parent, or are broadcast.
  void ExecuterCommit() override;
  // The commands are dropped.
  void ExecuterRollback() override;
  // The parent becomes current; the interlocutor is released and the
  // held-back commands are played, also when one of these raised; after an
  // outermost commit that journalled, the journal is compacted when due.
  void Terminer() override;

 private:
  void LibererInterlocuteur();
  void JouerCommandesDifferees();

  IPtr<TRenvoiNetBaseTrans> FRenvoi;
  bool FExecutionDifferee = false;
  bool FInterlocuteurForce = false;
  bool FCompactageAVerifier = false;
  std::vector<TypeCommandeSerialisee> FCommandes;
};

}  // namespace ql
