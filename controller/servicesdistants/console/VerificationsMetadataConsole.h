// The metadata checks a console asks before it saves a SAML or WS-Federation
// metadata address: each is one download through the file-update manager,
// known by the console's call identifier (the managed file's identifier,
// its name the identifier's text without braces and hyphens, in the data
// folder, no shipped copy, not encrypted, failures not journalled). The
// first answer of the manager for that identifier ends the check: the
// downloaded copy is handed to SurFichier, then deleted and the file
// withdrawn from the manager; a failure is handed to SurErreur with the
// manager's message. The other checks keep their order.
//
// Only https addresses of at most kLongueurMaxUrl characters are fetched,
// as the delegation configurations require: any other answers SurErreur at
// once, without a request. A call identifier already pending is refused the
// same way. At most kNombreMaxVerificationsMetadata checks wait at once.
//
// The manager answers on the main thread; the pending list is guarded all
// the same, and the manager is never called under its lock.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/GUID.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

QL_RESOURCESTRING(VerificationsMetadataConsole_RS_AdresseRefusee_S,
                  u"L'adresse des métadonnées doit être une adresse https : %s")
QL_RESOURCESTRING(VerificationsMetadataConsole_RS_DejaEnCours, u"Une vérification de ce même appel est déjà en cours")
QL_RESOURCESTRING(VerificationsMetadataConsole_RS_TropDeVerifications,
                  u"Trop de vérifications de métadonnées sont en cours")

inline constexpr size_t kNombreMaxVerificationsMetadata = 64;

// Hands one notification to the consoles: AAppel runs on the multicast of
// the notification interface I (nothing when no console is connected).
template <class I>
using TNotificationConsoles = std::function<void(const std::function<void(I&)>& AAppel)>;

// Calls ANotification with AAppel; a console that cannot be reached (the
// multicast raises) is dropped silently: the download's answer has nobody
// else to go to.
template <class I, class F>
void NotifierConsolesSansErreur(const TNotificationConsoles<I>& ANotification, F&& AAppel) {
  if (!ANotification) return;
  try {
    ANotification(std::function<void(I&)>(std::forward<F>(AAppel)));
  } catch (const Exception&) {  // NOLINT(bugprone-empty-catch): the console went away
  }
}

class TVerificationsMetadataConsole;

// Listens for one call identifier on behalf of its checks, until they cut it.
class TAbonneVerificationMetadataConsole : public TImplemente<TObjetInterfacable, INotifMiseAJourFichier> {
  QL_CLASSE(TAbonneVerificationMetadataConsole, TObjetInterfacable)

 public:
  TAbonneVerificationMetadataConsole(const TGUID& AIdAppel, TVerificationsMetadataConsole* AVerifications)
      : TImplemente(true), FIdAppel(AIdAppel), FVerifications(AVerifications) {}

  void SurReponse(const TGUID& AIdentifiant, bool AAMettreAJour) override;
  void SurErreur(const TGUID& AIdentifiant, StringView AMessage) override;
  void Couper();

 private:
  void Transmettre(const TGUID& AIdentifiant, bool AErreur, StringView AMessage);

  const TGUID FIdAppel;
  platform::TMutex FVerrou;
  TVerificationsMetadataConsole* FVerifications QL_GARDE_PAR(FVerrou);
};

class TVerificationsMetadataConsole {
 public:
  struct TRappels {
    // The downloaded copy of AIdAppel, at AChemin (empty when the manager
    // has none); deleted once this returns.
    std::function<void(const TGUID& AIdAppel, const String& AChemin)> SurFichier;
    std::function<void(const TGUID& AIdAppel, const String& AMessage)> SurErreur;
  };

  // Without manager or folder, Verifier does nothing.
  TVerificationsMetadataConsole(IPtr<IGestionnaireMiseAjourFichiers> AGestionnaire,
                                IPtr<IDossierSpecial> ADossierSpecial, TRappels ARappels);
  // Cuts and unsubscribes what is pending; their answers are never told.
  ~TVerificationsMetadataConsole();
  TVerificationsMetadataConsole(const TVerificationsMetadataConsole&) = delete;
  TVerificationsMetadataConsole& operator=(const TVerificationsMetadataConsole&) = delete;

  void Verifier(const TGUID& AIdAppel, StringView AUrl);
  [[nodiscard]] size_t NombreEnAttente() const;

  // AAppelant's answer for AIdAppel: ends the check, then tells it.
  void Terminer(const TGUID& AIdAppel, bool AErreur, StringView AMessage);

 private:
  struct TypeAbonneMaj {
    TGUID IdAppel;
    IPtr<TAbonneVerificationMetadataConsole> Abonne;
  };

  // Unsubscribes the entries of AIdAppel; true when one was pending.
  bool Retirer(const TGUID& AIdAppel);

  IPtr<IGestionnaireMiseAjourFichiers> FGestionnaire;
  IPtr<IDossierSpecial> FDossierSpecial;
  TRappels FRappels;
  mutable platform::TMutex FVerrou;
  std::vector<TypeAbonneMaj> FEnAttente QL_GARDE_PAR(FVerrou);
};

// The managed file's name of a check: the identifier's text without "{",
// "}" and "-".
String NomFichierVerificationMetadata(const TGUID& AIdAppel);

}  // namespace ql
