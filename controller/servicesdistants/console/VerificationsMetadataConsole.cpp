/*
 * Runs metadata checks as one-time downloads. Verifier filters the address, records the call in
 * FEnAttente with a subscriber of its own, then asks the manager for the file. The answer reaches
 * that subscriber, which passes it once to Terminer; Terminer removes the entry, tells the owner
 * through FRappels and cleans up. One lock guards each subscriber's back pointer and another the
 * pending list, and both are released before the manager or a callback is called. Refusals are
 * told from inside Verifier, so the owner must expect SurErreur before it returns.
 */
#include "controller/servicesdistants/console/VerificationsMetadataConsole.h"

#include <algorithm>
#include <string>
#include <utility>

#include "controller/delegation/VerificateurMetadata.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/reseau/ControleUrlSortante.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

// Called from a destructor, where an escaping exception could end the program, so a platform error
// is swallowed. An empty path or one that is no ordinary file is left alone.
void SupprimerCopie(const String& AChemin) {
  const std::string chemin = StringVersUtf8(AChemin);
  if (chemin.empty() || !platform::EstFichierOrdinaire(chemin)) return;
  try {
    platform::SupprimerFichier(chemin);
  } catch (const platform::ErreurPlateforme&) {  // NOLINT(bugprone-empty-catch): gone already
  }
}

}  // namespace

// For example "{01234567-89AB-CDEF-0123-456789ABCDEF}" becomes "0123456789ABCDEF0123456789ABCDEF":
// 38 characters reduced to 32.
String NomFichierVerificationMetadata(const TGUID& AIdAppel) {
  String nom = AIdAppel.EnTexte();
  std::erase_if(nom, [](char16_t c) { return c == u'{' || c == u'}' || c == u'-'; });
  return nom;
}

// ---- TAbonneVerificationMetadataConsole ----

void TAbonneVerificationMetadataConsole::SurReponse(const TGUID& AIdentifiant, bool /*AAMettreAJour*/) {
  // The update flag is ignored: either value counts as a success, and Terminer does not read the
  // message in that case.
  Transmettre(AIdentifiant, false, u"");
}

void TAbonneVerificationMetadataConsole::SurErreur(const TGUID& AIdentifiant, StringView AMessage) {
  Transmettre(AIdentifiant, true, AMessage);
}

// Answers for other identifiers are dropped first. The back pointer is then taken and cleared in
// one locked step, so a second answer finds null, and Terminer is called after the lock is
// released because it goes on into the manager and the owner's callbacks.
void TAbonneVerificationMetadataConsole::Transmettre(const TGUID& AIdentifiant, bool AErreur, StringView AMessage) {
  if (AIdentifiant != FIdAppel) return;
  TVerificationsMetadataConsole* verifications = nullptr;
  {
    platform::TPriseMutex prise(FVerrou);
    verifications = FVerifications;
    FVerifications = nullptr;  // one answer per check
  }
  if (verifications != nullptr) verifications->Terminer(AIdentifiant, AErreur, AMessage);
}

void TAbonneVerificationMetadataConsole::Couper() {
  platform::TPriseMutex prise(FVerrou);
  FVerifications = nullptr;
}

// ---- TVerificationsMetadataConsole ----

TVerificationsMetadataConsole::TVerificationsMetadataConsole(IPtr<IGestionnaireMiseAjourFichiers> AGestionnaire,
                                                             IPtr<IDossierSpecial> ADossierSpecial,
                                                             TRappels ARappels)
    : FGestionnaire(std::move(AGestionnaire)),
      FDossierSpecial(std::move(ADossierSpecial)),
      FRappels(std::move(ARappels)) {}

// The list is emptied under the lock, then each subscriber is cut before it is unsubscribed, so an
// answer arriving in between finds no owner. FGestionnaire needs no test here: entries are added
// only after Verifier has found it present.
TVerificationsMetadataConsole::~TVerificationsMetadataConsole() {
  std::vector<TypeAbonneMaj> enAttente;
  {
    platform::TPriseMutex prise(FVerrou);
    enAttente.swap(FEnAttente);
  }
  for (const TypeAbonneMaj& entree : enAttente) {
    entree.Abonne->Couper();
    FGestionnaire->Desabonner(entree.Abonne);
  }
}

size_t TVerificationsMetadataConsole::NombreEnAttente() const {
  platform::TPriseMutex prise(FVerrou);
  return FEnAttente.size();
}

