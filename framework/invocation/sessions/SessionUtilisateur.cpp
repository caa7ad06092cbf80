/*
 * Holds a caller's session from creation to destruction. Creer builds the object and then runs the
 * fillers, and those that cannot fill yet wait in a list that CompleterRemplissage works through
 * later. The checked operations start with VerifierValide, so once Invalider has run they throw,
 * while the unchecked ones go on working for whoever closes the session. Extensions live in two
 * dictionaries, the temporary one being searched first.
 */
#include "framework/invocation/sessions/SessionUtilisateur.h"

#include <algorithm>
#include <utility>

#include "framework/valeurs/Horodatage.h"

namespace ql {

IPtr<TSessionUtilisateur> TSessionUtilisateur::Creer(TCreationSessionUtilisateur ACreation) {
  std::vector<IPtr<IRemplisseurSessionUtilisateur>> remplisseurs = std::move(ACreation.Remplisseurs);
  // The fillers were moved out first because the constructor does not read them. They run on the
  // finished object, since each is handed a counted reference to it.
  IPtr<TSessionUtilisateur> session = ql::Creer<TSessionUtilisateur>(std::move(ACreation));
  session->RemplirALaCreation(remplisseurs);
  return session;
}

TSessionUtilisateur::TSessionUtilisateur(TCreationSessionUtilisateur ACreation)
    : TImplemente(true),
      FGenre(ACreation.Genre),
      FIdSession(ACreation.IdSession),
      FInterfaces(std::move(ACreation.Interfaces)),
      FIdInterlocuteur(ACreation.IdInterlocuteur),
      FHeureCreation(HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false)),
      FValeur(ACreation.Valeur),
      FDescripteurAcces(ACreation.DescripteurAcces),
      FQui(std::move(ACreation.Qui)),
      FTraceur(std::move(ACreation.Traceur)) {
  if (FTraceur) FTraceur->TracerCreation(FIdSession, FGenre);
}

TSessionUtilisateur::~TSessionUtilisateur() {
  // Traced while the members still exist: the extensions and the who-object are released after
  // this body.
  if (FTraceur) FTraceur->TracerDestruction(FIdSession);
}

void TSessionUtilisateur::RemplirALaCreation(const std::vector<IPtr<IRemplisseurSessionUtilisateur>>& ARemplisseurs) {
  const IPtr<ISessionUtilisateur> moi(this);
  for (const IPtr<IRemplisseurSessionUtilisateur>& remplisseur : ARemplisseurs) {
    // A filler not concerned is dropped for good: CompleterRemplissage never asks ConcerneSession
    // again. With three fillers, one not concerned, one able to fill and one not yet able, the
    // tracer is told 1.
    if (!remplisseur->ConcerneSession(moi)) continue;
    if (remplisseur->PeutRemplir(moi))
      remplisseur->RemplirSession(moi);
    else
      FRemplisseursEnAttente.push_back(remplisseur);
  }
  if (FTraceur) FTraceur->TracerRemplisseursEnAttente(FIdSession, true, NombreRemplisseursEnAttente());
}

void TSessionUtilisateur::CompleterRemplissage() {
  const IPtr<ISessionUtilisateur> moi(this);
  // A filler may add rights that subscribe to the base's loading: walk a
  // copy of the pending list.
  std::vector<IPtr<IRemplisseurSessionUtilisateur>> restants;
  for (IPtr<IRemplisseurSessionUtilisateur> remplisseur : std::vector(FRemplisseursEnAttente)) {
    if (remplisseur->PeutRemplir(moi))
      remplisseur->RemplirSession(moi);
    else
      restants.push_back(std::move(remplisseur));
  }
  FRemplisseursEnAttente = std::move(restants);
  if (FTraceur) FTraceur->TracerRemplisseursEnAttente(FIdSession, false, NombreRemplisseursEnAttente());
  // Told after the filling, so a right that a filler has just added through AjouterExtension hears
  // of the loading in this same call. The copy keeps the walk valid if a right subscribes another
  // one, which is then not told this time.
  for (const IPtr<IDroitAbonneChargementBase>& droit : std::vector(FDroitsAbonnes)) droit->SurChargementBase();
}

void TSessionUtilisateur::ReinitialiserCaches(TObject* AEmetteur, TObject* ABase, TObject* ABaseStockee) {
  if (FQui) FQui->ReinitialiserCaches(AEmetteur, ABase, ABaseStockee);
  // Both dictionaries listed before any is told: an extension forgetting may
  // add or remove extensions. One registered in both is told once.
  std::vector<IPtr<IReinitialisationCachesSession>> aReinitialiser;
  for (const TDictionnaireExtensions* dictionnaire : {&FExtensions, &FExtensionsVolatiles}) {
    for (const IPtr<IInterface>& extension : dictionnaire->ListerExtensions()) {
      IPtr<IReinitialisationCachesSession> avecCaches;
      if (Supports<IReinitialisationCachesSession>(extension, avecCaches) &&
          std::find(aReinitialiser.begin(), aReinitialiser.end(), avecCaches) == aReinitialiser.end()) {
        aReinitialiser.push_back(std::move(avecCaches));
      }
    }
  }
  // The list holds counted references, so an extension removed from its dictionary by an earlier
  // one is still alive when its turn comes, and is still told.
  for (const IPtr<IReinitialisationCachesSession>& extension : aReinitialiser) extension->ReinitialiserCachesSession();
}

