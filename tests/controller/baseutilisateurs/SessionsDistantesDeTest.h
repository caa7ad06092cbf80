// The session manager and who-object maker of the tests that open sessions
// by hand on either side of a remote call (a serving child process and its
// caller): a controller's session manager without makers, and a maker that
// accepts every session and makes the server administrator of its ident.
//
//   const IPtr<TGestionSessionsUtilisateurs> sessions = CreerGestionSessionsAdminServeurDeTest();
#pragma once

#include <cstdint>
#include <memory>

#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/I_InstanciateurQui.h"
#include "framework/invocation/sessions/Qui.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test {

class TInstanciateurQuiAdminServeurDeTest : public TImplemente<TObjetInterfacable, IInstanciateurQui> {
 public:
  TInstanciateurQuiAdminServeurDeTest() : TImplemente(true) {}
  bool AccepteSession(TypeGenreSession, const TGUID&, uint8_t, int32_t) override { return true; }
  std::unique_ptr<TQui> CreerQui(TypeGenreSession, const TGUID&, uint8_t, int32_t AIdent, uint32_t) override {
    return std::make_unique<TQuiAdminServeur>(static_cast<uint32_t>(AIdent));
  }
};

inline IPtr<TGestionSessionsUtilisateurs> CreerGestionSessionsDistantesDeTest() {
  return Creer<TGestionSessionsUtilisateurs>(
      Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64,
                                     FRANCE, seAucune),
      Creer<TGestionSessionCourante>(), Creer<TNotifieurChangementSession>(), nullptr, nullptr, nullptr);
}

// The same, whose sessions all stand for the server administrator of their
// ident.
inline IPtr<TGestionSessionsUtilisateurs> CreerGestionSessionsAdminServeurDeTest() {
  const IPtr<TGestionSessionsUtilisateurs> sessions = CreerGestionSessionsDistantesDeTest();
  sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurDeTest>());
  return sessions;
}

}  // namespace ql::test