void TVerificationsMetadataConsole::Verifier(const TGUID& AIdAppel, StringView AUrl) {
  if (!FGestionnaire || !FDossierSpecial) return;
  if (!EstAdresseMetadataPermise(AUrl)) {
    // The quoted address is cut to kLongueurMaxUrl characters, so an overlong one cannot swell the
    // message.
    FRappels.SurErreur(AIdAppel, Format(VerificationsMetadataConsole_RS_AdresseRefusee_S,
                                        AUrl.substr(0, std::min<size_t>(AUrl.size(), kLongueurMaxUrl))));
    return;
  }
  // A numeric host or a loopback name the allow-list does not admit is
  // refused before anything is contacted (a name is checked where it is
  // resolved, by the download).
  try {
    static_cast<void>(ControlerUrlSortante(AUrl, BlocsIpAutorisesUrlSortantes().Copie()));
  } catch (const Exception& e) {
    FRappels.SurErreur(AIdAppel, e.Message());
    return;
  }
  const IPtr<TAbonneVerificationMetadataConsole> abonne = Creer<TAbonneVerificationMetadataConsole>(AIdAppel, this);
  // The reason is noted under the lock and told after it, since a callback that called Verifier or
  // NombreEnAttente would take the same mutex again. Testing and adding in one locked step keeps
  // the bound exact: with 64 pending, a new identifier gets TropDeVerifications, while one already
  // pending gets DejaEnCours because that test comes first.
  const TResourceString* refus = nullptr;
  {
    platform::TPriseMutex prise(FVerrou);
    if (std::any_of(FEnAttente.begin(), FEnAttente.end(), [&](const TypeAbonneMaj& e) { return e.IdAppel == AIdAppel; }))
      refus = &VerificationsMetadataConsole_RS_DejaEnCours;
    else if (FEnAttente.size() >= kNombreMaxVerificationsMetadata)
      refus = &VerificationsMetadataConsole_RS_TropDeVerifications;
    else
      FEnAttente.push_back({AIdAppel, abonne});
  }
  if (refus != nullptr) {
    FRappels.SurErreur(AIdAppel, ChargerChaineRessource(*refus));
    return;
  }
  // The entry and the subscription both precede the request, so an answer given during
  // AjouterFichier is heard and Terminer finds its entry.
  FGestionnaire->Abonner(abonne);
  try {
    FGestionnaire->AjouterFichier(AIdAppel, NomFichierVerificationMetadata(AIdAppel),
                                  FDossierSpecial->GetDossierDonnees(), u"", {String(AUrl)}, false, false);
  } catch (const Exception& e) {
    // Cutting first keeps a later answer from reaching Terminer; the entry then goes before the
    // error is told, so the owner may ask again with the same identifier from its callback.
    abonne->Couper();
    static_cast<void>(Retirer(AIdAppel));
    FRappels.SurErreur(AIdAppel, e.Message());
  }
}

// Entries are moved out under the lock and unsubscribed outside it. Whoever removes the entry gets
// true and any later call gets false, which lets Terminer act once per check.
bool TVerificationsMetadataConsole::Retirer(const TGUID& AIdAppel) {
  std::vector<TypeAbonneMaj> retires;
  {
    platform::TPriseMutex prise(FVerrou);
    for (auto it = FEnAttente.begin(); it != FEnAttente.end();) {
      if (it->IdAppel == AIdAppel) {
        retires.push_back(std::move(*it));
        it = FEnAttente.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const TypeAbonneMaj& entree : retires) FGestionnaire->Desabonner(entree.Abonne);
  return !retires.empty();
}

void TVerificationsMetadataConsole::Terminer(const TGUID& AIdAppel, bool AErreur, StringView AMessage) {
  if (!Retirer(AIdAppel)) return;
  // The path is read before the cleanup withdraws the file. It must also be declared before the
  // guard, which refers to it: locals are destroyed in reverse order, so the path is still valid
  // when the guard runs, after a failure as well.
  const String chemin = FGestionnaire->GetCheminAUtiliser(AIdAppel);
  // The copy goes whatever the callback does, and the manager forgets the
  // file: a check is a one-time download.
  struct TNettoyage {
    TVerificationsMetadataConsole& Verifications;
    const TGUID& IdAppel;
    const String& Chemin;
    ~TNettoyage() {
      SupprimerCopie(Chemin);
      static_cast<void>(Verifications.FGestionnaire->SupprimerFichier(IdAppel));
    }
  } nettoyage{*this, AIdAppel, chemin};
  if (AErreur) {
    FRappels.SurErreur(AIdAppel, String(AMessage));
  } else {
    FRappels.SurFichier(AIdAppel, chemin);
  }
}

}  // namespace ql
