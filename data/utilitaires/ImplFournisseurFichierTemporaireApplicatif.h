// The temporary files of the process: a folder of its own, named after the
// process identifier, under a work folder ("Temp_Travail" in the special
// folders). The folder is emptied at start and removed at the end; the
// folders that ended processes left there are removed at start and at the
// end. Cached files whose time is over are deleted by a periodic application
// service. Folders are created mode 0700.
//
// Main thread only (the purge runs when the main loop runs the application
// services); nothing is locked.
#pragma once

#include <cstdint>
#include <vector>

#include "data/utilitaires/I_FournisseurFichierTemporaireApplicatif.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

struct TypeFichierEnCache {
  String Identifiant;
  String NomFichierCache;
  // The tick count after which the entry is expired (INT64_MAX: never).
  int64_t TickcountMax = 0;
};

// What Nettoyer does.
inline constexpr uint32_t kNettoyerCacheExpire = 1;          // expired cached files
inline constexpr uint32_t kNettoyerProcessusTermines = 2;    // folders of ended processes
inline constexpr uint32_t kNettoyerDossierProcessus = 4;     // this process's folder

class TFournisseurFichierTemporaireApplicatif;

// Purges the expired cached files once a period, when its trigger runs the
// application services.
class TServiceQuorlaneNettoyageFichiersCache : public TServiceQuorlaneNonReentrant {
  QL_CLASSE(TServiceQuorlaneNettoyageFichiersCache, TServiceQuorlaneNonReentrant)

 public:
  TServiceQuorlaneNettoyageFichiersCache(TFournisseurFichierTemporaireApplicatif* AFournisseur, int64_t APeriodeMs,
                                         IPtr<IHorlogeTicks> AHorloge);
  // Always true (nothing pending).
  bool Executer() override;
  void Detacher() { FFournisseur = nullptr; }

 private:
  TFournisseurFichierTemporaireApplicatif* FFournisseur;
  int64_t FPeriodeMs;
  int64_t FTickProchainNettoyage;
  IPtr<IHorlogeTicks> FHorloge;
};

class TFournisseurFichierTemporaireApplicatif
    : public TImplemente<TObjetInterfacable, IFournisseurFichierTemporaireApplicatif> {
  QL_CLASSE(TFournisseurFichierTemporaireApplicatif, TObjetInterfacable)

 public:
  static constexpr char16_t kDossierTravailParDefaut[] = u"Temp_Travail";

  // The work folder is ADossiers' folder for ANomDossierTravail
  // ("Temp_Travail" when empty). Registers the purge service (run from the
  // main loop when ABouclePrincipale, else while idle), cleans the folders
  // of ended processes and this process's, then creates this process's
  // folder; raises the platform's error when it cannot.
  TFournisseurFichierTemporaireApplicatif(const IPtr<IDossierSpecial>& ADossiers, int32_t APeriodePurgeSecondes,
                                          bool ABouclePrincipale, StringView ANomDossierTravail = u"",
                                          IPtr<IHorlogeTicks> AHorloge = nullptr);

  String NouveauNomFichier(StringView AExtension) override;
  String GetFichierCache(StringView AIdentifiant) override;
  String NouveauRepertoire() override;
  void AjouterFichierCache(StringView AIdentifiant, StringView AFichier, int32_t ADureeVieSecondes) override;

  // kNettoyer... flags; every deletion's failure is dropped. Afterwards the
  // purge service is active exactly when the cache holds an entry.
  void Nettoyer(uint32_t AOptions);

  // Both end with '/'.
  const String& DossierTravail() const { return FDossierTravail; }
  const String& DossierProcessus() const { return FDossierProcessus; }
  const std::vector<TypeFichierEnCache>& Cache() const { return FCache; }
  const IPtr<TServiceQuorlaneNettoyageFichiersCache>& ServiceNettoyage() const { return FServiceNettoyage; }

 protected:
  ~TFournisseurFichierTemporaireApplicatif() override;

 private:
  void NettoyerProcessusTermines();
  void NettoyerCacheExpire();

  String FDossierTravail;
  String FDossierProcessus;
  IPtr<IDossierSpecial> FDossiers;
  IPtr<TServiceQuorlaneNettoyageFichiersCache> FServiceNettoyage;
  std::vector<TypeFichierEnCache> FCache;
  uint32_t FIdProcessus;
  IPtr<IHorlogeTicks> FHorloge;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
