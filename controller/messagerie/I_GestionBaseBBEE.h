// The controller's sent-mail base (the outbox of the mails it sends) and its
// configuration.
#pragma once

#include <cstdint>

#include "controller/parametres/I_TachePlanifiee.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

// Where the base and its copies live, and when its compaction and its
// daily store backup run.
struct IConfigurationGestionBaseBBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{141D5D75-8E30-40A4-BCA2-F375686F141C}");

  virtual void SetCheminSauvegarde(StringView AChemin) = 0;
  // The archive folder, created when missing.
  virtual String GetCheminSauvegardes() = 0;
  virtual String GetCheminSauvegardesPrecedent() = 0;
  // The folder of "emails.bee", created when missing.
  virtual String GetCheminBase() = 0;
  virtual String GetCheminSauvegardeMonoFichier() = 0;
  virtual void SetCheminMonofichierPrecedent(StringView AChemin) = 0;
  virtual String GetCheminMonofichierPrecedent() = 0;
  // A period in hours (0: every day at 04:00) and an offset in minutes.
  virtual void SetTacheCompactage(int32_t APeriode, int32_t ADecalage) = 0;
  // Minutes after midnight, -1 for no backup; others raise "Argument hors
  // limites".
  virtual void SetDecalageEnMinutes(int32_t ADecalage) = 0;
  virtual int32_t GetDecalageEnMinutes() = 0;
  virtual void ConfigurerTacheCompactage(ITachePlanifiee& ATache) = 0;
  virtual void ConfigurerTacheSauvegarde(ITachePlanifiee& ATache) = 0;
};

// The sent-mail base's owner: its store "emails.bee", the compaction and
// backup schedules, the archives and the rebuild from one.
struct IGestionBaseBBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{009BE6FA-9681-4AD4-A6AF-0E4353754F12}");

  // Creates the in-memory base and its managers.
  virtual void Instancier() = 0;
  // Opens the store, or recovers it from the archives, and loads the base.
  virtual void LireBase() = 0;
  // Stops both tasks, then closes and frees what is open.
  virtual void Fermer() = 0;
  virtual void ConfigurerCompactage(int32_t APeriode, int32_t ADecalage) = 0;
  virtual void ConfigurerSauvegardeMonoFichier(int32_t ADecalage) = 0;
  // Copies the store at once into the backup folder; raises when no store
  // is open or no backup folder is set.
  virtual void LancerSauvegardeMonoFichierManuelle() = 0;
  virtual void ForcerRelecture() = 0;
  virtual bool LaBaseEstChargee() = 0;
  // True when the base exists and holds no sender; false while closed.
  virtual bool EstVide() = 0;
  // The statistics document "BaseBBEE"; empty while the base is not loaded.
  virtual String GetStatistiques() = 0;
  virtual int32_t VerifierEmpreintes() = 0;
  virtual int32_t GetEtatPersistance() = 0;
  virtual void OperationSansEffet() = 0;
  virtual String GetCheminSauvegardes() = 0;
  virtual void SetCheminMonofichierPrecedent(StringView AChemin) = 0;
  virtual String GetCheminMonofichierPrecedent() = 0;
  // Rebuilds the base from the archive AChemin, keeping only its sender
  // accounts: the current base is lost.
  virtual void RestaurerComptesExpediteurs(StringView AChemin) = 0;
};

}  // namespace ql
