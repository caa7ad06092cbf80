/*
 * Guards a remote call with mode checks and runs it inside a base transaction. On the calling side
 * Ecrire checks the modes and then writes one flag; on the serving side Lire reads it and returns
 * a transaction object whose Commencer and Terminer bracket the call. Both sides must pass the
 * same data options, because these decide whether the flag is in the stream at all. The serving
 * side's consultation check is deferred from Lire to Commencer. A deserialised object takes its
 * bases from the formatter's context, not from the stream.
 */
#include "data/transactions/GestionDonneesAnnexesNetBase.h"

#include "data/bases/BaseXi.h"
#include "data/bases/I_BaseTrans.h"
#include "data/netbase/NetBase.h"
#include "framework/base/Exception.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/serialisation/I_ContexteSerialisation.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

namespace {

struct TInitialisationGestionDonneesAnnexesNetBase {
  TInitialisationGestionDonneesAnnexesNetBase() { QL_DECLARER_META_INFO_CLASSE(TGestionDonneesAnnexesNetBase); }
} const InitialisationGestionDonneesAnnexesNetBase;

// Either option alone suppresses the flag. Ecrire and Lire both ask here, which keeps what is
// written and what is read in step.
bool SansDonneesBaseAnnexes(uint32_t AOptions) {
  return (AOptions & (kOptionSansDonneesAnnexes | kOptionSansDonneesBase)) != 0;
}

[[noreturn]] void RefuserOperationNetBase(const TResourceString& ATexte) {
  throw Exception(ChargerChaineRessource(ATexte));
}

}  // namespace

// One Xi transaction around the call, the base's flush reserved meanwhile.
class TTransactionBackendServicesNetBase : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
  QL_CLASSE(TTransactionBackendServicesNetBase, TObjetInterfacable)

 public:
  TTransactionBackendServicesNetBase(IPtr<TGestionDonneesAnnexesNetBase> AGestion, TNetBase* ANetBase,
                                     bool ALectureSeule, uint32_t AOptions, bool AVerifier)
      : TImplemente(true),
        FGestion(std::move(AGestion)),
        FNetBase(ANetBase),
        FLectureSeule(ALectureSeule),
        FOptions(AOptions),
        FVerifier(AVerifier) {}

  int32_t Commencer(const IPtr<IJournalInvocationsServices>&) override {
    // Checked before anything is reserved or opened, so a refusal leaves nothing to undo.
    if (FVerifier) FGestion->VerifierConsultation(FOptions);
    FFlushReserve = FNetBase->ReserverFlush();
    try {
      FTransaction = FNetBase->GetBase()->DemarrerTransaction(FLectureSeule);
    } catch (...) {
      // A failed start leaves no transaction to close, so the reservation is given back here
      // before the exception goes on.
      LibererFlush();
      throw;
    }
    return 1;
  }

  void Terminer(bool ASucces) override {
    const IPtr<ITransactionBase> transaction = std::move(FTransaction);
    try {
      if (transaction) {
        // A read-only call is rolled back even when it succeeded: ASucces true with FLectureSeule
        // true ends in Rollback.
        if (ASucces && !FLectureSeule)
          transaction->Commit();
        else
          transaction->Rollback();
      }
    } catch (...) {
      // A commit or rollback that raises must still release the flush, or the reservation would
      // outlast the call.
      LibererFlush();
      throw;
    }
    LibererFlush();
  }

 private:
  // The flush of the call: the call that reserved it releases the
  // reservation and writes what the call journalled to disk; a nested call
  // leaves that to the outer one.
  void LibererFlush() {
    if (!FFlushReserve) return;
    // Cleared before Flush, so neither a second call nor a Flush that raises releases the same
    // reservation twice.
    FFlushReserve = false;
    FNetBase->Flush();
  }

  IPtr<TGestionDonneesAnnexesNetBase> FGestion;
  // Not owned, and FGestion holds it by plain pointer too: the base must outlive this object.
  TNetBase* FNetBase;
  bool FLectureSeule;
  uint32_t FOptions;
  bool FVerifier;
  bool FFlushReserve = false;
  IPtr<ITransactionBase> FTransaction;
};

