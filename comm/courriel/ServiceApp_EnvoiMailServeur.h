// The service by which one of the product's server applications tells how it
// sends mail and hands its mail-sending journal to the console. The server
// applications implement it; the console only calls GetJournal.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct TypeInfosEnvoiMailServeur {
  bool EnvoiMailParApiPossible = false;
  bool EnvoiMailParApi = false;
  String NomExpediteurServeur;
  String AdresseExpediteurServeurApi;
  String AdresseExpediteurServeurSmtp;
  String DomaineServeurSmtp;
  String ListeDomainesAutorises;
  bool DesactivationProtectionDomaineNonAutorise = false;

  bool operator==(const TypeInfosEnvoiMailServeur&) const = default;
};
QL_ARTICLE(TypeInfosEnvoiMailServeur, EnvoiMailParApiPossible, EnvoiMailParApi, NomExpediteurServeur,
           AdresseExpediteurServeurApi, AdresseExpediteurServeurSmtp, DomaineServeurSmtp, ListeDomainesAutorises,
           DesactivationProtectionDomaineNonAutorise)

struct IServiceEnvoiMailServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1A3FC9A3-616E-4055-87A2-37894093575A}");

  virtual TypeInfosEnvoiMailServeur GetInfosEnvoiMailServeur() = 0;
  virtual bool PermetEnvoi() = 0;
  // The journal of mail sent as XML text, its events in the form
  // TResultatEnvoiCourrier writes; empty when there is none.
  virtual String GetJournal(const String& ACategories, int32_t AIndiceJournal) = 0;
};
QL_SERVICE_INVOCABLE(IServiceEnvoiMailServeur, (GetInfosEnvoiMailServeur), (PermetEnvoi),
                     (GetJournal, "ACategories, AIndiceJournal"))

}  // namespace ql
