// The fetcher of metadata documents (IVerificateurMetadata) over the
// file-update manager: a document is fetched once per address, its outcome
// (success with the file, or failure) kept for kDureeResultatMetadataMs from
// the notification on the injectable tick clock; then the file is deleted and
// the next question fetches again. An address is known by its key, the GUID
// whose bytes are the MD5 digest of its UTF-8 text. A question about an
// address that is not https, or whose numeric host (or loopback name) the
// allow-list does not admit (framework/reseau/ControleUrlSortante.h),
// raises Exception naming it and contacts nothing.
//
// Questions and the manager's notifications (the manager lives on the main
// thread) meet under one lock over the subscriptions and the outcomes; the
// manager is never called under it.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/delegation/I_VerificateurMetadata.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "data/utilitaires/I_FournisseurFichierTemporaireApplicatif.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

inline constexpr int64_t kDureeResultatMetadataMs = 600000;
inline constexpr int32_t kDureeCacheMetadataSecondes = 600;

// Whether AUrl is an address metadata are fetched from: https (the scheme in
// any case), within the update manager's length bound.
[[nodiscard]] bool EstAdresseMetadataPermise(StringView AUrl);
// The key of an address.
TGUID CleUrlMetadata(StringView AUrl);

class TVerificateurMetadata;

// Listens for one key on behalf of its fetcher, until the fetcher cuts it.
class TAbonneNotificationsMiseAJour : public TImplemente<TObjetInterfacable, INotifMiseAJourFichier> {
  QL_CLASSE(TAbonneNotificationsMiseAJour, TObjetInterfacable)

 public:
  TAbonneNotificationsMiseAJour(const TGUID& AIdentifiant, TVerificateurMetadata* AVerificateur)
      : TImplemente(true), FIdentifiant(AIdentifiant), FVerificateur(AVerificateur) {}

  // Each records the outcome when AIdentifiant is its key.
  void SurReponse(const TGUID& AIdentifiant, bool AAMettreAJour) override;
  void SurErreur(const TGUID& AIdentifiant, StringView AMessage) override;
  // The fetcher goes: later notifications do nothing.
  void Couper();
  const TGUID& Identifiant() const { return FIdentifiant; }

 private:
  void Transmettre(const TGUID& AIdentifiant, bool AErreur);

  const TGUID FIdentifiant;
  platform::TMutex FVerrou;
  TVerificateurMetadata* FVerificateur QL_GARDE_PAR(FVerrou);
};

class TVerificateurMetadata : public TImplemente<TObjetInterfacable, IVerificateurMetadata> {
  QL_CLASSE(TVerificateurMetadata, TObjetInterfacable)

 public:
  struct TypeAbonneMaj {
    TGUID IdAppel;
    IPtr<TAbonneNotificationsMiseAJour> Abonne;
  };
  struct TypeResultat {
    TGUID IdUrl;
    bool Erreur = false;
    int64_t TickcountMax = 0;
  };

  TVerificateurMetadata(IPtr<IDossierSpecial> ADossierSpecial,
                        IPtr<IGestionnaireMiseAjourFichiers> AGestionnaireMiseAjourFichiers,
                        IPtr<IFournisseurFichierTemporaireApplicatif> AFichiersTemporaires,
                        IPtr<IHorlogeTicks> AHorloge = nullptr);
  // Deletes the files of the outcomes and forgets them in the manager.
  ~TVerificateurMetadata() override;

  [[nodiscard]] bool VerifierUrl(StringView AUrl, bool& AReussi, String& AFichierLocal) override;

  // AAppelant heard about its key: records the outcome and ends the key's
  // subscriptions (AAppelant cuts itself once this returns).
  void Noter(const TGUID& AIdentifiant, bool AErreur, TAbonneNotificationsMiseAJour* AAppelant);

 private:
  // Deletes the key's file, when the manager has one, and forgets the key.
  void OublierFichier(const TGUID& AIdentifiant);

  IPtr<IDossierSpecial> FDossierSpecial;
  IPtr<IGestionnaireMiseAjourFichiers> FGestionnaireMiseAjourFichiers;
  IPtr<IFournisseurFichierTemporaireApplicatif> FFichiersTemporaires;
  IPtr<IHorlogeTicks> FHorloge;
  platform::TMutex FVerrou;
  std::vector<TypeAbonneMaj> FAbonnes QL_GARDE_PAR(FVerrou);
  std::vector<TypeResultat> FResultats QL_GARDE_PAR(FVerrou);
};

}  // namespace ql