TGestionDonneesAnnexesNetBase::TGestionDonneesAnnexesNetBase(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

// ANetBase must not be null, as the initialiser list already reads its Xi base. Without
// AConsultation the exclusive-use state stays empty and ControlesActifs answers false.
TGestionDonneesAnnexesNetBase::TGestionDonneesAnnexesNetBase(TNetBase* ANetBase,
                                                             IPtr<IConsultationModeSessionCourante> AConsultation)
    : TImplemente(true), FNetBase(ANetBase), FBaseXi(ANetBase->GetBase()), FConsultation(std::move(AConsultation)) {
  if (FConsultation) FEtatModeExclusif = FBaseXi->GetDictionnaireExtensions().Get<IConsultationEtatModeExclusif>(false);
}

// Needs both sources; a missing one, or either of the two options, switches the checks off.
bool TGestionDonneesAnnexesNetBase::ControlesActifs(uint32_t AAutorisations) const {
  return FEtatModeExclusif && FConsultation &&
         (AAutorisations & (kOptionSansControleModes | kOptionSansDonneesAnnexes)) == 0;
}

void TGestionDonneesAnnexesNetBase::VerifierConsultation(uint32_t AAutorisations) {
  if ((AAutorisations & kOptionPermiseEnConsultation) != 0 || !FConsultation) return;
  if (FConsultation->GetModeSessionCourante() == kModeSessionConsultation)
    RefuserOperationNetBase(GestionDonneesAnnexesNetBase_RS_InterditModeConsultation);
}

void TGestionDonneesAnnexesNetBase::Ecrire(IFormatter& AFormateur, uint32_t AAutorisations) {
  if (ControlesActifs(AAutorisations)) {
    if (FEtatModeExclusif->ModeExclusifEnVigueur()) {
      // The required option depends on who holds exclusive use: the holder needs the
      // current-session option, others the other-session one. A holder passing just the
      // other-session option is refused.
      if (FEtatModeExclusif->ModeExclusifDetenuParSessionCourante()) {
        if ((AAutorisations & kOptionPermiseModeExclusifSessionCourante) == 0)
          RefuserOperationNetBase(GestionDonneesAnnexesNetBase_RS_InterditModeExclusif);
      } else if ((AAutorisations & kOptionPermiseModeExclusifAutreSession) == 0) {
        RefuserOperationNetBase(GestionDonneesAnnexesNetBase_RS_InterditServeurModeExclusif);
      }
    }
    VerifierConsultation(AAutorisations);
  }
  // Written after the checks, so a refusal puts nothing in the stream, and also when the checks
  // are inactive. A missing Xi base counts as not read only.
  if (!SansDonneesBaseAnnexes(AAutorisations)) AFormateur.EcrireBooleen(FBaseXi != nullptr && FBaseXi->GetLectureSeule());
}

IPtr<ITransactionBackendServices> TGestionDonneesAnnexesNetBase::Lire(IFormatter& AFormateur,
                                                                      uint32_t AAutorisations) {
  const bool controles = ControlesActifs(AAutorisations);
  // Unlike Ecrire, this does not ask who holds exclusive use: either permission is enough.
  if (controles && FEtatModeExclusif->ModeExclusifEnVigueur() &&
      (AAutorisations & (kOptionPermiseModeExclusifAutreSession | kOptionPermiseModeExclusifSessionCourante)) == 0)
    RefuserOperationNetBase(GestionDonneesAnnexesNetBase_RS_InterditServeurModeExclusif);
  // Returns before reading, since Ecrire wrote no flag under these options; the null result means
  // no transaction, and no served base is required.
  if (SansDonneesBaseAnnexes(AAutorisations)) return nullptr;
  if (FNetBase == nullptr || FNetBase->GetBase() == nullptr)
    RefuserOperationNetBase(GestionDonneesAnnexesNetBase_RS_BaseAbsente);
  const bool lectureSeule = AFormateur.LireBooleen();
  // The transaction object holds a reference to this one, whose VerifierConsultation it calls
  // later if controles is true.
  return Creer<TTransactionBackendServicesNetBase>(IPtr<TGestionDonneesAnnexesNetBase>(this), FNetBase, lectureSeule,
                                                   AAutorisations, controles);
}

void TGestionDonneesAnnexesNetBase::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireBooleen(static_cast<bool>(FEtatModeExclusif));
}

void TGestionDonneesAnnexesNetBase::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  // Read before the early return below, so the stream is left right after this object's data in
  // either case.
  const bool avecEtat = AFormateur.LireBooleen();
  // Cleared first, so an object that is read again keeps nothing from its earlier state.
  FNetBase = nullptr;
  FBaseXi = nullptr;
  FConsultation = nullptr;
  FEtatModeExclusif = nullptr;
  if (const IPtr<IContexteSerialisation> contexte = AFormateur.GetContexteSerialisation()) {
    TObject* objet = nullptr;
    // An object of another type under this name gives null through the cast, the same as a missing
    // one.
    if (contexte->TryGetObjet(kNomContexteBaseXi, objet)) FBaseXi = dynamic_cast<TBaseXi*>(objet);
    if (contexte->TryGetObjet(kNomContexteNetBase, objet)) FNetBase = dynamic_cast<TNetBase*>(objet);
  }
  if (!avecEtat) return;
  if (const IPtr<IGestionSessionsUtilisateurs> gestion = GetGestionSessionsUtilisateurs(true))
    Supports<IConsultationModeSessionCourante>(gestion, FConsultation);
  // A missing state raises nothing here, unlike in the constructor; it stays empty and
  // ControlesActifs answers false.
  if (FBaseXi != nullptr) FBaseXi->GetDictionnaireExtensions().TryGet<IConsultationEtatModeExclusif>(FEtatModeExclusif);
}

}  // namespace ql
