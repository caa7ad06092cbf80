/*
 * Keeps single-use reconnection tokens in a map from key to expiry tick and carries them over a
 * restart through a file. The constructor loads and deletes that file, AjouterJeton and
 * EstUnJetonConnu work on the map alone, and the destructor writes what is left. Expired entries
 * are dropped only when a token is checked or the map is saved, so stale ones may stay in between.
 */
#include "security/securisationcompte/MemorisationJetonReconnexionAutoDoubleAuth.h"

#include <new>
#include <string>
#include <utility>

#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/systeme/QLPath.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

// The least a key takes in the file: its 4-byte length.
constexpr int64_t kTailleMinCleJetonLue = 4;

}  // namespace

// The delay is widened to 64 bits before the multiplication: 60 seconds gives 60000 ms, and
// 3000000 seconds gives 3000000000, which 32 signed bits could not hold.
TMemorisationJetonReconnexionAutoDoubleAuth::TMemorisationJetonReconnexionAutoDoubleAuth(
    int32_t ADelaiConservationSecondes, IPtr<IDossierSpecial> ADossierSpecial, IPtr<IHorlogeTicks> AHorloge)
    : FDossierSpecial(std::move(ADossierSpecial)),
      FDelaiConservation(static_cast<int64_t>(ADelaiConservationSecondes) * 1000),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Charger();
}

TMemorisationJetonReconnexionAutoDoubleAuth::~TMemorisationJetonReconnexionAutoDoubleAuth() {
  try {
    Sauvegarder();
  } catch (...) {
    // The tokens are lost: their devices are asked for the PIN again.
  }
}

String TMemorisationJetonReconnexionAutoDoubleAuth::Cle(StringView ACleUniqueUtilisateur,
                                                        const TypeMotDePasseOffusque& AJeton) {
  return Format(u"%s-%s", ACleUniqueUtilisateur, AJeton.GetValeurHexa());
}

String TMemorisationJetonReconnexionAutoDoubleAuth::CheminFichier() const {
  if (!FDossierSpecial) return String();
  return TPath::Make(FDossierSpecial->GetDossierDonnees(), kNomFichierJetonsReconnexion);
}

void TMemorisationJetonReconnexionAutoDoubleAuth::AjouterJeton(
    StringView ACleUniqueUtilisateur, const TypeMotDePasseOffusque& AJetonReconnexionDoubleAuth) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FMemorisation[Cle(ACleUniqueUtilisateur, AJetonReconnexionDoubleAuth)] =
      FHorloge->GetTickCountMs() + FDelaiConservation;
}

bool TMemorisationJetonReconnexionAutoDoubleAuth::EstUnJetonConnu(
    StringView ACleUniqueUtilisateur, const TypeMotDePasseOffusque& AJetonReconnexionDoubleAuth) {
  QL_VERIFIER_SEQUENCE(FSequence);
  RetirerExpires();
  // The count erase returns, 0 or 1, is the answer: finding the token and forgetting it are one
  // step.
  return FMemorisation.erase(Cle(ACleUniqueUtilisateur, AJetonReconnexionDoubleAuth)) != 0;
}

void TMemorisationJetonReconnexionAutoDoubleAuth::RetirerExpires() {
  const int64_t maintenant = FHorloge->GetTickCountMs();
  // The comparison is strict: with a delay of 60000 ms, a token added at tick 5000 is still known
  // at 65000 and goes at 65001.
  std::erase_if(FMemorisation, [maintenant](const auto& AEntree) { return AEntree.second < maintenant; });
}

void TMemorisationJetonReconnexionAutoDoubleAuth::Charger() {
  const String chemin = CheminFichier();
  if (chemin.empty()) return;
  const std::string cheminUtf8 = StringVersUtf8(chemin);
  if (!platform::EstFichierOrdinaire(cheminUtf8)) return;
  try {
    // Read whole before anything is kept: a damaged file gives nothing.
    std::map<String, int64_t> lues;
    const int64_t expiration = FHorloge->GetTickCountMs() + FDelaiConservation;
    TFileStream flux(chemin, fmOpenRead | fmShareDenyWrite);
    const IPtr<TBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    const int32_t nombre = formateur->LireNombreElements(kTailleMinCleJetonLue);
    for (int32_t i = 0; i < nombre; ++i) {
      lues[TypeMotDePasseOffusque::CreateHexa(formateur->LireString()).GetValeur()] = expiration;
    }
    // Bytes left after the last key mean that count and content disagree, so nothing is merged.
    if (flux.GetPosition() == flux.GetSize()) FMemorisation.merge(lues);
  } catch (const std::bad_alloc&) {
    // Leaves before the deletion below, so running out of memory does not cost the file.
    throw;
  } catch (...) {
    // A damaged or unreadable file: its tokens are lost.
  }
  try {
    // The stream ended with the block above, so it no longer holds the file; a damaged file is
    // deleted too.
    platform::SupprimerFichier(cheminUtf8);
  } catch (...) {
    // Left for the next start, which reads it again.
  }
}

void TMemorisationJetonReconnexionAutoDoubleAuth::Sauvegarder() {
  RetirerExpires();
  if (FMemorisation.empty()) return;
  const String chemin = CheminFichier();
  if (chemin.empty()) return;
  // A new file is the service user's alone (0600): the keys are reversible.
  TFluxRemplacementFichier flux(chemin);
  {
    const IPtr<TBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    formateur->EcrireInteger(static_cast<int32_t>(FMemorisation.size()));
    for (const auto& [cle, expiration] : FMemorisation) {
      formateur->EcrireString(TypeMotDePasseOffusque(cle).GetValeurHexa());
    }
  }
  // An exception while the keys are written skips this call.
  flux.Valider();
}

}  // namespace ql
