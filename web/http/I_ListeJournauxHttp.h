// IListeJournauxHttp: the named journals of one HTTP server, which its
// journal pages list, show, switch on and off; the activation of some of
// them is kept in the settings.
#pragma once

#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"

namespace ql {

struct IListeJournauxHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B5F48603-8C97-4893-9915-58835757C799}");

  // The journal of that name (names compared exactly), nil when none.
  virtual IPtr<IAdministrationJournal> GetJournal(StringView ANom) = 0;
  // Keeps the activation of the journal of that name in the settings when
  // it is listed with a node name; false when the settings file refused
  // the write.
  [[nodiscard]] virtual bool SauvegarderEtat(StringView ANom) = 0;
  // Every journal, ordered by name (code points).
  virtual std::vector<IPtr<IAdministrationJournal>> GetListe() = 0;
  // The node name the journal of that name is listed with; empty when none.
  virtual String GetNomNoeudSauvegarde(StringView ANom) = 0;
  // Lists AJournal under its own name unless that name is listed already;
  // with a node name, its activation is restored from the settings when
  // they hold one.
  virtual void AjouterJournal(const IPtr<IAdministrationJournal>& AJournal, StringView ANomNoeud) = 0;
};

}  // namespace ql