void TSessionUtilisateur::Invalider(int32_t AValeur1, int32_t AValeur2) {
  // Nothing sets this back to false. The trace below reads FIdSession directly, as GetIdSession
  // would now throw.
  FInvalide = true;
  if (FTraceur) FTraceur->TracerInvalidation(FIdSession, AValeur1, AValeur2);
}

void TSessionUtilisateur::VerifierValide() const {
  if (FInvalide) throw Exception(ChargerChaineRessource(I_SessionUtilisateur_RS_SessionInvalide));
}

TypeGenreSession TSessionUtilisateur::GetGenre() {
  VerifierValide();
  return FGenre;
}

TGUID TSessionUtilisateur::GetIdSession() {
  VerifierValide();
  return FIdSession;
}

TGUID TSessionUtilisateur::GetIdInterlocuteur() {
  VerifierValide();
  return FIdInterlocuteur;
}

void TSessionUtilisateur::SetIdInterlocuteur(const TGUID& AIdInterlocuteur) {
  VerifierValide();
  FIdInterlocuteur = AIdInterlocuteur;
}

double TSessionUtilisateur::GetHeureCreation() {
  VerifierValide();
  return FHeureCreation;
}

uint32_t TSessionUtilisateur::GetValeur() {
  VerifierValide();
  return FValeur;
}

const TypeDescripteurAcces& TSessionUtilisateur::GetDescripteurAcces() {
  VerifierValide();
  // Validity is checked only when the reference is handed out, which points into the session and
  // must not outlive it.
  return FDescripteurAcces;
}

const std::vector<IPtr<IInterface>>& TSessionUtilisateur::GetInterfaces() {
  VerifierValide();
  return FInterfaces;
}

void TSessionUtilisateur::AjouterExtension(const TGUID& AGuid, const IPtr<IInterface>& AExtension) {
  VerifierValide();
  FExtensions.AjouterExtension(AGuid, AExtension);
  IPtr<IDroitAbonneChargementBase> droit;
  // Only this path subscribes a right to the base's loading. One put straight into the dictionary
  // from GetExtensions, or added as a temporary extension, is not told.
  if (Supports<IDroitAbonneChargementBase>(AExtension, droit)) FDroitsAbonnes.push_back(droit);
}

TDictionnaireExtensions& TSessionUtilisateur::GetExtensions() {
  VerifierValide();
  return FExtensions;
}

TDictionnaireExtensions& TSessionUtilisateur::GetExtensionsVolatiles() {
  VerifierValide();
  return FExtensionsVolatiles;
}

void TSessionUtilisateur::ViderExtensionsTemporaires() {
  if (!FExtensionsVolatiles.EstVide()) FExtensionsVolatiles.Vider();
}

// Last in, first out: after pushing A then B, the calls return B, A, then nil.
IPtr<ISessionUtilisateur> TSessionUtilisateur::DepilerSession() {
  if (FPile.empty()) return nullptr;
  IPtr<ISessionUtilisateur> session = std::move(FPile.back());
  FPile.pop_back();
  return session;
}

void TSessionUtilisateur::AjouterExtensionVolatile(const TGUID& AGuid, const IPtr<IInterface>& AExtension) {
  VerifierValide();
  FExtensionsVolatiles.AjouterExtension(AGuid, AExtension);
}

void TSessionUtilisateur::SupprimerExtensionVolatile(const TGUID& AGuid) {
  VerifierValide();
  FExtensionsVolatiles.SupprimerExtension(AGuid);
}

void TSessionUtilisateur::Toucher() {
  VerifierValide();
  // Overwrites the creation stamp, which is kept nowhere else.
  FHeureCreation = HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
}

bool TSessionUtilisateur::ConnaitExtension(const TGUID& AGuid) {
  VerifierValide();
  return FExtensionsVolatiles.Connait(AGuid) || FExtensions.Connait(AGuid);
}

bool TSessionUtilisateur::TryGetExtension(const TGUID& AGuid, IPtr<IInterface>& AExtension) {
  VerifierValide();
  // A temporary extension hides a permanent one under the same identifier until it is removed.
  return FExtensionsVolatiles.TryGetNonType(AGuid, AExtension) || FExtensions.TryGetNonType(AGuid, AExtension);
}

}  // namespace ql
