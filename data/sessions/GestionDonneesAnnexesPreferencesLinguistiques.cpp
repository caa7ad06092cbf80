/*
 * Carries the caller's language preferences with a call and applies them around its execution.
 * Ecrire and Lire handle the data, while the transaction that Lire returns does the switching:
 * Commencer saves the thread's list and installs the received one, and Terminer puts the saved one
 * back. Both must run on the same thread, since the list belongs to the thread.
 */
#include "data/sessions/GestionDonneesAnnexesPreferencesLinguistiques.h"

#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/Serialisation.h"
#include "framework/systeme/LanguesInterface.h"

namespace ql {

namespace {

struct TInitialisationGestionDonneesAnnexesPreferencesLinguistiques {
  TInitialisationGestionDonneesAnnexesPreferencesLinguistiques() {
    QL_DECLARER_META_INFO_CLASSE(TGestionDonneesAnnexesPreferencesLinguistiques);
  }
} const InitialisationGestionDonneesAnnexesPreferencesLinguistiques;

// Runs the call in the carried languages, from Commencer to Terminer.
class TTransactionBackendServicesPreferencesLinguistiques
    : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
  QL_CLASSE(TTransactionBackendServicesPreferencesLinguistiques, TObjetInterfacable)

 public:
  explicit TTransactionBackendServicesPreferencesLinguistiques(TListeLanguesInterface ALangues)
      : TImplemente(true), FLangues(std::move(ALangues)) {}

  int32_t Commencer(const IPtr<IJournalInvocationsServices>&) override {
    // Saved before the replacement below, which would otherwise lose the list to restore.
    FLanguesThread = LanguesInterfaceThread();
    DefinirLanguesInterfaceThread(FLangues);
    FCommence = true;
    return 0;
  }

  void Terminer(bool) override {
    // Makes a second Terminer, or one without a completed Commencer, harmless: restoring then
    // would install an empty or outdated list.
    if (!FCommence) return;
    FCommence = false;
    DefinirLanguesInterfaceThread(FLanguesThread);
  }

 private:
  TListeLanguesInterface FLangues;
  TListeLanguesInterface FLanguesThread;
  bool FCommence = false;
};

}  // namespace

void TGestionDonneesAnnexesPreferencesLinguistiques::Ecrire(IFormatter& AFormateur, uint32_t AAutorisations) {
  // Lire makes the same test, so both sides need the same option bit; otherwise the reader would
  // take other data for the count.
  if ((AAutorisations & kOptionSansDonneesAnnexes) != 0) return;
  const TListeLanguesInterface langues = LanguesInterfacePreferees();
  // Two languages give the count 2, then two 16-bit words; an empty list gives just the count 0.
  AFormateur.EcrireInteger(static_cast<int32_t>(langues.size()));
  for (const uint16_t langue : langues) AFormateur.EcrireWord(langue);
}

IPtr<ITransactionBackendServices> TGestionDonneesAnnexesPreferencesLinguistiques::Lire(IFormatter& AFormateur,
                                                                                       uint32_t AAutorisations) {
  if ((AAutorisations & kOptionSansDonneesAnnexes) != 0) return nullptr;
  TListeLanguesInterface langues(static_cast<size_t>(AFormateur.LireNombreElements(sizeof(uint16_t))));
  for (uint16_t& langue : langues) langue = AFormateur.LireWord();
  return Creer<TTransactionBackendServicesPreferencesLinguistiques>(std::move(langues));
}

}  // namespace ql
