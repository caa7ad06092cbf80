/*
 * Fetches the metadata document of an https address through the update manager and remembers each
 * outcome for a limited time. Callers poll VerifierUrl: the first call registers a subscriber and
 * queues the download, later ones read the outcome that the subscriber has passed to Noter. The
 * MD5 of the address identifies the download, its subscriber and its result. FVerrou guards the
 * two lists and is released before calls to the manager or to a subscriber's Couper.
 */
#include "controller/delegation/VerificateurMetadata.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/reseau/ControleUrlSortante.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "security/chiffrement/Hachage.h"

namespace ql {

bool EstAdresseMetadataPermise(StringView AUrl) {
  constexpr StringView kSchemaHttps = u"https://";
  if (AUrl.size() > kLongueurMaxUrl || AUrl.size() <= kSchemaHttps.size()) return false;
  return EnMinuscules(AUrl.substr(0, kSchemaHttps.size())) == kSchemaHttps;
}

TGUID CleUrlMetadata(StringView AUrl) {
  // The same address gives the same key, which is how repeated calls find the running download or
  // its result. An MD5 digest fills the 16 bytes exactly.
  const std::vector<uint8_t> empreinte = HacherMD5Chaine(AUrl);
  std::array<uint8_t, 16> octets{};
  std::memcpy(octets.data(), empreinte.data(), std::min(empreinte.size(), octets.size()));
  return TGUID::DepuisOctets(octets);
}

// ---- TAbonneNotificationsMiseAJour ----

void TAbonneNotificationsMiseAJour::SurReponse(const TGUID& AIdentifiant, bool /*AAMettreAJour*/) {
  // Whether or not the file needed updating, an answer counts as success.
  Transmettre(AIdentifiant, false);
}

void TAbonneNotificationsMiseAJour::SurErreur(const TGUID& AIdentifiant, StringView /*AMessage*/) {
  Transmettre(AIdentifiant, true);
}

void TAbonneNotificationsMiseAJour::Transmettre(const TGUID& AIdentifiant, bool AErreur) {
  if (AIdentifiant != FIdentifiant) return;
  // Held while the fetcher notes it, so that the fetcher cannot go meanwhile.
  platform::TPriseMutex prise(FVerrou);
  // Null once an outcome was passed on or Couper was called, so a late or repeated notification
  // ends here.
  if (FVerificateur == nullptr) return;
  FVerificateur->Noter(AIdentifiant, AErreur, this);
  FVerificateur = nullptr;  // one outcome per subscription
}

// Waits for a Transmettre in progress, as both take the same lock. Once it returns, this
// subscriber no longer calls the fetcher, which may then be destroyed.
void TAbonneNotificationsMiseAJour::Couper() {
  platform::TPriseMutex prise(FVerrou);
  FVerificateur = nullptr;
}

// ---- TVerificateurMetadata ----

TVerificateurMetadata::TVerificateurMetadata(IPtr<IDossierSpecial> ADossierSpecial,
                                             IPtr<IGestionnaireMiseAjourFichiers> AGestionnaireMiseAjourFichiers,
                                             IPtr<IFournisseurFichierTemporaireApplicatif> AFichiersTemporaires,
                                             IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(true),
      FDossierSpecial(std::move(ADossierSpecial)),
      FGestionnaireMiseAjourFichiers(std::move(AGestionnaireMiseAjourFichiers)),
      FFichiersTemporaires(std::move(AFichiersTemporaires)),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {}

TVerificateurMetadata::~TVerificateurMetadata() {
  std::vector<TypeAbonneMaj> abonnes;
  std::vector<TypeResultat> resultats;
  {
    // The lists are emptied under the lock but handled outside it. Transmettre takes the
    // subscriber's lock and then this one, so calling Couper while holding this one could
    // deadlock.
    platform::TPriseMutex prise(FVerrou);
    abonnes.swap(FAbonnes);
    resultats.swap(FResultats);
  }
  for (const TypeAbonneMaj& abonne : abonnes) {
    abonne.Abonne->Couper();
    if (FGestionnaireMiseAjourFichiers) FGestionnaireMiseAjourFichiers->Desabonner(abonne.Abonne);
  }
  for (const TypeResultat& resultat : resultats) {
    // Caught per result, so that one failure does not leave the remaining files behind, and
    // because an exception leaving a destructor ends the program.
    try {
      OublierFichier(resultat.IdUrl);
    } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor drops what it cannot clean
    }
  }
}

void TVerificateurMetadata::OublierFichier(const TGUID& AIdentifiant) {
  if (!FGestionnaireMiseAjourFichiers) return;
  // The path is read before the identifier is removed below, since the manager finds it by that
  // identifier.
  const std::string chemin = StringVersUtf8(FGestionnaireMiseAjourFichiers->GetCheminAUtiliser(AIdentifiant));
  if (!chemin.empty() && platform::EstFichierOrdinaire(chemin)) {
    try {
      platform::SupprimerFichier(chemin);
    } catch (const platform::ErreurPlateforme&) {  // NOLINT(bugprone-empty-catch): gone already, or kept by the manager
    }
  }
  // Unknown already: nothing to forget.
  static_cast<void>(FGestionnaireMiseAjourFichiers->SupprimerFichier(AIdentifiant));
}

// Returns false while the download is pending, and the caller must ask again. True means an
// outcome is known: AReussi tells success, with the path in AFichierLocal, or failure, with the
// path empty.
bool TVerificateurMetadata::VerifierUrl(StringView AUrl, bool& AReussi, String& AFichierLocal) {
  AReussi = false;
  AFichierLocal.clear();
  // A refused address answers a fault naming it, and nothing is contacted:
  // not https, or a numeric host or loopback name the allow-list does not
  // admit (a name is checked where it is resolved, by the download).
  if (!EstAdresseMetadataPermise(AUrl))
    throw Exception(Format(ControleUrlSortante_RS_UrlRefusee_S, AUrl.substr(0, std::min(AUrl.size(), kLongueurMaxUrl))));
  static_cast<void>(ControlerUrlSortante(AUrl, BlocsIpAutorisesUrlSortantes().Copie()));
  const TGUID cle = CleUrlMetadata(AUrl);
  const auto estCle = [&](const TypeResultat& r) { return r.IdUrl == cle; };
  const auto abonneDeCle = [&](const TypeAbonneMaj& a) { return a.IdAppel == cle; };
  IPtr<TAbonneNotificationsMiseAJour> abonne;
  // The manager is never called under the lock, so the answer is read, then
  // the fetch registered under the lock again: a download that started and
  // ended in between sends the question round once more.
  while (!abonne) {
    const int64_t maintenant = FHorloge->GetTickCountMs();
    std::vector<TGUID> perimes;
    std::optional<TypeResultat> resultat;
    bool enCours = false;
    {
      platform::TPriseMutex prise(FVerrou);
      // Expired keys are collected here and forgotten after the lock is released, because
      // OublierFichier calls the manager. A result with limit 5000 still serves at tick 5000 and
      // is dropped at 5001.
      for (const TypeResultat& r : FResultats)
        if (r.TickcountMax < maintenant) perimes.push_back(r.IdUrl);
      std::erase_if(FResultats, [&](const TypeResultat& r) { return r.TickcountMax < maintenant; });
      for (const TypeResultat& r : FResultats)
        if (estCle(r)) resultat = r;
      enCours = std::any_of(FAbonnes.begin(), FAbonnes.end(), abonneDeCle);
    }
    for (const TGUID& perime : perimes) OublierFichier(perime);
    if (resultat && resultat->Erreur) return true;
    if (resultat) {
      // A success whose file the manager no longer locates falls through to a new download, even
      // though its result has not expired.
      AFichierLocal = FGestionnaireMiseAjourFichiers->GetCheminAUtiliser(cle);
      if (!AFichierLocal.empty()) {
        AReussi = true;
        return true;
      }
    }
    if (enCours) return false;  // one download per address at a time

    // A new fetch, unless another thread started one or received its answer
    // meanwhile.
    const IPtr<TAbonneNotificationsMiseAJour> nouveau = Creer<TAbonneNotificationsMiseAJour>(cle, this);
    platform::TPriseMutex prise(FVerrou);
    if (std::any_of(FAbonnes.begin(), FAbonnes.end(), abonneDeCle)) return false;
    const auto actuel = std::find_if(FResultats.begin(), FResultats.end(), estCle);
    // Compares the result read earlier with the present one. If none was seen and another thread's
    // download has since stored one, this is false, and the next round returns that answer instead
    // of downloading again.
    const bool inchange = actuel == FResultats.end()
                              ? !resultat.has_value()
                              : resultat.has_value() && actuel->Erreur == resultat->Erreur &&
                                    actuel->TickcountMax == resultat->TickcountMax;
    if (inchange) {
      // Registered before the lock is released, so a concurrent call for this address finds it and
      // returns false. Only the thread that registered goes on to the manager.
      FAbonnes.push_back({cle, nouveau});
      abonne = nouveau;
    }
  }
  // Subscribing comes before AjouterFichier, so that a quick answer is not missed. The lock is
  // free by now, as a notification arriving during these calls takes it in Noter.
  FGestionnaireMiseAjourFichiers->Abonner(abonne);
  const String temporaire = FFichiersTemporaires->NouveauNomFichier(u"");
  FFichiersTemporaires->AjouterFichierCache(cle.EnTexte(), temporaire, kDureeCacheMetadataSecondes);
  FGestionnaireMiseAjourFichiers->AjouterFichier(cle, TPath::NomDe(temporaire), TPath::DossierDe(temporaire), u"",
                                                 {String(AUrl)}, false, false);
  return false;
}

void TVerificateurMetadata::Noter(const TGUID& AIdentifiant, bool AErreur, TAbonneNotificationsMiseAJour* AAppelant) {
  const int64_t echeance = FHorloge->GetTickCountMs() + kDureeResultatMetadataMs;
  std::vector<TypeAbonneMaj> termines;
  {
    platform::TPriseMutex prise(FVerrou);
    const auto trouve = std::find_if(FResultats.begin(), FResultats.end(),
                                     [&](const TypeResultat& r) { return r.IdUrl == AIdentifiant; });
    // Updating in place keeps one result per address, and the new outcome restarts its lifetime.
    if (trouve != FResultats.end()) {
      trouve->Erreur = AErreur;
      trouve->TickcountMax = echeance;
    } else {
      FResultats.push_back({AIdentifiant, AErreur, echeance});
    }
    for (auto it = FAbonnes.begin(); it != FAbonnes.end();) {
      if (it->IdAppel == AIdentifiant) {
        termines.push_back(std::move(*it));
        it = FAbonnes.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const TypeAbonneMaj& abonne : termines) {
    // Transmettre still holds the calling subscriber's lock, so Couper on it would take that lock
    // a second time in the same thread.
    if (abonne.Abonne.Get() != AAppelant) abonne.Abonne->Couper();  // the caller cuts itself
    FGestionnaireMiseAjourFichiers->Desabonner(abonne.Abonne);
  }
}

}  // namespace ql
