// The sent-mail base's configuration: its folders, from the configured
// directories first and from the node "ConfigurationBaseBBEE" of the
// settings file (read once at creation, rewritten whole at every change),
// and the schedules of the store's compaction and of its daily backup.
//
//   IPtr<TConfigurationGestionBaseBBEE> c = Creer<TConfigurationGestionBaseBBEE>(repertoires, dossiers, parametres);
//   c->SetTacheCompactage(6, 30);        // 00:30, 06:30, 12:30, 18:30
//   c->ConfigurerTacheCompactage(tache);
#pragma once

#include <cstdint>
#include <functional>

#include "controller/messagerie/I_GestionBaseBBEE.h"
#include "controller/parametres/I_GestionnaireRepertoire.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

// The configured-directory codes of the base's folders.
inline constexpr char16_t kCodeRepertoireBaseBBEE[] = u"BASEEMAILSENVOYES";
inline constexpr char16_t kCodeRepertoireSauvegardeBBEE[] = u"BEESAUVEGARDE";
inline constexpr char16_t kCodeRepertoireSauvegardePrecBBEE[] = u"BEESAUVEGARDEPREC";
inline constexpr char16_t kCodeRepertoireSauvegardeMonoBBEE[] = u"BEESAUVEGARDEMONO";
inline constexpr char16_t kCodeRepertoireSauvegardeMonoPrecBBEE[] = u"BEESAUVEGARDEMONOPREC";

// The first instant not before AMaintenant of the form ADecalage + k ×
// APeriode (both in days of the date-time scale).
[[nodiscard]] TDateTime ProchaineExecutionBBEE(TDateTime AMaintenant, TDateTime APeriode, TDateTime ADecalage);

class TConfigurationGestionBaseBBEE : public TImplemente<TObjetInterfacable, IConfigurationGestionBaseBBEE> {
  QL_CLASSE(TConfigurationGestionBaseBBEE, TObjetInterfacable)

 public:
  // Any of the three may be none: no configured directory reads as empty;
  // without settings file nothing is read (and saving raises). AHorloge
  // gives the local time now (the system's when empty).
  TConfigurationGestionBaseBBEE(IPtr<IGestionnaireRepertoire> AGestionnaireRepertoire,
                                IPtr<IDossierSpecial> ADossierSpecial,
                                IPtr<IPersistanceParametresApplicatif> APersistance,
                                std::function<TDateTime()> AHorloge = {});

  void SetCheminSauvegarde(StringView AChemin) override;
  String GetCheminSauvegardes() override;
  String GetCheminSauvegardesPrecedent() override { return Repertoire(kCodeRepertoireSauvegardePrecBBEE); }
  String GetCheminBase() override;
  String GetCheminSauvegardeMonoFichier() override { return Repertoire(kCodeRepertoireSauvegardeMonoBBEE); }
  void SetCheminMonofichierPrecedent(StringView AChemin) override;
  String GetCheminMonofichierPrecedent() override;
  void SetTacheCompactage(int32_t APeriode, int32_t ADecalage) override;
  void SetDecalageEnMinutes(int32_t ADecalage) override;
  int32_t GetDecalageEnMinutes() override { return FDecalageEnMinutes; }
  void ConfigurerTacheCompactage(ITachePlanifiee& ATache) override;
  void ConfigurerTacheSauvegarde(ITachePlanifiee& ATache) override;

  [[nodiscard]] int32_t GetPeriode() const { return FPeriode; }
  [[nodiscard]] int32_t GetDecalage() const { return FDecalage; }

 private:
  String Repertoire(StringView ACode) const;
  void Charger();
  void Enregistrer();
  [[nodiscard]] TDateTime Maintenant() const;

  IPtr<IGestionnaireRepertoire> FGestionnaireRepertoire;
  IPtr<IDossierSpecial> FDossierSpecial;
  IPtr<IPersistanceParametresApplicatif> FPersistance;
  std::function<TDateTime()> FHorloge;
  int32_t FPeriode = 0;
  int32_t FDecalage = 0;
  String FCheminSauvegarde;
  String FCheminMonofichierPrecedent;
  int32_t FDecalageEnMinutes = -1;
};

}  // namespace ql
