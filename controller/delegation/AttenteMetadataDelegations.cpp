/*
 * Keeps a list of client kind and configuration pairs whose delegation cannot be made before a
 * metadata download ends. Attendre fills the list and Ecouter subscribes FAbonne to the manager.
 * The manager's notice then comes back through FAbonne to SurMetadataRecues, which gives the
 * matching pairs to CreerAttendue. There a pair is kept, dropped or turned into a delegation held
 * by FGestion. Attendre must come before Ecouter, which does nothing while the list is empty.
 */
#include "controller/delegation/AttenteMetadataDelegations.h"

#include <algorithm>
#include <utility>

#include "controller/delegation/wsfed/I_ParametresDelegationWsFed.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "security/delegation/I_ParametresDelegationAuthentificationSaml.h"

namespace ql {

// The interface the object answers to picks the branch, not its protocol value. An empty address
// or a status other than scs_EnCours gives false, and the caller then goes on to make the
// delegation at once.
bool MetadataEnAttente(const IPtr<IParametresDelegationAuthentification>& AParametres) {
  if (const auto saml = Interroger<IParametresDelegationAuthentificationSaml>(AParametres))
    return !saml->GetUrlMetadataServeur().empty() && saml->GetStatutMetadata() == scs_EnCours;
  if (const auto wsFed = Interroger<IParametresDelegationAuthentificationWsFed>(AParametres))
    return !wsFed->GetParamAuthWsFed().URLMetadataServeur.empty() && wsFed->GetStatutMetadata() == scs_EnCours;
  return false;
}

bool ParametresServentClient(TypeDelegationClient AClient,
                             const IPtr<IParametresDelegationAuthentification>& AParametres) {
  if (!AParametres->GetActif()) return false;
  // An active configuration with one space and no login mode gives false for dcLourd and true for
  // dcLeger.
  return AClient == dcLourd ? !AParametres->GetModesDeLogin().EstVide() : !AParametres->GetEspaces().EstVide();
}

void TAbonneAttenteMetadata::SurReponse(const TGUID& AIdentifiant, bool) {
  // FAttente is null once Couper has run, so a notice that comes after the list is gone does
  // nothing.
  if (FAttente) FAttente->SurMetadataRecues(AIdentifiant);
}

TAttenteMetadataDelegations::TAttenteMetadataDelegations(IGestionDelegationDAuthentification* AGestion,
                                                         IPtr<IGestionnaireMiseAjourFichiers> AGestionnaire,
                                                         TJournaliser AJournaliser, TPermission APermission)
    : FGestion(AGestion),
      FGestionnaire(std::move(AGestionnaire)),
      FJournaliser(std::move(AJournaliser)),
      FPermission(std::move(APermission)),
      FAbonne(Creer<TAbonneAttenteMetadata>(this)) {}

TAttenteMetadataDelegations::~TAttenteMetadataDelegations() {
  // Cut before unsubscribing: FAbonne is a counted object that another holder could keep longer
  // than this list, and its raw pointer must not outlive the list.
  FAbonne->Couper();
  if (FGestionnaire) FGestionnaire->Desabonner(FAbonne);
}

bool TAttenteMetadataDelegations::Attendre(TypeDelegationClient AClient,
                                           const IPtr<IParametresDelegationAuthentification>& AParametres) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FGestionnaire || !MetadataEnAttente(AParametres)) return false;
  const TGUID id = AParametres->GetIdParametres();
  // The pair is the key, so one configuration can wait twice, once for each client kind. Noting
  // the same pair again adds no entry but still writes the journal line.
  if (std::none_of(FAttendues.begin(), FAttendues.end(),
                   [&](const TAttendue& a) { return a.Client == AClient && a.IdParametres == id; }))
    FAttendues.push_back({AClient, id});
  FJournaliser(kStatutJournalAvertissement,
               Format(AttenteMetadataDelegations_RS_DelegationEnAttente_S, AParametres->GetNom()));
  return true;
}

void TAttenteMetadataDelegations::Ecouter() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FGestionnaire || FAttendues.empty()) return;
  FGestionnaire->Desabonner(FAbonne);
  FGestionnaire->Abonner(FAbonne);
}

void TAttenteMetadataDelegations::SurMetadataRecues(const TGUID& AIdentifiant) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // A refused arrival leaves its entries in the list. CreerArrivees, which does not ask
  // FPermission, can make them later.
  if (!FPermission()) return;
  // A copy: making a delegation may change the list.
  for (const TAttendue& attendue : std::vector<TAttendue>(FAttendues))
    if (attendue.IdParametres == AIdentifiant) static_cast<void>(CreerAttendue(attendue));
}

void TAttenteMetadataDelegations::CreerArrivees() {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (const TAttendue& attendue : std::vector<TAttendue>(FAttendues)) static_cast<void>(CreerAttendue(attendue));
}

void TAttenteMetadataDelegations::Oublier(TypeDelegationClient AClient) {
  QL_VERIFIER_SEQUENCE(FSequence);
  std::erase_if(FAttendues, [&](const TAttendue& a) { return a.Client == AClient; });
}

std::vector<TGUID> TAttenteMetadataDelegations::EnAttente(TypeDelegationClient AClient) const {
  std::vector<TGUID> ids;
  for (const TAttendue& attendue : FAttendues)
    if (attendue.Client == AClient) ids.push_back(attendue.IdParametres);
  return ids;
}

bool TAttenteMetadataDelegations::CreerAttendue(const TAttendue& AAttendue) {
  // AAttendue must not refer to an element of FAttendues: it is read again after this erasure.
  // Both callers loop over a copy for that reason too.
  const auto oublier = [&] {
    std::erase_if(FAttendues, [&](const TAttendue& a) {
      return a.Client == AAttendue.Client && a.IdParametres == AAttendue.IdParametres;
    });
  };
  // Looked up afresh, since the configuration may have been replaced since Attendre. With a null
  // FGestion it stays null, and the test on it below ends the call before FGestion is used.
  IPtr<IParametresDelegationAuthentification> parametres;
  if (FGestion)
    for (const IPtr<IParametresDelegationAuthentification>& candidat : FGestion->GetTousLesParametres())
      if (candidat->GetIdParametres() == AAttendue.IdParametres) parametres = candidat;
  // Still on their way: the next download is awaited.
  if (parametres && MetadataEnAttente(parametres)) return false;
  // Deactivated or removed meanwhile, or made by another way: nothing to
  // make.
  if (!parametres || !ParametresServentClient(AAttendue.Client, parametres) ||
      FGestion->GetDelegationDeParametres(AAttendue.Client, AAttendue.IdParametres)) {
    oublier();
    return false;
  }
  try {
    FGestion->InstancierDelegation(AAttendue.Client, parametres, false);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    // Metadata that cannot serve (no login address, say): the provider's
    // next download may bring better ones.
    FJournaliser(kStatutJournalErreur, Format(AttenteMetadataDelegations_RS_DelegationImpossible_SS,
                                              parametres->GetNom(), MessageException(e)));
    return false;
  }
  // Reached only when nothing was thrown, so a failed attempt keeps its entry.
  oublier();
  // A client kind the protocol gives no delegation to is not journalled.
  if (!FGestion->GetDelegationDeParametres(AAttendue.Client, AAttendue.IdParametres)) return false;
  FJournaliser(kStatutJournalInformation,
               Format(AttenteMetadataDelegations_RS_DelegationCreee_S, parametres->GetNom()));
  return true;
}

}  // namespace ql
