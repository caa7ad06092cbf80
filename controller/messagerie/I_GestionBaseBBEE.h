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

struct IGestionBaseBBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{009BE6FA-9681-4AD4-A6AF-0E4353754F12}");

  // Opens the base, then starts sending what it holds.
  virtual void Ouvrir() = 0;
  virtual void DemarrerEnvoi() = 0;
  virtual void Fermer() = 0;
};

}  // namespace ql
