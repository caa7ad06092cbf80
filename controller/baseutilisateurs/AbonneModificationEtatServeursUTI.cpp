/*
 * Keeps the base's server tables in step with state changes announced by the multiple invoker. A
 * notification reaches the relay, which forwards it to the subscriber, which rewrites the matching
 * record in the data or secondary server table. The relay separates two lifetimes: the base owns
 * the subscriber, while the invoker holds only the relay. Creer makes the connection and the
 * destructor undoes it.
 */
#include "controller/baseutilisateurs/AbonneModificationEtatServeursUTI.h"

#include <algorithm>
#include <array>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"

namespace ql {

namespace {

// The GUID of the first 16 bytes, in its stored order.
TGUID GUIDDesSeizePremiersOctets(const std::vector<uint8_t>& AOctets) {
  // Fewer than 16 bytes are refused, and bytes beyond the sixteenth are ignored: 15 bytes throw,
  // 20 bytes give the GUID of the first 16.
  if (AOctets.size() < 16) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  std::array<uint8_t, 16> octets{};
  std::copy_n(AOctets.begin(), octets.size(), octets.begin());
  return TGUID::DepuisOctets(octets);
}

// Writes the state and user of the server ANumero of ATable when it holds it.
template <class TRecord, class TTable>
void EcrireEtatServeurUTI(TTable& ATable, uint32_t ANumero, TypeEtatServeur AEtat,
                          const std::vector<uint8_t>& AUtilisePar) {
  TRecord serveur;
  // An unknown number is ignored without an error, and before AUtilisePar is looked at: a user
  // that is too short throws only when the server exists.
  if (!ATable.LireArticle(ANumero, serveur)) return;
  // Converted before the table is written, so an exception leaves the stored record as it was. The
  // record was read whole, so its other fields are written back unchanged.
  serveur.UtilisePar = GUIDDesSeizePremiersOctets(AUtilisePar);
  serveur.Etat = AEtat;
  ATable.ModifierArticle(ANumero, serveur);
}

// What the invoker holds: the subscriber is owned by the base, which could
// not free it while the invoker referenced it.
class TRelaisAbonneEtatServeursUTI : public TImplemente<TObjetInterfacable, INotifieurCSModificationDonneesRAMUTI> {
 public:
  explicit TRelaisAbonneEtatServeursUTI(INotifieurCSModificationDonneesRAMUTI& ACible)
      : TImplemente(true), FCible(ACible) {}
  void SurModificationEtatServeurDonnees(uint32_t ANumero, TypeEtatServeur AEtat,
                                         const std::vector<uint8_t>& AUtilisePar) override {
    FCible.SurModificationEtatServeurDonnees(ANumero, AEtat, AUtilisePar);
  }
  void SurModificationEtatServeurSecondaire(uint32_t ANumero, TypeEtatServeur AEtat,
                                            const std::vector<uint8_t>& AUtilisePar) override {
    FCible.SurModificationEtatServeurSecondaire(ANumero, AEtat, AUtilisePar);
  }

 private:
  // Does not own its target: the relay must leave the invoker before the subscriber is destroyed,
  // which the subscriber's destructor sees to.
  INotifieurCSModificationDonneesRAMUTI& FCible;
};

}  // namespace

// Returns a pointer the caller must not free, since the base owns the object. Ownership is handed
// over before the subscription, so a failure there does not leave the subscriber without an owner.
// A base without an invoker manager still gets its subscriber, which then receives no
// notifications through an invoker.
TAbonneModificationEtatServeursUTI* TAbonneModificationEtatServeursUTI::Creer(TBaseXiUTI& ABase) {
  auto* abonne = Nouveau<TAbonneModificationEtatServeursUTI>(ABase);
  ABase.EnregistrerObjet<TAbonneModificationEtatServeursUTI>(abonne, true);
  if (TGestionnaireInvocateursMultiplesCS* gestionnaire = ABase.GetGestionnaireInvocateursMultiples()) {
    abonne->FInvocateur = gestionnaire->GetInvocateur<INotifieurCSModificationDonneesRAMUTI>();
    // The qualification is needed: inside this class, a plain Creer would find the static method
    // and hide the namespace's function.
    abonne->FRelais = ql::Creer<TRelaisAbonneEtatServeursUTI>(*abonne);
    abonne->FInvocateur->AjouterAbonne(abonne->FRelais);
  }
  return abonne;
}

TAbonneModificationEtatServeursUTI::TAbonneModificationEtatServeursUTI(TBaseXiUTI& ABase)
    : TImplemente(false), FBase(ABase) {}

TAbonneModificationEtatServeursUTI::~TAbonneModificationEtatServeursUTI() {
  // The invoker is null when the base had no manager at creation. The relay removed is the same
  // object that was added.
  if (FInvocateur) FInvocateur->RetirerAbonne(FRelais);
}

void TAbonneModificationEtatServeursUTI::SurModificationEtatServeurDonnees(uint32_t ANumeroServeurDonnees,
                                                                           TypeEtatServeur AEtat,
                                                                           const std::vector<uint8_t>& AUtilisePar) {
  // Looks only in the data servers' table: the same number in the secondary table is a separate
  // record, handled by the method below.
  EcrireEtatServeurUTI<TypeServeurDonnees>(*FBase.GetTable<TXiServeurDonnees>(), ANumeroServeurDonnees, AEtat,
                                           AUtilisePar);
}

void TAbonneModificationEtatServeursUTI::SurModificationEtatServeurSecondaire(
    uint32_t ANumeroServeurSecondaire, TypeEtatServeur AEtat, const std::vector<uint8_t>& AUtilisePar) {
  EcrireEtatServeurUTI<TypeServeurSecondaire>(*FBase.GetTable<TXiServeurSecondaire>(), ANumeroServeurSecondaire,
                                              AEtat, AUtilisePar);
}

}  // namespace ql
